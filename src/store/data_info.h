#pragma once
// One broadcast program, as the store keeps it and the log writes it.

#include <cstdint>
#include <string>

namespace mirabo {

// Marks shown in the list's first column and the week grid. 2 and 3 are set
// by the user and survive keyword matching; 0, 1 and 4 come from keywords.
enum TMark : std::uint8_t {
  kMarkNone = 0,
  kMarkAttention = 1,  // ★ a keyword matched
  kMarkRecorded = 2,   // ☆
  kMarkReserved = 3,   // ■
  kMarkCheck = 4,      // ◆ a recording keyword matched
};

inline bool isManualMark(std::uint8_t mark) {
  return mark == kMarkRecorded || mark == kMarkReserved;
}

// The mark's symbol in CP932 ("" for 0 and for unknown values).
const std::string& markSymbol(std::uint8_t mark);

// Field numbers shared by the log line and the record built-ins.
enum TDataField : int {
  kFieldDate = 0,
  kFieldChannelNo,
  kFieldChannel,
  kFieldGenre,
  kFieldStart,
  kFieldEnd,
  kFieldMark,
  kFieldTitle,
  kFieldSubtitle,
  kFieldSubGenre,
  kFieldDescription,
  kFieldUrl,
  kFieldExtra,
  kFieldCount
};

struct TDataInfo {
  bool Selected = false;   // the list row is selected; never written to the log
  double Date = 0;         // date-time day number as the script set it
  std::int32_t ChannelNo = 0;
  std::string Channel;
  std::uint32_t Start = 0;  // local wall-clock seconds since 1970
  std::uint32_t End = 0;
  std::uint8_t Mark = kMarkNone;
  std::string Title;
  std::string Subtitle;
  std::string Genre;
  std::string SubGenre;
  std::string Description;
  std::string Url;
  std::string Extra;

  bool operator==(const TDataInfo&) const = default;
};

}  // namespace mirabo
