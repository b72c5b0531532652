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

// True when `text` holds `needle` starting on a character boundary.
bool containsText(const std::string& text, const std::string& needle) {
  for (std::size_t i = 0; i + needle.size() <= text.size(); i = nextChar(text, i))
    if (text.compare(i, needle.size(), needle) == 0) return true;
  return false;
}

}  // namespace

BroadcastMarks broadcastMarks(const std::string& sjisText) {
  struct Needle {
    std::string sjis;
    bool BroadcastMarks::*flag;
  };
  static const std::vector<Needle> needles = [] {
    std::vector<Needle> out;
    for (const MarkForm& m : kMarks)
      for (const auto& b : kBrackets) out.push_back({sj(std::string(b[0]) + m.utf8 + b[1]), m.flag});
    return out;
  }();
  BroadcastMarks marks;
  // Every form starts with a bracket, so most titles are passed over at once.
  if (sjisText.find_first_of("[\x81") == std::string::npos) return marks;
  for (const Needle& n : needles)
    if (!(marks.*n.flag) && containsText(sjisText, n.sjis)) marks.*n.flag = true;
  return marks;
}

}  // namespace mirabo::app
