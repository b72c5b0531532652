#pragma once
// "Channels.map" in the data folder: the names other software knows the
// channels by. One line a channel, fields separated by commas:
//
//   channel name, XMLTV id[, display names separated by "|"[, iEPG station]]
//
// e.g. `みらぼテレビ,mirabo1.tv.jp,みらぼテレビ|MTV,ミラボTV`. The channel name
// is the one the scripts store; its letters, digits and blanks match in
// either width and letter case ("NHK BS1" is also "ＮＨＫ　ＢＳ１"). Blanks around a field are dropped; a field
// in double quotes may hold commas ("" inside stands for one quote). Lines
// starting with "#" or ";" are comments. Shift-JIS like the other data
// files; a file saved in UTF-8 is read as well. Channels without a line
// keep their generated XMLTV id and their own name.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mirabo::app {

struct ChannelIdentity {
  std::string id;                         // XMLTV channel id (printable ASCII)
  std::vector<std::string> displayNames;  // CP932; may be empty
  std::string station;                    // CP932 iEPG station; may be empty
};

class ChannelMap {
 public:
  static constexpr const char* kFileName = "Channels.map";

  // A missing file is an empty map. A line that cannot be used is left out
  // and described in problems(); the other lines still count.
  void load(const std::string& path);
  // Loads `path` again only when it is another file, or the file changed
  // since it was read (its size or time), or it came or went.
  void refresh(const std::string& path);

  const ChannelIdentity* find(const std::string& sjisChannel) const;
  bool empty() const { return byName_.empty(); }
  const std::string& path() const { return path_; }
  // "line 5: ..." (UTF-8), in line order.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  void readLine(const std::string& line, int number, std::map<std::string, int>& seenOn);

  std::map<std::string, ChannelIdentity> byName_;  // by the name's match key
  std::vector<std::string> problems_;
  std::string path_;
  std::int64_t stampSize_ = -1, stampTime_ = 0;  // of the file read; -1: none
};

// The map's problems as one line each, naming the file: "<path> line 5: ...".
std::vector<std::string> channelMapProblemLines(const ChannelMap& map);

}  // namespace mirabo::app
