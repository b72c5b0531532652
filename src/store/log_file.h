#pragma once
// The program log's line form, for the store and for tools that read the
// log without a store (fuzzing, benchmarks).

#include <string>
#include <vector>

#include "store/data_info.h"
#include "store/line_file.h"

namespace mirabo {

// The record as one log line (no line break).
void logLine(const TDataInfo& record, std::string& line);

// A record from the items of one line; false unless there are exactly 13.
bool recordFromLogItems(const std::vector<std::string>& items, TDataInfo& record);

// Reads the records of a log file in order, skipping damaged lines.
class LogRecordReader {
 public:
  explicit LogRecordReader(const std::string& path);  // throws FileError
  // The next record; false at the end. Throws FileError on a read error.
  bool next(TDataInfo& record);

 private:
  bool nextCandidate(std::string& text);

  LineFileReader lines_;
  std::string line_, candidate_, joined_;
  std::vector<std::string> items_;
};

}  // namespace mirabo
