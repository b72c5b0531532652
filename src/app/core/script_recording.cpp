/*
 * Saves and loads a recording as a folder: a manifest of "key value" lines plus one subfolder per
 * run holding its output, programs, channel file and answer bodies. ManifestWriter gathers the
 * manifest text while writeRun writes each run's files, and the manifest itself is written last.
 * ManifestReader walks the lines once and tracks the current run and request, so keys after
 * "request" belong to that request until the next "request" or "run". Values go through
 * escapeValue and unescapeValue, which keep blanks at either end and keep any control byte on one
 * line.
 */
#include "app/core/script_recording.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "common/atomic_file.h"
#include "common/datetime.h"
#include "common/sjis.h"
#include "net/recording_transport.h"

namespace mirabo::app {
namespace fs = std::filesystem;

namespace {

// The first meaningful line of a manifest must read exactly this. read joins key and value with
// one space to compare.
constexpr const char* kFormatLine = "mirabo-recording 1";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Accepts "YYYY-MM-DD hh:mm:ss" with nothing after it: a trailing character fills tail and makes
// sscanf return 7, which is refused. Fields are range-checked, and the day is only checked to be
// from 1 to 31.
bool parseClock(const std::string& text, std::uint32_t& seconds) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return false;
  if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 ||
      mi < 0 || s < 0)
    return false;
  const std::int64_t v = wallSeconds(y, mo, d, h, mi, s);
  // wallSeconds gives a 64-bit count. A value below zero or above 0xFFFFFFFF would not fit the
  // run's unsigned clock.
  if (v < 0 || v > 0xFFFFFFFFLL) return false;
  seconds = static_cast<std::uint32_t>(v);
  return true;
}

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecordingError(path.string() + ": cannot read the file");
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A failure to open is caught first. bad() then catches a read that failed part way.
  if (in.bad()) throw RecordingError(path.string() + ": cannot read the file");
  return bytes;
}

// --- writing ---------------------------------------------------------------

class ManifestWriter {
 public:
  void comment(const std::string& text) { text_ += "# " + text + "\n"; }
  void blank() { text_ += "\n"; }
  // An empty value writes the key alone, which the reader turns back into an empty value.
  // "stopped" relies on this.
  void line(const char* key, std::string_view value) {
    text_ += key;
    if (!value.empty()) text_.append(" ").append(escapeValue(value));
    text_ += "\n";
  }
  // lineIf leaves the key out when the value is empty, so reading back gives that field's default.
  void lineIf(const char* key, std::string_view value) {
    if (!value.empty()) line(key, value);
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

void writeExchange(ManifestWriter& m, const net::Exchange& e, const std::string& answerFile) {
  m.blank();
  m.line("request", e.method + " " + e.url);
  m.lineIf("request-body", e.body);
  // Request headers are one CR LF separated block, written here as one line each. Empty lines
  // among them are dropped, and the reader joins the lines again with CR LF.
  std::string_view headers = e.headerText;
  while (!headers.empty()) {
    const std::size_t end = headers.find("\r\n");
    m.lineIf("request-header", headers.substr(0, end));
    if (end == std::string_view::npos) break;
    headers.remove_prefix(end + 2);
  }
  m.line("status", std::to_string(e.status));
  // error and stopped are written only when set, so a request without them reads back as zero and
  // false.
  if (e.error) m.line("error", std::to_string(e.error));
  m.lineIf("error-text", e.errorText);
  if (e.stopped) m.line("stopped", "");
  m.lineIf("charset", e.charset);
  for (const std::string& h : e.headerLines) m.line("header", h);
  // answerFile is empty when the body was empty, and otherwise already carries the run folder.
  m.lineIf("answer", answerFile);
}

// Removes answer files of the run folder that the new manifest no longer
// names (an update that dropped requests).
void removeStaleAnswers(const fs::path& folder, const std::set<std::string>& keep) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // Answer files are named by digits up to place 4, then a dot. For example, "0003.html" matches
    // while "output.txt" does not, so the run's other files are kept.
    const bool answerLike = name.size() > 4 && name.find_first_not_of("0123456789") == 4 &&
                            name[4] == '.';
    // A file that cannot be removed is left in place; the error stays in ec.
    if (answerLike && !keep.count(name)) fs::remove(entry.path(), ec);
  }
}

void writeRun(ManifestWriter& m, const fs::path& dir, const std::vector<RecordedRun>& runs,
              std::size_t index) {
  const RecordedRun& r = runs[index];
  // The folder name comes from the run's name and is numbered when earlier runs share it.
  const std::string folder = runFolderName(runs, index);
  fs::create_directories(dir / folder);
  m.blank();
  m.line("run", r.name);
  m.line("script", r.script);
  m.line("clock", wallClockText(r.clock, true));
  m.lineIf("channel", r.channel);
  if (!r.channelFile.empty()) {
    m.line("channel-file", folder + "/" + r.channelFile);
    // The channel file keeps its own name inside the run folder, and the manifest names it
    // relative to the recording root.
    writeFileAtomic((dir / folder / r.channelFile).string(), r.channelBytes);
  }
  m.line("result", r.result);
  m.line("output", folder + "/output.txt");
  m.line("programs", folder + "/programs.txt");
  writeFileAtomic((dir / folder / "output.txt").string(), r.output);
  writeFileAtomic((dir / folder / "programs.txt").string(), r.programs);
  std::set<std::string> answers;
  for (std::size_t i = 0; i < r.exchanges.size(); ++i) {
    const net::Exchange& e = r.exchanges[i];
    std::string file;
    if (!e.answer.empty()) {
      // Numbers count from 1 by the exchange's place in the run, including exchanges with no
      // answer, so a file's number follows its request's order.
      file = answerFileName(e, i + 1);
      answers.insert(file);
      writeFileAtomic((dir / folder / file).string(), e.answer);
      file = folder + "/" + file;
    }
    writeExchange(m, e, file);
  }
  // Runs after the new answers are written, and the set holds names without the folder.
  removeStaleAnswers(dir / folder, answers);
}

// --- reading ---------------------------------------------------------------

class ManifestReader {
 public:
  // text_ is a reference, so the text passed in must outlive the reader; in loadRecording it is a
  // local of the caller.
  ManifestReader(fs::path dir, const std::string& text)
      : dir_(std::move(dir)), manifest_((dir_ / kManifestName).string()), text_(text) {}

  ScriptRecording read();

 private:
  // Every error names the manifest and the number of the line last read. Lines are counted from 1
  // over all physical lines, blanks and comments included.
  [[noreturn]] void fail(const std::string& what) const {
    throw RecordingError(manifest_ + ":" + std::to_string(lineNo_) + ": " + what);
  }
  bool nextLine(std::string& key, std::string& value);
  void runKey(RecordedRun& run, const std::string& key, const std::string& value);
  void exchangeKey(net::Exchange& e, const std::string& key, const std::string& value);
  std::string fileIn(const std::string& name) const;
  long number(const std::string& value) const;

  fs::path dir_;
  std::string manifest_;
  const std::string& text_;
  std::size_t pos_ = 0;
  int lineNo_ = 0;
};

// Skips blank and comment lines, trims blanks at both ends, and splits at the first space: the key
// comes before it and the unescaped rest is the value. Escaped blanks at a value's ends survive
// the trim because they are written as \xNN.
bool ManifestReader::nextLine(std::string& key, std::string& value) {
  while (pos_ < text_.size()) {
    const std::size_t end = text_.find('\n', pos_);
    std::string line = text_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
    pos_ = end == std::string::npos ? text_.size() : end + 1;
    ++lineNo_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t b = 0;
    while (b < line.size() && isBlank(line[b])) ++b;
    // A "#" starts a comment only as the first non-blank character; inside a value it is kept.
    if (b == line.size() || line[b] == '#') continue;
    std::size_t e = line.size();
    while (e > b && isBlank(line[e - 1])) --e;
    line = line.substr(b, e - b);
    const std::size_t sp = line.find(' ');
    key = line.substr(0, sp);
    try {
      // A line with no space gives an empty value. An escape error becomes a RecordingError
      // carrying the line number.
      value = sp == std::string::npos ? std::string() : unescapeValue(line.substr(sp + 1));
    } catch (const std::invalid_argument& err) {
      fail(err.what());
    }
    return true;
  }
  return false;
}

std::string ManifestReader::fileIn(const std::string& name) const {
  if (name.empty()) fail("a file name is missing");
  // Names are relative to the recording folder, as writeRun writes them.
  return readWhole(dir_ / name);
}

long ManifestReader::number(const std::string& value) const {
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, and end must reach the terminator. So "12x"
  // and "" are refused, while a leading sign is accepted.
  if (value.empty() || *end != '\0') fail("not a number: '" + value + "'");
  return n;
}

void ManifestReader::runKey(RecordedRun& run, const std::string& key, const std::string& value) {
  if (key == "script") {
    run.script = value;
  } else if (key == "clock") {
    if (!parseClock(value, run.clock)) fail("not a date and time (YYYY-MM-DD hh:mm:ss): '" + value + "'");
  } else if (key == "channel") {
    run.channel = value;
  } else if (key == "channel-file") {
    run.channelBytes = fileIn(value);
    // Only the file name is kept, so saving the run again puts the file into the new run folder.
    run.channelFile = fs::path(value).filename().string();
  } else if (key == "result") {
    run.result = value;
  } else if (key == "output") {
    run.output = fileIn(value);
  } else if (key == "programs") {
    run.programs = fileIn(value);
  } else {
    fail("unknown key '" + key + "'");
  }
}

void ManifestReader::exchangeKey(net::Exchange& e, const std::string& key,
                                 const std::string& value) {
  if (key == "request-body") {
    e.body = value;
  } else if (key == "request-header") {
    if (!e.headerText.empty()) e.headerText += "\r\n";
    e.headerText += value;
  } else if (key == "status") {
    e.status = number(value);
  } else if (key == "error") {
    e.error = static_cast<int>(number(value));
  } else if (key == "error-text") {
    e.errorText = value;
  } else if (key == "stopped") {
    e.stopped = true;
  } else if (key == "charset") {
    e.charset = value;
  } else if (key == "header") {
    e.headerLines.push_back(value);
  } else if (key == "answer") {
    e.answer = fileIn(value);
  } else {
    fail("unknown key '" + key + "' in a request");
  }
}

// The first meaningful line must be the format line. Before the first "run", only app-folder and
// lib-folder are accepted.
ScriptRecording ManifestReader::read() {
  ScriptRecording rec;
  std::string key, value;
  if (!nextLine(key, value) || key + " " + value != kFormatLine)
    fail(std::string("not a recording (the first line must be \"") + kFormatLine + "\")");
  RecordedRun* run = nullptr;
  net::Exchange* exchange = nullptr;
  while (nextLine(key, value)) {
    // app-folder or lib-folder after a run has begun falls through to the run or request branches,
    // where it is an unknown key.
    if (key == "app-folder" && !run) {
      rec.appFolder = value;
    } else if (key == "lib-folder" && !run) {
      rec.libFolder = value;
    } else if (key == "run") {
      if (value.empty()) fail("a run needs the script's name");
      rec.runs.emplace_back().name = value;
      // A pointer into rec.runs stays valid only until the next emplace_back, so run is taken
      // again after each one. exchange is reset, so the lines after "run" belong to the run itself
      // until its first "request".
      run = &rec.runs.back();
      exchange = nullptr;
    } else if (!run) {
      fail("'" + key + "' before the first 'run'");
    } else if (key == "request") {
      const std::size_t sp = value.find(' ');
      if (sp == std::string::npos || sp + 1 == value.size())
        fail("a request needs a method and an address");
      // exchange points into run->exchanges in the same way and is taken again with each new
      // request.
      exchange = &run->exchanges.emplace_back();
      exchange->method = value.substr(0, sp);
      exchange->url = value.substr(sp + 1);
    } else if (exchange) {
      exchangeKey(*exchange, key, value);
    } else {
      runKey(*run, key, value);
    }
  }
  // The script is checked only after the whole file, since its key may come anywhere among the
  // run's lines.
  for (const RecordedRun& r : rec.runs)
    if (r.script.empty())
      throw RecordingError(manifest_ + ": the run '" + r.name + "' names no script");
  return rec;
}

// A content type wins over the address, which counts only when there is no type. For example,
// "text/html; charset=x" gives .html and "application/json" gives .bin. With no type,
// "/list.htm?x=1" gives .html because the query is cut off first.
std::string extensionFor(const net::Exchange& e) {
  const std::string type = asciiLower(net::lastContentType(e.headerLines));
  std::string path = asciiLower(e.url.substr(0, e.url.find_first_of("?#")));
  if (type.find("html") != std::string::npos) return ".html";
  if (type.empty() && (path.ends_with(".html") || path.ends_with(".htm"))) return ".html";
  if (type.compare(0, 5, "text/") == 0 || (type.empty() && path.ends_with(".txt"))) return ".txt";
  return ".bin";
}

}  // namespace

std::string escapeValue(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Blanks and tabs at either end are written as \xNN because the reader trims blanks around a
    // line. For example, " a" becomes "\x20a", while a tab inside a value becomes \t. A
    // one-character value is at both ends.
    const bool edge = i == 0 || i + 1 == text.size();
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t' && !edge) {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F || (edge && (c == ' ' || c == '\t'))) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string unescapeValue(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash as the last character has nothing after it to escape and is refused.
    if (++i == text.size()) throw std::invalid_argument("a value ends in a lone \"\\\"");
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // substr stops at the end of the text, so a value ending in "\x4" gives one digit and is
        // refused.
        const std::string hex(text.substr(i + 1, 2));
        if (hex.size() != 2 || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[1])))
          throw std::invalid_argument("\"\\x\" needs two hexadecimal digits");
        out += static_cast<char>(std::stoi(hex, nullptr, 16));
        i += 2;
        break;
      }
      default:
        throw std::invalid_argument(std::string("unknown escape \"\\") + text[i] + "\"");
    }
  }
  return out;
}

std::string runFolderName(const std::vector<RecordedRun>& runs, std::size_t index) {
  // Any byte that is not an ASCII letter, digit, underscore or hyphen becomes an underscore. A
  // name left with only underscores, or an empty name, falls back to "run".
  auto plain = [](const std::string& name) {
    std::string out;
    for (char c : name)
      out += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ? c : '_';
    return out.empty() || out.find_first_not_of('_') == std::string::npos ? std::string("run")
                                                                          : out;
  };
  const std::string base = plain(runs[index].name);
  int same = 0;
  // For example, runs named "a", "a", "a" get folders "a", "a-2", "a-3". Names that become the
  // same text, like "a b" and "a_b", are numbered too.
  for (std::size_t i = 0; i < index; ++i)
    if (plain(runs[i].name) == base) ++same;
  return same ? base + "-" + std::to_string(same + 1) : base;
}

std::string answerFileName(const net::Exchange& e, std::size_t position) {
  char buf[16];
  // For example, place 7 with an HTML answer gives "0007.html".
  std::snprintf(buf, sizeof buf, "%04zu", position);
  return buf + extensionFor(e);
}

void saveRecording(const std::string& dir, const ScriptRecording& recording) {
  const fs::path root(dir);
  // Run files are written while the manifest text is built, and the manifest itself is written
  // last.
  fs::create_directories(root);
  ManifestWriter m;
  m.comment("A recorded script run for `mirabo-cli test-script`. \"key value\" lines;");
  m.comment("values escape \\\\, \\r, \\n, \\t, other control bytes and blanks at");
  m.comment("either end as \\xNN. Answer bodies are the files named by \"answer\".");
  m.line("mirabo-recording", "1");
  m.line("app-folder", recording.appFolder);
  m.line("lib-folder", recording.libFolder);
  for (std::size_t i = 0; i < recording.runs.size(); ++i) writeRun(m, root, recording.runs, i);
  writeFileAtomic((root / kManifestName).string(), m.text());
}

ScriptRecording loadRecording(const std::string& dir) {
  const fs::path root(dir);
  std::error_code ec;
  // A missing folder gets its own message; a folder without a manifest fails in readWhole.
  if (!fs::is_directory(root, ec)) throw RecordingError(dir + ": no such recording folder");
  const std::string text = readWhole(root / kManifestName);
  return ManifestReader(root, text).read();
}

}  // namespace mirabo::app
