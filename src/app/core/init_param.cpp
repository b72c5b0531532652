/*
 * Loads and saves the settings record through TInitFile. Load reads each key with its default and
 * collects problems for the user. Save reopens the file named by fileName before writing, so keys
 * the record does not hold, such as WASABI2, survive the rewrite; it then sorts and flushes the
 * lines.
 */
#include "app/core/init_param.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "common/commatext.h"

namespace mirabo::app {
namespace {

// Splits a list of numbers like comma text; an item that is not a number
// reads as 0.
std::vector<std::int32_t> numbers(const std::string& text) {
  std::vector<std::int32_t> out;
  for (const std::string& item : fromCommaText(text)) {
    std::int32_t n = 0;
    // When parsing fails, from_chars leaves n at 0. It also stops at the first non-digit, so
    // "12px" gives 12.
    std::from_chars(item.data(), item.data() + item.size(), n);
    out.push_back(n);
  }
  return out;
}

}  // namespace

void TInitParam::Load(const std::string& path) {
  fileName = path;
  problems.clear();
  TInitFile f(path);
  // When the file is unreadable, every read below finds no line and returns its default.
  if (f.loadFailed()) problems.push_back("cannot read the settings file; using the defaults");
  if (int n = f.MalformedLineCount())
    problems.push_back(std::to_string(n) + " line(s) are not KEY=value lines; ignored");
  // A number that is not a number: the default, and a note of the key.
  auto integer = [&](const char* key, std::int32_t def) {
    bool bad = false;
    const std::int32_t v = f.ReadInteger(key, def, &bad);
    if (bad) problems.push_back(std::string(key) + " is not a number; using " + std::to_string(def));
    return v;
  };
  window = f.ReadWindowInfo("WINDOWINFO");
  logDir = f.ReadString("LOGDIR", "");
  // debugMode is on only for the exact unlock value.
  debugMode = f.ReadString("WASABI2", "") == kDebugUnlockCode;
  lastScript = f.ReadString("LASTSCRIPT", "");
  startInTray = f.ReadBool("STARTINTRAY", false);
  // Colours pass through a signed integer. The casts here and in Save keep the bits, so a value
  // above INT32_MAX comes back unchanged.
  recordColor = static_cast<std::uint32_t>(integer("RECORDCOLOR", 8388736));
  reservColor = static_cast<std::uint32_t>(integer("RESERVCOLOR", 65535));
  attenColor = static_cast<std::uint32_t>(integer("ATTENCOLOR", 255));
  tabType = integer("TABTYPE", 0);
  httpTimeout = integer("HTTPTIMEOUT", 30);
  showHint = f.ReadBool("SHOWHINT", false);
  programListView = integer("PROGRAMLISTVIEW", 0);

  std::vector<std::int32_t> cv = numbers(f.ReadString("CODEVIEW", "196,250,150,120"));
  // Only a value with exactly four numbers is used. Any other count sets all four to 0, not to the
  // defaults.
  for (int i = 0; i < 4; ++i) codeView[i] = cv.size() == 4 ? cv[static_cast<std::size_t>(i)] : 0;

  // ",220," makes a two-number value get 220 as its third.
  std::vector<std::int32_t> lh = numbers(f.ReadString("LISTHEIGHT", "185,80,220") + ",220,");
  // Padding with 0 to at least three numbers makes all three reads below valid.
  lh.resize(std::max<std::size_t>(lh.size(), 3), 0);
  listHeight = lh[0];
  listSecond = lh[1];
  programListWidth = lh[2];
}

bool TInitParam::Save(std::string* error) const {
  // An empty fileName gives an empty file that Flush skips, so Save then returns true without
  // writing anything.
  TInitFile f(fileName);
  // Lines of a file that could not be read would be lost by a rewrite.
  if (f.loadFailed()) {
    if (error) *error = "the settings file cannot be read; it is left as it is";
    return false;
  }
  f.WriteWindowInfo("WINDOWINFO", window);
  f.WriteString("LOGDIR", logDir);
  f.WriteString("LASTSCRIPT", lastScript);
  f.WriteBool("STARTINTRAY", startInTray);
  f.WriteInteger("RECORDCOLOR", static_cast<std::int32_t>(recordColor));
  f.WriteInteger("RESERVCOLOR", static_cast<std::int32_t>(reservColor));
  f.WriteInteger("ATTENCOLOR", static_cast<std::int32_t>(attenColor));
  f.WriteInteger("TABTYPE", tabType);
  f.WriteString("CODEVIEW", std::to_string(codeView[0]) + "," + std::to_string(codeView[1]) + "," +
                                std::to_string(codeView[2]) + "," + std::to_string(codeView[3]));
  f.WriteInteger("HTTPTIMEOUT", httpTimeout);
  f.WriteBool("SHOWHINT", showHint);
  f.WriteInteger("PROGRAMLISTVIEW", programListView);
  f.WriteString("LISTHEIGHT",
                toCommaText({std::to_string(listHeight), std::to_string(listSecond),
                                 std::to_string(programListWidth)}));
  // Every key has just been written, so Flush always rewrites the file.
  f.SortLines();
  return f.Flush(error);
}

}  // namespace mirabo::app
