#pragma once
// The flat settings file: "KEY=value" lines without sections, kept in memory
// in file order. Keys are matched without regard to letter case. Texts are
// CP932 like everything inside the program.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirabo::app {

struct WindowPlacement {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::uint8_t state = 0;  // 0 normal, 1 minimised, 2 maximised
  bool operator==(const WindowPlacement&) const = default;
};

class TInitFile {
 public:
  TInitFile() = default;
  // Loads the lines when the file exists (`path` is a UTF-8 OS path).
  explicit TInitFile(std::string path);

  // `notANumber` (when given) is set when the key is there with a value
  // that is not a decimal number; the default is returned then.
  std::int32_t ReadInteger(std::string_view key, std::int32_t def,
                           bool* notANumber = nullptr) const;
  bool ReadBool(std::string_view key, bool def) const;
  std::string ReadString(std::string_view key, std::string_view def) const;
  WindowPlacement ReadWindowInfo(std::string_view key) const;

  void WriteInteger(std::string_view key, std::int32_t value);
  void WriteBool(std::string_view key, bool value);
  void WriteString(std::string_view key, std::string_view value);
  void WriteWindowInfo(std::string_view key, const WindowPlacement& p);

  void SortLines();
  const std::vector<std::string>& lines() const { return lines_; }
  bool modified() const { return modified_; }
  const std::string& path() const { return path_; }
  // The file is there but could not be read (a folder, a read error).
  bool loadFailed() const { return loadFailed_; }
  // Non-empty lines that are not KEY=value lines (they are kept as they are).
  int MalformedLineCount() const;

  // Writes all lines (CR LF) when modified; the old file stays whole when
  // the write fails. Returns false with `error` set on failure.
  bool Flush(std::string* error = nullptr);

 private:
  int find(std::string_view key) const;
  const std::string* value(std::string_view key) const;
  std::vector<std::string> lines_;
  std::string path_;
  bool modified_ = false;
  bool loadFailed_ = false;
};

}  // namespace mirabo::app
