#include "app/core/broadcast_marks.h"

#include <vector>

#include "common/jtext.h"
#include "common/sjis.h"

namespace mirabo::app {
namespace {

struct MarkForm {
  const char* utf8;
  bool BroadcastMarks::*flag;
};

constexpr MarkForm kMarks[] = {
    {"新", &BroadcastMarks::newSeries},
    {"初", &BroadcastMarks::premiere},
    {"再", &BroadcastMarks::repeat},
    {"字", &BroadcastMarks::subtitled},
};

constexpr const char* kBrackets[][2] = {{"[", "]"}, {"［", "］"}, {"【", "】"}};

struct Bracket {
  std::string open, close;  // CP932
};

struct Mark {
  std::string sjis;
  bool BroadcastMarks::*flag;
};

bool startsAt(const std::string& text, std::size_t at, const std::string& piece) {
  return text.compare(at, piece.size(), piece) == 0;
}

}  // namespace

// One walk over the title's characters: at each opening bracket, a mark
// and the matching closing bracket.
BroadcastMarks broadcastMarks(const std::string& sjisText) {
  static const std::vector<Bracket> brackets = [] {
    std::vector<Bracket> out;
    for (const auto& b : kBrackets) out.push_back({sj(b[0]), sj(b[1])});
    return out;
  }();
  static const std::vector<Mark> marks = [] {
    std::vector<Mark> out;
    for (const MarkForm& m : kMarks) out.push_back({sj(m.utf8), m.flag});
    return out;
  }();
  BroadcastMarks found;
  // Every form starts with a bracket, so most titles are passed over at once.
  if (sjisText.find_first_of("[\x81") == std::string::npos) return found;
  for (std::size_t i = 0; i < sjisText.size(); i = nextChar(sjisText, i)) {
    for (const Bracket& b : brackets) {
      if (!startsAt(sjisText, i, b.open)) continue;
      const std::size_t at = i + b.open.size();
      for (const Mark& m : marks)
        if (startsAt(sjisText, at, m.sjis) && startsAt(sjisText, at + m.sjis.size(), b.close))
          found.*m.flag = true;
    }
  }
  return found;
}

}  // namespace mirabo::app
