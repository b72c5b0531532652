// The program log "TVLog.dat": one record per line, its 13 fields as comma
// text, the free texts escaped.

#include "store/log_file.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "common/atomic_file.h"
#include "common/commatext.h"
#include "common/date_text.h"
#include "common/encoding.h"
#include "common/sjis.h"
#include "store/data_list.h"
#include "store/line_file.h"
#include "store/number_text.h"
#include "store/store_index.h"

namespace mirabo {
namespace {

// A raw item is written as it is; a NUL would end the line's text when it
// is read back and lose the whole record, so the item stops there.
void appendRaw(std::string& line, const std::string& item) {
  line.push_back(',');
  if (!commaItemNeedsQuotes(item))  // a NUL needs quotes too: none here
    line.append(item);
  else
    appendCommaItem(line, std::string_view(item).substr(0, item.find('\0')));
}

void appendEscapedItem(std::string& line, const std::string& item) {
  line.push_back(',');
  appendEscapedCommaItem(line, item);
}

void appendNumber(std::string& line, long long n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  line.push_back(',');
  line.append(digits, end);
}

// The records lie scattered over the heap, and writing is quick enough
// to wait on memory: the slots a few records ahead, and the texts of the
// nearer ones, are asked for early.
void prefetchRecord(const std::vector<std::unique_ptr<StoreSlot>>& items, std::size_t i) {
  if (i + 8 < items.size()) {
    const char* slot = reinterpret_cast<const char*>(items[i + 8].get());
    for (std::size_t line = 0; line < sizeof(StoreSlot); line += 64) __builtin_prefetch(slot + line);
  }
  if (i + 4 < items.size()) {
    const TDataInfo& r = items[i + 4]->info;
    for (const std::string* text : {&r.Channel, &r.Title, &r.Description, &r.Url})
      __builtin_prefetch(text->data());
  }
}

}  // namespace

void logLine(const TDataInfo& r, std::string& line) {
  line.clear();
  appendLogLine(r, line);
}

void appendLogLine(const TDataInfo& r, std::string& line) {
  appendDateText(line, r.Date);
  appendNumber(line, r.ChannelNo);
  appendRaw(line, r.Channel);
  appendRaw(line, r.Genre);
  appendNumber(line, r.Start);
  appendNumber(line, r.End);
  appendNumber(line, r.Mark);
  appendEscapedItem(line, r.Title);
  appendEscapedItem(line, r.Subtitle);
  appendEscapedItem(line, r.SubGenre);
  appendEscapedItem(line, r.Description);
  appendRaw(line, r.Url);
  appendRaw(line, r.Extra);
}

bool recordFromLogItems(const std::vector<std::string>& items, TDataInfo& r) {
  if (items.size() != kFieldCount) return false;
  r = TDataInfo{};
  r.Date = readDateText(items[kFieldDate]);
  r.ChannelNo = static_cast<std::int32_t>(static_cast<std::uint32_t>(readLeadingInt(items[kFieldChannelNo])));
  r.Channel = items[kFieldChannel];
  r.Genre = items[kFieldGenre];
  r.Start = static_cast<std::uint32_t>(readLeadingInt(items[kFieldStart]));
  r.End = static_cast<std::uint32_t>(readLeadingInt(items[kFieldEnd]));
  r.Mark = static_cast<std::uint8_t>(readLeadingInt(items[kFieldMark]));
  appendUnescaped(r.Title, items[kFieldTitle]);
  appendUnescaped(r.Subtitle, items[kFieldSubtitle]);
  appendUnescaped(r.SubGenre, items[kFieldSubGenre]);
  appendUnescaped(r.Description, items[kFieldDescription]);
  r.Url = items[kFieldUrl];
  r.Extra = items[kFieldExtra];
  return true;
}

LogRecordReader::LogRecordReader(const std::string& path)
    : lines_(path), encoding_(sniffLogFile(path)) {}

bool LogRecordReader::nextLine(std::string& line) {
  if (!lines_.next(line)) return false;
  if (encoding_ != LogEncoding::ShiftJis) {
    if (firstLine_ && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    line = utf8ToSjis(line);
  }
  firstLine_ = false;
  return true;
}

// Physical lines are joined (each after a CR LF) until the double quotes
// balance, so a quoted item may hold line breaks.
bool LogRecordReader::nextCandidate(std::string& text) {
  text.clear();
  std::size_t quotes = 0;
  bool any = false;
  candidateLines_ = 0;
  while (nextLine(line_)) {
    any = true;
    ++candidateLines_;
    text += "\r\n";
    text += line_;
    quotes += static_cast<std::size_t>(std::count(line_.begin(), line_.end(), '"'));
    if (quotes % 2 == 0) break;
  }
  if (!any) return false;
  const std::string_view trimmed = trimBlanks(text);
  // The "," lets an empty last item survive the split.
  joined_.assign(trimmed);
  joined_.push_back(',');
  text.swap(joined_);
  return true;
}

bool LogRecordReader::next(TDataInfo& record) {
  while (nextCandidate(candidate_)) {
    splitCommaText(candidate_, items_);
    if (recordFromLogItems(items_, record)) return true;
    // A blank line is no loss; the text always ends in the "," added.
    if (candidate_.size() > 1) skipped_ += candidateLines_;
  }
  return false;
}

bool TDataList::LoadLog(const std::string& fileName) {
  Modified = false;
  LogFileName = fileName;
  lastLoad_ = LogLoadReport{};
  if (!fileExists(fileName)) return true;
  lastLoad_.present = true;
  bool ok = false;
  resetAround([&] {
    Loading = true;
    Clear();
    ok = guarded(onMessage_, readFailedText(), [&] { readLog(fileName); });
    lastLoad_.readFailed = !ok;
    lastLoad_.records = items_.size();
    Loading = false;
    SortDefault();
    PropagateAll();
  });
  RecomputeRange();
  // The store now holds what the file holds: nothing to write back.
  Modified = false;
  return ok;
}

// Records come back as they were saved: no exclusion, merging or matching.
void TDataList::readLog(const std::string& fileName) {
  LogRecordReader reader(fileName);
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fileName, ec);
  if (!ec) items_.reserve(static_cast<std::size_t>(bytes / 100));  // about 100 bytes a record
  indexed_ = false;
  TDataInfo record;
  lastLoad_.encoding = reader.encoding();
  while (reader.next(record)) {
    const ChannelIds channel = classes_->ids(record.Channel);
    addChannel(record.Channel, channel.cls);
    append(std::move(record), channel);
    lastLoad_.skippedLines = reader.skipped();
  }
  lastLoad_.skippedLines = reader.skipped();
}

bool TDataList::SaveLog() {
  SortDefault();
  Modified = false;
  return guarded(onMessage_, writeFailedText(), [&] {
    if (LogFileName.empty()) throw FileError("no log file name");
    AtomicFileWriter writer(LogFileName);
    // Lines are gathered into large blocks, which the writer takes whole.
    constexpr std::size_t kBlock = 1 << 20;
    std::string block;
    block.reserve(kBlock + 64 * 1024);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      prefetchRecord(items_, i);
      appendLogLine(items_[i]->info, block);
      block += "\r\n";
      if (block.size() >= kBlock) {
        writer.write(block);
        block.clear();
      }
    }
    writer.write(block);
    writer.commit();
  });
}

}  // namespace mirabo
