#pragma once
// The program log's line form, for the store and for tools that read the
// log without a store (fuzzing, benchmarks).

#include <string>
#include <vector>

#include "store/data_info.h"
#include "store/line_file.h"
#include "store/log_encoding.h"

namespace mirabo {

// The record as one log line (no line break).
void logLine(const TDataInfo& record, std::string& line);
// The same appended to `out`.
void appendLogLine(const TDataInfo& record, std::string& out);

// A record from the items of one line; false unless there are exactly 13.
bool recordFromLogItems(const std::vector<std::string>& items, TDataInfo& record);

// What loading a log found: the caller decides from it whether the file
// may be written over (see LogLoadReport::keepOriginal).
struct LogLoadReport {
  bool present = false;           // there was a file to read
  bool readFailed = false;        // reading stopped on an error
  std::size_t records = 0;        // records loaded
  std::size_t skippedLines = 0;   // physical non-blank lines that gave no record
  LogEncoding encoding = LogEncoding::ShiftJis;
  // True when writing the store over the file would lose or re-encode
  // something that was in it.
  bool keepOriginal() const {
    return readFailed || skippedLines > 0 || encoding != LogEncoding::ShiftJis;
  }
};

// Reads the records of a log file in order, skipping damaged lines and
// counting them. A UTF-8 log (see sniffLogEncoding) is converted line by
// line, so its records are not lost.
class LogRecordReader {
 public:
  explicit LogRecordReader(const std::string& path);  // throws FileError
  // The next record; false at the end. Throws FileError on a read error.
  bool next(TDataInfo& record);
  // Physical lines of the non-blank candidates that did not split into 13
  // items so far.
  std::size_t skipped() const { return skipped_; }
  LogEncoding encoding() const { return encoding_; }

 private:
  bool nextLine(std::string& line);
  bool nextCandidate(std::string& text);

  LineFileReader lines_;
  LogEncoding encoding_;
  bool firstLine_ = true;
  std::size_t skipped_ = 0;
  std::size_t candidateLines_ = 0;  // physical lines of the current candidate
  std::string line_, candidate_, joined_;
  std::vector<std::string> items_;
};

}  // namespace mirabo
