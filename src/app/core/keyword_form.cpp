/*
 * Converts between keyword entries and the dialog's fields, and proposes a keyword from a title.
 * On the way into a TKeyword the two memos become comma text, and on the way out they are split
 * back into lines. proposeKeyword scans the title one character at a time before splitting it at
 * '#'.
 */
#include "app/core/keyword_form.h"

#include "common/commatext.h"
#include "common/jtext.h"
#include "common/sjis.h"

namespace mirabo::app {
namespace {

// The memo's lines as one comma text, each trimmed; blank lines dropped.
std::string commaTextOfLines(const std::vector<std::string>& lines) {
  std::vector<std::string> items;
  for (const std::string& line : lines)
    if (std::string_view t = trimBlanks(line); !t.empty()) items.emplace_back(t);
  // No items give an empty string rather than the comma text of an empty list.
  return items.empty() ? std::string() : toCommaText(items);
}

std::vector<std::string> linesOfCommaText(const std::string& text) {
  return fromCommaText(trimBlanks(text));
}

}  // namespace

KeywordProposal proposeKeyword(const std::string& title) {
  static const std::string kWideSharp = sj("＃");
  std::string s;
  for (std::size_t i = 0; i < title.size();) {
    // Matching only at character starts (stepping by charLen) keeps the two-byte ＃ from matching
    // across two characters. For example, "ドラマ＃3＃4" gives the keyword "ドラマ" and the numbers "3"
    // and "4".
    if (title.compare(i, kWideSharp.size(), kWideSharp) == 0) {
      s += '#';
      i += kWideSharp.size();
    } else {
      const std::size_t n = charLen(title, i);
      s.append(title, i, n);
      i += n;
    }
  }
  KeywordProposal p;
  const std::size_t sharp = s.find('#');
  if (sharp == std::string::npos) {
    p.keyword = title;
    return p;
  }
  p.keyword = std::string(trimBlanks(std::string_view(s).substr(0, sharp)));
  std::string rest = s.substr(sharp + 1);
  for (char& ch : rest)
    if (ch == '#') ch = ',';
  p.numbers = fromCommaText(rest);
  return p;
}

TKeyword entryFromFields(const KeywordFields& f) {
  TKeyword e;
  e.Target = f.target;
  e.Recording = f.recording;
  e.Keyword = f.keyword;
  e.Excludes = commaTextOfLines(f.excludeLines);
  e.Numbers = commaTextOfLines(f.numberLines);
  return e;
}

KeywordFields fieldsFromEntry(const TKeyword& e) {
  KeywordFields f;
  f.target = e.Target;
  f.recording = e.Recording;
  f.keyword = e.Keyword;
  f.excludeLines = linesOfCommaText(e.Excludes);
  f.numberLines = linesOfCommaText(e.Numbers);
  return f;
}

std::string keywordColumnText(const TKeyword& e, int column) {
  switch (column) {
    case 0: return e.Keyword;
    case 1: return targetName(e.Target);
    case 2: return e.Excludes;
    // A recording entry shows ◆; any other shows nothing.
    case 3: return e.Recording ? sj("◆") : std::string();
    case 4: return e.Numbers;
    default: return {};
  }
}

}  // namespace mirabo::app
