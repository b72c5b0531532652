// The program log "TVLog.dat": one record per line, its 13 fields as comma
// text, the free texts escaped.

#include "store/log_file.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>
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

// Writes log lines through a cursor into a buffer that the caller sizes
// with room(): every field at its longest. An escaped or quoted text at
// most doubles (an escape is two bytes for one, and escaped text has no
// quote to double) and gains two quotes; numbers and the date take fixed
// room. Texts that need neither are copied whole; the others go through the
// comma-text writers.
class LogLineWriter {
 public:
  static std::size_t room(const TDataInfo& r) {
    return 128 + 2 * (r.Channel.size() + r.Genre.size() + r.Title.size() + r.Subtitle.size() +
                      r.SubGenre.size() + r.Description.size() + r.Url.size() + r.Extra.size());
  }

  char* write(const TDataInfo& r, char* out) {
    out = date(r.Date, out);
    out = number(r.ChannelNo, out);
    out = raw(r.Channel, out);
    out = raw(r.Genre, out);
    out = number(r.Start, out);
    out = number(r.End, out);
    out = number(r.Mark, out);
    out = escaped(r.Title, out);
    out = escaped(r.Subtitle, out);
    out = escaped(r.SubGenre, out);
    out = escaped(r.Description, out);
    out = raw(r.Url, out);
    return raw(r.Extra, out);
  }

 private:
  static char* copy(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }

  // Most records of a listing share their day: its text is kept.
  char* date(double value, char* out) {
    if (value != lastDate_ || dateText_.empty()) {
      lastDate_ = value;
      dateText_.clear();
      appendDateText(dateText_, value);
    }
    return copy(dateText_, out);
  }

  static char* number(long long n, char* out) {
    *out++ = ',';
    return std::to_chars(out, out + 24, n).ptr;
  }

  // A raw item is written as it is; a NUL would end the line's text when
  // it is read back and lose the whole record, so the item stops there.
  char* raw(const std::string& item, char* out) {
    *out++ = ',';
    if (!commaItemNeedsQuotes(item))  // a NUL needs quotes too: none here
      return copy(item, out);
    scratch_.clear();
    appendCommaItem(scratch_, std::string_view(item).substr(0, item.find('\0')));
    return copy(scratch_, out);
  }

  char* escaped(const std::string& text, char* out) {
    *out++ = ',';
    if (escapedCommaItemIsPlain(text)) return copy(text, out);
    scratch_.clear();
    appendEscapedCommaItem(scratch_, text);
    return copy(scratch_, out);
  }

  double lastDate_ = 0;
  std::string dateText_;
  std::string scratch_;
};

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

// Lines gathered into large blocks, which the file writer takes whole.
class LogBlockWriter {
 public:
  explicit LogBlockWriter(AtomicFileWriter& file) : file_(file) { grow(kBlock + kSlack); }

  void add(const TDataInfo& r) {
    const std::size_t room = LogLineWriter::room(r) + 2;
    if (used_ + room > size_) {
      flush();
      if (room > size_) grow(room);
    }
    char* const start = buffer_.get() + used_;
    char* out = lines_.write(r, start);
    assert(static_cast<std::size_t>(out - start) + 2 <= room);
    *out++ = '\r';
    *out++ = '\n';
    used_ = static_cast<std::size_t>(out - buffer_.get());
    if (used_ >= kBlock) flush();
  }

  void flush() {
    file_.write(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20, kSlack = 64 * 1024;

  void grow(std::size_t size) {  // only while empty
    buffer_.reset(new char[size]);
    size_ = size;
  }

  AtomicFileWriter& file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0, used_ = 0;
  LogLineWriter lines_;
};

}  // namespace

void logLine(const TDataInfo& r, std::string& line) {
  line.clear();
  appendLogLine(r, line);
}

void appendLogLine(const TDataInfo& r, std::string& line) {
  const std::size_t start = line.size();
  line.resize(start + LogLineWriter::room(r));
  LogLineWriter writer;
  const char* end = writer.write(r, line.data() + start);
  assert(end <= line.data() + line.size());
  line.resize(static_cast<std::size_t>(end - line.data()));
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
    LogBlockWriter blocks(writer);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      prefetchRecord(items_, i);
      blocks.add(items_[i]->info);
    }
    blocks.flush();
    writer.commit();
  });
}

}  // namespace mirabo
