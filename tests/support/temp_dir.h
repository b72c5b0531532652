/*
 * Gives tests a private scratch folder and whole-file byte helpers. TempDir creates a unique
 * directory with mkdtemp when constructed and deletes it recursively when destroyed, and file()
 * builds paths inside it.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with all its
// contents when the object goes away.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirabo::testing {

class TempDir {
 public:
  TempDir() {
    // mkdtemp rewrites the trailing six X characters in place, so the pattern must be a writable
    // buffer; the rewritten name becomes the path.
    std::string pattern = (std::filesystem::temp_directory_path() / "mirabo-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file yields an empty string, not an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace mirabo::testing
