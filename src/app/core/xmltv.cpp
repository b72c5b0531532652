/*
 * Writes an XMLTV document in UTF-8 from store records whose texts are Shift JIS. writeXmltv sends
 * the header and channel list to the sink as one piece, then programmes in pieces of about 64 KiB,
 * then the closing tag, and stops as soon as the sink returns false. Channels and programmes get
 * their ids by the same rule: the options' channel map when it knows the channel, otherwise the
 * channel number with an FNV-1a hash of the channel name. SharedTexts formats times and English
 * categories once per document. The store variants sort the store, keep programmes in the time
 * window and list the whole store's channels.
 */
#include "app/core/xmltv.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>

#include "app/core/broadcast_marks.h"
#include "app/core/genres.h"
#include "common/datetime.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "common/sjis.h"

namespace mirabo::app {
namespace {

// `utf8` appended with the XML specials as entities; control characters
// other than TAB, LF and CR, which XML does not allow, become spaces. Runs
// of plain bytes go in whole.
void appendXmlEscaped(std::string& out, std::string_view utf8) {
  // `from` is the start of the plain run not yet copied; it is appended in one go when a special
  // byte or the end is reached.
  std::size_t from = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const char* entity;
    switch (c) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      default:
        // Every byte from 0x20 up, which includes each byte of a multibyte UTF-8 character, stays
        // in the plain run.
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') continue;
        // Each disallowed control byte becomes one space: "a\x01b" gives "a b".
        entity = " ";
    }
    out.append(utf8, from, i - from);
    out += entity;
    from = i + 1;
  }
  // Copies the plain tail after the last special byte, or the whole text when none was found.
  out.append(utf8, from, std::string_view::npos);
}

std::string xmlEscape(const std::string& utf8) {
  std::string out;
  appendXmlEscaped(out, utf8);
  return out;
}

void appendText(std::string& out, const std::string& sjis) { appendXmlEscaped(out, sjisToUtf8(sjis)); }

// 32-bit FNV-1a with its standard offset basis and prime, taken over the Shift JIS bytes, so the
// same name always gives the same hash.
std::uint32_t fnv1a(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

void element(std::string& out, const char* name, const std::string& sjis, bool lang) {
  // An empty value writes no element at all, not an empty one.
  if (sjis.empty()) return;
  out += "    <";
  out += name;
  if (lang) out += " lang=\"ja\"";
  out += '>';
  appendText(out, sjis);
  out += "</";
  out += name;
  out += ">\n";
}

// The channels of `programs`, sorted by id, each once.
std::vector<XmltvChannel> channelsOf(const std::vector<const TDataInfo*>& programs,
                                     const XmltvOptions& options) {
  // The map orders channels by id string and keeps each id once.
  std::map<std::string, XmltvChannel> byId;
  for (const TDataInfo* p : programs) {
    XmltvChannel c = xmltvChannel(*p, options);
    // emplace keeps the first program's channel for an id; later programs with the same id, and
    // their display names, are ignored.
    if (!options.wantsChannel || options.wantsChannel(c.id)) byId.emplace(c.id, std::move(c));
  }
  std::vector<XmltvChannel> out;
  for (auto& [id, c] : byId) out.push_back(std::move(c));
  return out;
}

void writeChannels(std::string& out, const XmltvInput& in) {
  const std::vector<XmltvChannel> channels =
      in.channels.empty() ? channelsOf(in.programs, in.options) : in.channels;
  for (const XmltvChannel& c : channels) {
    out += "  <channel id=\"" + xmlEscape(c.id) + "\">\n";
    for (const std::string& name : c.displayNames)
      out += "    <display-name lang=\"ja\">" + xmlEscape(name) + "</display-name>\n";
    out += "  </channel>\n";
  }
}

// Texts that many programmes share, made once per document: every channel
// has programmes starting at the same times, and a few genre pairs cover
// them all.
class SharedTexts {
 public:
  explicit SharedTexts(const ListingZone& zone) : zone_(zone) {}

  const std::string& time(std::uint32_t wall) {
    // try_emplace inserts an empty entry only the first time, and only then is the time formatted.
    auto [at, added] = times_.try_emplace(wall);
    if (added) at->second = xmltvTime(wall, zone_);
    return at->second;
  }

  // The English category elements of a programme's genre and sub-genre.
  const std::string& englishCategories(const TDataInfo& p) {
    const std::uint32_t genreSize = static_cast<std::uint32_t>(p.Genre.size());
    // The genre's length goes first as raw bytes, so ("ab", "c") and ("a", "bc") give different
    // keys; key_ is a member so each lookup reuses its buffer.
    key_.assign(reinterpret_cast<const char*>(&genreSize), sizeof genreSize);
    key_.append(p.Genre).append(p.SubGenre);
    auto [at, added] = categories_.try_emplace(key_);
    if (added)
      for (const std::string& english : app::englishCategories(p.Genre, p.SubGenre))
        at->second += "    <category lang=\"en\">" + xmlEscape(english) + "</category>\n";
    return at->second;
  }

 private:
  const ListingZone& zone_;
  std::unordered_map<std::uint32_t, std::string> times_;
  std::unordered_map<std::string, std::string> categories_;
  std::string key_;
};

void writeProgramme(std::string& out, const TDataInfo& p, bool rerun, SharedTexts& shared,
                    const std::string& channelId) {
  out += "  <programme start=\"";
  out += shared.time(p.Start);
  out += '"';
  // The stop attribute is left out when the end is not after the start, for example an end of 0.
  if (p.End > p.Start) {
    out += " stop=\"";
    out += shared.time(p.End);
    out += '"';
  }
  out += " channel=\"";
  appendXmlEscaped(out, channelId);
  out += "\">\n";
  out += "    <title lang=\"ja\">";
  appendText(out, p.Title);
  out += "</title>\n";
  element(out, "sub-title", p.Subtitle, true);
  element(out, "desc", p.Description, true);
  element(out, "category", p.Genre, true);
  element(out, "category", p.SubGenre, true);
  out += shared.englishCategories(p);
  if (!p.Url.empty()) element(out, "url", p.Url, false);
  const int episode = titleEpisode(p.Title);
  if (episode > 0) {
    // xmltv_ns numbers count from zero with empty season and part fields, so "#5" gives ". 4 ."
    // while onscreen keeps "#5".
    out += "    <episode-num system=\"xmltv_ns\">. " + std::to_string(episode - 1) +
           " .</episode-num>\n";
    out += "    <episode-num system=\"onscreen\">#" + std::to_string(episode) +
           "</episode-num>\n";
  }
  // In the order the XMLTV DTD lists them.
  const BroadcastMarks marks = broadcastMarks(p.Title);
  // A rerun, either by store history or by title mark, is previously-shown unless the title marks
  // it a premiere.
  if ((rerun || marks.repeat) && !marks.premiere) out += "    <previously-shown />\n";
  if (marks.premiere) out += "    <premiere />\n";
  if (marks.newSeries) out += "    <new />\n";
  if (marks.subtitled) out += "    <subtitles type=\"teletext\" />\n";
  out += "  </programme>\n";
}

}  // namespace

namespace {

// xmltvChannel's id alone, without the display names: it is needed for
// every programme.
std::string xmltvChannelIdOf(const TDataInfo& p, const XmltvOptions& options) {
  // The same lookup as xmltvChannel, so every programme's channel attribute matches an id in the
  // channel list.
  if (const ChannelIdentity* mapped = options.channels ? options.channels->find(p.Channel) : nullptr)
    return mapped->id;
  return xmltvChannelId(p.ChannelNo, p.Channel);
}

}  // namespace

XmltvChannel xmltvChannel(const TDataInfo& p, const XmltvOptions& options) {
  XmltvChannel c;
  if (const ChannelIdentity* mapped = options.channels ? options.channels->find(p.Channel) : nullptr) {
    c.id = mapped->id;
    for (const std::string& name : mapped->displayNames) c.displayNames.push_back(sjisToUtf8(name));
    // A mapped channel without names shows the record's own channel name.
    if (c.displayNames.empty()) c.displayNames.push_back(sjisToUtf8(p.Channel));
    return c;
  }
  c.id = xmltvChannelId(p.ChannelNo, p.Channel);
  // With an empty channel name, the id itself is the display name.
  c.displayNames.push_back(p.Channel.empty() ? c.id : sjisToUtf8(p.Channel));
  return c;
}

// "ch%d-%08x.mirabo" without the formatter: it is made twice for every
// programme.
std::string xmltvChannelId(std::int32_t channelNo, const std::string& sjisName) {
  // to_chars may write up to 11 characters of an int32 into the 14 given, and the whole id needs
  // at most 2 + 11 + 1 + 8 bytes of the 48.
  char buf[48] = "ch";
  char* p = std::to_chars(buf + 2, buf + 16, channelNo).ptr;
  *p++ = '-';
  const std::uint32_t h = fnv1a(sjisName);
  // High nibble first in lowercase, always eight digits, like %08x.
  for (int shift = 28; shift >= 0; shift -= 4) *p++ = "0123456789abcdef"[h >> shift & 15];
  static constexpr std::string_view kSuffix = ".mirabo";
  return std::string(buf, p).append(kSuffix);
}

std::string xmltvTime(std::uint32_t wall, const ListingZone& zone) {
  // Date and time come straight from the wall seconds; only the zone's offset at that wall time
  // adds the suffix. Wall 90061 (day 1, 01:01:01) with offset 32400 gives "19700102010101 +0900";
  // an offset of -16200 gives "-0430".
  const CivilDate d = civilFromDays(wall / kSecondsPerDay);
  const std::int64_t rest = wall % kSecondsPerDay;
  const long off = zone.offsetAtWall(wall);
  const long aoff = off < 0 ? -off : off;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d %c%02ld%02ld", d.year, d.month, d.day,
                static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60),
                static_cast<int>(rest % 60), off < 0 ? '-' : '+', aoff / 3600, aoff % 3600 / 60);
  return buf;
}

int titleEpisode(const std::string& t) {
  static const std::string fullHash = sj("＃");
  static const std::string fullZero = sj("０");
  for (std::size_t i = 0; i < t.size(); i = nextChar(t, i)) {
    std::size_t j;
    if (t[i] == '#') {
      j = i + 1;
    } else if (t.compare(i, 2, fullHash) == 0) {
      j = i + 2;
    } else {
      continue;
    }
    long n = 0;
    bool any = false;
    // Reading stops once n reaches 100000, so "#1234567" gives 123456.
    while (j < t.size() && n < 100000) {
      if (t[j] >= '0' && t[j] <= '9') {
        n = n * 10 + (t[j] - '0');
        ++j;
      } else if (j + 1 < t.size() && t[j] == fullZero[0] &&
                 static_cast<unsigned char>(t[j + 1]) >= static_cast<unsigned char>(fullZero[1]) &&
                 static_cast<unsigned char>(t[j + 1]) <= static_cast<unsigned char>(fullZero[1]) + 9) {
        // Full-width digits share the lead byte of ０ and have consecutive trail bytes, so the
        // digit is the trail byte less that of ０.
        n = n * 10 + (static_cast<unsigned char>(t[j + 1]) - static_cast<unsigned char>(fullZero[1]));
        j += 2;
      } else {
        break;
      }
      any = true;
    }
    // The first hash with at least one digit decides; a bare "#" keeps the scan going. "#0"
    // returns 0, which writeProgramme treats as no episode.
    if (any) return static_cast<int>(n);
  }
  return -1;
}

bool writeXmltv(const XmltvInput& in, const XmltvSink& sink) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n";
  out += "<tv generator-info-name=\"mirabo/" + xmlEscape(in.options.version) + "\">\n";
  // SharedTexts keeps a reference to this zone for the whole document.
  SharedTexts shared(in.options.zone ? *in.options.zone : listingZone());
  writeChannels(out, in);
  // The channel section is sent before any programme, even when channelsOnly skips all programmes.
  if (!sink(out)) return false;
  constexpr std::size_t kPiece = 64 * 1024;
  out.clear();
  // channelsOnly ends the loop before the first programme, leaving only the closing tag.
  for (std::size_t i = 0; i < in.programs.size() && !in.options.channelsOnly; ++i) {
    const TDataInfo& p = *in.programs[i];
    const std::string id = xmltvChannelIdOf(p, in.options);
    if (in.options.wantsChannel && !in.options.wantsChannel(id)) continue;
    // isRerun is optional and is asked by position in in.programs.
    writeProgramme(out, p, in.isRerun && in.isRerun(i), shared, id);
    // The buffer is flushed only after a whole programme, so pieces end on element boundaries and
    // may pass kPiece by one programme.
    if (out.size() >= kPiece) {
      if (!sink(out)) return false;
      out.clear();
    }
  }
  out += "</tv>\n";
  return sink(out);
}

std::string exportXmltv(const XmltvInput& in) {
  std::string doc;
  // This sink never refuses, so writeXmltv's result need not be checked.
  writeXmltv(in, [&doc](std::string_view piece) {
    doc += piece;
    return true;
  });
  return doc;
}

namespace {

bool inWindow(const TDataInfo& p, const XmltvOptions& o) {
  // `from` counts inclusively and `until` exclusively; an `until` of 0 sets no upper bound.
  return p.Start >= o.from && (o.until == 0 || p.Start < o.until);
}

// The programs of the time window; the channels of the whole store, so that
// documents of separate days list the same channels.
XmltvInput storeInput(TDataList& store, const XmltvOptions& options) {
  // Sorting comes first, so the store indexes saved below are those HasEarlierAiring later sees;
  // the store must stay unchanged while the input is in use.
  store.SortDefault();
  XmltvInput in;
  in.options = options;
  in.channels = storeChannels(store, options);
  // The indexes map each position in in.programs to its store index, and are held by shared_ptr so
  // that the isRerun copy keeps them alive.
  auto indexes = std::make_shared<std::vector<int>>();
  for (int i = 0; i < store.Count(); ++i) {
    if (!inWindow(store.Record(i), options)) continue;
    in.programs.push_back(&store.Record(i));
    indexes->push_back(i);
  }
  in.isRerun = [&store, indexes](std::size_t i) { return store.HasEarlierAiring((*indexes)[i]); };
  return in;
}

}  // namespace

std::vector<XmltvChannel> storeChannels(const TDataList& store, const XmltvOptions& options) {
  std::vector<const TDataInfo*> all;
  all.reserve(static_cast<std::size_t>(store.Count()));
  for (int i = 0; i < store.Count(); ++i) all.push_back(&store.Record(i));
  return channelsOf(all, options);
}

std::string exportStoreXmltv(TDataList& store, const XmltvOptions& options) {
  return exportXmltv(storeInput(store, options));
}

bool writeStoreXmltv(TDataList& store, const XmltvOptions& options, const XmltvSink& sink) {
  return writeXmltv(storeInput(store, options), sink);
}

}  // namespace mirabo::app
