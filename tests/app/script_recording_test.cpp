// Recordings of script runs: the manifest's text form, reading damaged
// recordings, and how a replay's differences are described.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/run_results.h"
#include "app/core/script_diff.h"
#include "app/core/script_recording.h"
#include "common/datetime.h"
#include "common/jtext.h"
#include "support/temp_dir.h"

namespace mirabo::app {
namespace {
namespace fs = std::filesystem;
using mirabo::testing::TempDir;
using mirabo::testing::writeFileBytes;

// escapeValue makes a value fit on one manifest line, and unescapeValue must turn each escaped
// form back into the original. A backslash is doubled, and CR and LF become \r and \n. A tab
// inside stays as \t, but a tab or space at either edge is written as \x09 or \x20. NUL and other
// control bytes become \xNN, and bytes above 0x7F pass through unchanged. The NUL case is built
// with an explicit length of 9 so that the string keeps the NUL.
TEST(ManifestValue, EscapesWhatALineCannotHoldAndReadsItBack) {
  struct Case {
    std::string text, escaped;
  } cases[] = {
      {"plain text", "plain text"},
      {"a\\b", "a\\\\b"},
      {"line\r\nnext", "line\\r\\nnext"},
      {" edges\t", "\\x20edges\\x09"},
      {"in\tside", "in\\tside"},
      {std::string("nul\0bell\x07", 9), "nul\\x00bell\\x07"},
      {"\x82\xa0 8-bit", "\x82\xa0 8-bit"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeValue(c.text), c.escaped);
    EXPECT_EQ(unescapeValue(c.escaped), c.text);
  }
  // Each of these must throw: a lone backslash at the end, an unknown letter after a backslash, \x
  // with one hex digit, and \x with non-hex digits.
  for (const char* bad : {"ends\\", "\\q", "\\x4", "\\xZZ"})
    EXPECT_THROW(unescapeValue(bad), std::invalid_argument) << bad;
}

// Builds one run whose fields hold CRLF line breaks, UTF-8, 8-bit bytes and a NUL, plus three
// exchanges. The first is a GET whose header lines cover a redirect followed by a 200, with an
// empty line closing each response and one header value with inner and trailing blanks. The second
// is a POST with a body and an error code but no answer. The third is a stopped GET.
ScriptRecording sampleRecording() {
  ScriptRecording rec;
  rec.appFolder = "/srv/mirabo/";
  rec.libFolder = "/srv/mirabo/libs/";
  RecordedRun& run = rec.runs.emplace_back();
  run.name = "sample";
  run.script = "../libs/sample.pss";
  // The clock is stored as 32-bit wall-clock seconds, so the wallSeconds result is narrowed.
  run.clock = static_cast<std::uint32_t>(wallSeconds(2026, 12, 14, 9, 30, 5));
  run.channel = "/srv/mirabo/Log/sample.set";
  run.channelFile = "sample.set";
  run.channelBytes = "1\r\n3\r\n";
  run.result = "error line 1\r\nline 2";
  run.output = "番組 3 件\n";
  run.programs = "2026/12/14,1,CH,,1797238800,1797242400,0,Title,,,,,\n";
  net::Exchange& e = run.exchanges.emplace_back();
  e.method = "GET";
  e.url = "http://127.0.0.1:8080/start";
  e.headerLines = {"HTTP/1.1 302 Found", "Location: /list", "Set-Cookie: s=1; Path=/", "",
                   "HTTP/1.1 200 OK", "Content-Type: text/html; charset=Shift_JIS",
                   "X-Padded:  two blanks ", ""};
  // The explicit length keeps the bytes after the embedded NUL.
  e.answer = std::string("<html>\x82\xa0\0binary", 14);
  e.status = 200;
  e.charset = "Shift_JIS";
  net::Exchange& post = run.exchanges.emplace_back();
  post.method = "POST";
  post.url = "http://127.0.0.1:8080/search";
  post.body = "kw=%82%a0&go=+";
  post.headerText = "Content-Type: application/x-www-form-urlencoded";
  post.error = 12029;
  net::Exchange& head = run.exchanges.emplace_back();
  head.method = "GET";
  head.url = "http://127.0.0.1:8080/list";
  head.headerLines = {"HTTP/1.1 200 OK", ""};
  head.stopped = true;
  head.status = 200;
  return rec;
}

// Compares field by field so that a failure names the field that differs.
void expectSameExchange(const net::Exchange& a, const net::Exchange& b) {
  EXPECT_EQ(a.method, b.method);
  EXPECT_EQ(a.url, b.url);
  EXPECT_EQ(a.body, b.body);
  EXPECT_EQ(a.headerText, b.headerText);
  EXPECT_EQ(a.headerLines, b.headerLines);
  EXPECT_EQ(a.answer, b.answer);
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.error, b.error);
  EXPECT_EQ(a.errorText, b.errorText);
  EXPECT_EQ(a.stopped, b.stopped);
  EXPECT_EQ(a.charset, b.charset);
}

// A save writes the manifest plus a folder named after the run, holding programs.txt and answer
// files numbered by exchange from 0001. Loading it must give back every field unchanged.
TEST(RecordingFolder, KeepsEveryPartOfARunByteForByte) {
  TempDir dir;
  const ScriptRecording rec = sampleRecording();
  saveRecording(dir.path().string(), rec);
  EXPECT_TRUE(fs::exists(dir.path() / "sample" / "0001.html"));
  EXPECT_TRUE(fs::exists(dir.path() / "sample" / "programs.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "sample" / "0002.bin"));  // no body, no file

  const ScriptRecording back = loadRecording(dir.path().string());
  EXPECT_EQ(back.appFolder, rec.appFolder);
  EXPECT_EQ(back.libFolder, rec.libFolder);
  ASSERT_EQ(back.runs.size(), 1u);
  const RecordedRun& a = back.runs[0];
  const RecordedRun& b = rec.runs[0];
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.script, b.script);
  EXPECT_EQ(a.clock, b.clock);
  EXPECT_EQ(a.channel, b.channel);
  EXPECT_EQ(a.channelFile, b.channelFile);
  EXPECT_EQ(a.channelBytes, b.channelBytes);
  EXPECT_EQ(a.result, b.result);
  EXPECT_EQ(a.output, b.output);
  EXPECT_EQ(a.programs, b.programs);
  ASSERT_EQ(a.exchanges.size(), b.exchanges.size());
  for (std::size_t i = 0; i < a.exchanges.size(); ++i) expectSameExchange(a.exchanges[i], b.exchanges[i]);

  // Saved again without the first request, its answer file goes too.
  ScriptRecording fewer = back;
  // The new save must also delete answer files left from the earlier save that this recording no
  // longer has.
  fewer.runs[0].exchanges.erase(fewer.runs[0].exchanges.begin());
  saveRecording(dir.path().string(), fewer);
  EXPECT_FALSE(fs::exists(dir.path() / "sample" / "0001.html"));
  EXPECT_EQ(loadRecording(dir.path().string()).runs[0].exchanges.size(), 2u);
}

// A recording that cannot be read says which file (and line) is wrong.
TEST(RecordingFolder, DamageIsReportedWithTheFileItIsIn) {
  // Each case damages a fresh save in a single way, then expects a RecordingError naming the file
  // and, for the manifest, the line.
  struct Case {
    const char* what;
    std::string manifestEdit;  // replaces the line starting with "clock"
    bool removeAnswer;
    std::string expected;
  } cases[] = {
      {"missing answer", "", true, "sample/0001.html: cannot read the file"},
      {"bad clock", "clock yesterday", false, "recording.txt:10: not a date and time"},
      {"unknown key", "color blue", false, "recording.txt:10: unknown key 'color'"},
      {"broken escape", "channel a\\", false, "recording.txt:10: a value ends in a lone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    saveRecording(dir.path().string(), sampleRecording());
    const std::string manifest = dir.file("recording.txt");
    if (!c.manifestEdit.empty()) {
      std::string text = testing::readFileBytes(manifest);
      const std::size_t at = text.find("\nclock ") + 1;
      ASSERT_EQ(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'), 9);
      text.replace(at, text.find('\n', at) - at, c.manifestEdit);
      writeFileBytes(manifest, text);
    }
    if (c.removeAnswer) fs::remove(dir.path() / "sample" / "0001.html");
    try {
      loadRecording(dir.path().string());
      ADD_FAILURE() << "no error";
    } catch (const RecordingError& e) {
      // Only a substring is checked, so the message may carry more text, as the broken-escape
      // case's cut-off expectation relies on.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // A manifest with no usable content and a folder that does not exist must also fail with
  // RecordingError.
  TempDir empty;
  writeFileBytes(empty.file("recording.txt"), "hello\n");
  EXPECT_THROW(loadRecording(empty.path().string()), RecordingError);
  EXPECT_THROW(loadRecording(empty.file("nowhere")), RecordingError);
}

// Makes a one-hour program on channel number 1 at the given hour of 2026-12-14, with the text
// converted by sj. The two-line CRLF description must survive the trip through the text form.
TDataInfo program(const char* channel, int hour, const char* title) {
  TDataInfo r;
  r.Date = 46370;
  r.ChannelNo = 1;
  r.Channel = sj(channel);
  r.Start = static_cast<std::uint32_t>(wallSeconds(2026, 12, 14, hour, 0, 0));
  r.End = r.Start + 3600;
  r.Title = sj(title);
  r.Description = sj("一行目\r\n二行目");
  return r;
}

// Two of the programs share the 7:00 start, so the channel decides their order and puts さくら's C
// ahead of みらぼ's A. The text must also come out the same for any input order.
TEST(ProgramsText, IsOrderedByStartChannelAndTitleAndReadsBack) {
  const std::vector<TDataInfo> found = {program("さくら", 9, "B"), program("みらぼ", 7, "A"),
                                        program("さくら", 7, "C")};
  const std::string text = programsText(found);
  const std::vector<ProgramLine> back = parsePrograms(text);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].record, found[2]);
  EXPECT_EQ(back[1].record, found[1]);
  EXPECT_EQ(back[2].record, found[0]);
  EXPECT_EQ(programsText({found[1], found[0], found[2]}), text);
}

// Lines come in this order: replayed requests the recording lacks, recorded requests nothing
// matched, field changes per program, programs gone, new programs, and finally output lines
// removed (-) and added (+).
TEST(RunDiff, NamesEachProgramFieldAndRequestThatChanged) {
  RecordedRun recorded;
  recorded.result = "ended";
  recorded.output = "one\ntwo\nthree\n";
  TDataInfo changed = program("みらぼ", 7, "朝のニュース");
  recorded.programs = programsText({changed, program("みらぼ", 8, "消えた番組"),
                                    program("みらぼ", 9, "同じ")});
  net::Exchange e;
  e.method = "GET";
  e.url = "http://a/gone";
  recorded.exchanges = {e, e};
  recorded.exchanges[1].url = "http://a/kept";

  ReplayOutcome replay;
  replay.result = "ended";
  replay.output = "one\n2\nthree\n";
  TDataInfo now = changed;
  // A look-alike character replaces the long-vowel mark, so the titles differ.
  now.Title = sj("朝のニュ－ス");
  // Adding 600 seconds moves the end from 08:00 to 08:10, shown as 1797235200 -> 1797235800. The
  // program is still named by its recorded title.
  now.End += 600;
  replay.programs = programsText({now, program("みらぼ", 9, "同じ"), program("みらぼ", 10, "新番組")});
  replay.unmatched = {"POST http://a/extra q=1"};
  // There is one flag per recorded exchange. False for /gone yields "no longer made", while true
  // for /kept yields no line.
  replay.used = {false, true};

  const std::vector<std::string> lines = diffRun(recorded, replay);
  const std::vector<std::string> expected = {
      "request not in the recording: POST http://a/extra q=1",
      "request no longer made: GET http://a/gone",
      "program みらぼ 2026-12-14 07:00 \"朝のニュース\": end: \"2026-12-14 08:00 (1797235200)\" -> "
      "\"2026-12-14 08:10 (1797235800)\"",
      "program みらぼ 2026-12-14 07:00 \"朝のニュース\": title: \"朝のニュース\" -> \"朝のニュ－ス\"",
      "program no longer stored: みらぼ 2026-12-14 08:00 \"消えた番組\"",
      "new program: みらぼ 2026-12-14 10:00 \"新番組\"",
      "output: - two",
      "output: + 2",
  };
  EXPECT_EQ(lines, expected);

  // With programs, output and requests made equal, only the result line remains, with both values
  // quoted.
  replay.result = "error 不明な関数";
  replay.programs = recorded.programs;
  replay.output = recorded.output;
  replay.unmatched.clear();
  replay.used = {true, true};
  EXPECT_EQ(diffRun(recorded, replay),
            std::vector<std::string>{"result: \"ended\" -> \"error 不明な関数\""});
}

}  // namespace
}  // namespace mirabo::app
