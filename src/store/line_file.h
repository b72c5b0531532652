#pragma once
// Text files of lines, as the store's files are kept: CP932 bytes, lines
// ending in CR LF (a bare LF is read too, and a missing last line break is
// accepted). Reading streams the file; writing goes through a temporary file
// and a rename, so a failed write leaves the old file whole.

#include <string>
#include <vector>

namespace mirabo {

bool fileExists(const std::string& path);

class LineFileReader {
 public:
  // Throws FileError when the file cannot be opened.
  explicit LineFileReader(const std::string& path);
  ~LineFileReader();
  LineFileReader(const LineFileReader&) = delete;
  LineFileReader& operator=(const LineFileReader&) = delete;

  // The next line without its line break; false at the end of the file.
  // Throws FileError on a read error.
  bool next(std::string& line);

 private:
  bool fill();

  std::string path_;
  std::string buffer_;
  std::size_t pos_ = 0;
  int fd_ = -1;
  bool eof_ = false;
};

// All lines of a file; throws FileError.
std::vector<std::string> loadLines(const std::string& path);
// Writes the lines, each followed by CR LF; throws FileError.
void saveLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace mirabo
