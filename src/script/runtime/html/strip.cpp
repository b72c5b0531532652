/*
 * Turns HTML into plain text with CR LF line breaks. Stripper takes HtmlScanner tokens in order.
 * Text is gathered in pending_ with blanks collapsed, and each tag is looked up in TTagActions,
 * whose action may flush pending_ into out_, add breaks, marks or list prefixes, or switch the
 * skipping and preformatted modes. Comments produce nothing. The finished text then goes through
 * tidyStrippedText, which drops blanks before breaks, keeps at most two breaks in a row and trims
 * the ends.
 */
#include "script/runtime/html/strip.h"

#include <vector>

#include "common/jtext.h"
#include "common/sjis.h"
#include "script/runtime/html/char_refs.h"
#include "script/runtime/html/html_scan.h"
#include "script/runtime/html/tag_attrs.h"

namespace mirabo::script {

namespace {
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kIdeographicSpace = "\x81\x40";

const std::string& bulletPrefix() {
  static const std::string bullet = sj("・ ");
  return bullet;
}

class Stripper {
 public:
  Stripper(const TTagActions& tags, std::uint16_t mode, StopPoll poll)
      : tags_(tags), mode_(mode), poll_(poll) {}

  std::string run(std::string_view html) {
    HtmlScanner scan(html);
    for (HtmlToken t = scan.next(); t != HtmlToken::End; t = scan.next()) {
      // The poll is ticked with the token's length plus one, so even an empty token counts.
      poll_.tick(static_cast<std::uint32_t>(scan.token().size()) + 1);
      if (t == HtmlToken::Text) {
        text(scan.token());
      } else if (t == HtmlToken::Tag) {
        // Any tag ends the leading-break skip, so only text right after the PRE tag loses its
        // first CR and LF.
        preStart_ = false;
        tag(scan.token());
      }
    }
    flush();
    return tidyStrippedText(out_, poll_);
  }

 private:
  void text(std::string_view s);
  void preText(std::string_view s);
  void tag(std::string_view tagText);
  void act(std::uint8_t action, bool closing, std::string_view tagText);
  void mark(bool closing, std::string_view tagText, std::string_view attribute);

  void flush() {
    if (pending_.empty()) return;
    decodeCharRefs(pending_);
    out_ += trimBlanks(pending_);
    pending_.clear();
  }
  void endLine() {
    flush();
    out_ += kLineBreak;
  }
  // A new line unless the output already stands at the start of one.
  void startLine() {
    flush();
    if (!out_.empty() && !out_.ends_with(kLineBreak)) out_ += kLineBreak;
  }
  void breakUnlessInTable(std::uint16_t bit) {
    if (tableDepth_ > 0 && (mode_ & bit)) return;
    endLine();
  }

  const TTagActions& tags_;
  std::uint16_t mode_;
  StopPoll poll_;
  std::string out_, pending_;
  bool skipping_ = false;
  bool pre_ = false;
  bool preStart_ = false, preSkippedCR_ = false, preSkippedLF_ = false;
  int tableDepth_ = 0;
  std::vector<int> counters_;  // one per open numbered list
};

void Stripper::text(std::string_view s) {
  if (skipping_) return;
  if (pre_) {
    preText(s);
    return;
  }
  std::size_t i = 0;
  while (i < s.size()) {
    // Copy a run of visible bytes in one go.
    std::size_t j = i;
    while (j < s.size() && static_cast<unsigned char>(s[j]) > 0x20 && s[j] != '>') ++j;
    pending_.append(s.data() + i, j - i);
    if (j == s.size()) break;
    if (s[j] == '>') {
      pending_.clear();
    } else if (s[j] == ' ' && !pending_.empty() && pending_.back() != ' ') {
      pending_ += ' ';
    }
    i = j + 1;
  }
}

void Stripper::preText(std::string_view s) {
  std::size_t i = 0;
  // At most one CR and one LF, in either order, are skipped at the start of preformatted text;
  // every other byte is kept as it is.
  for (; preStart_ && i < s.size(); ++i) {
    if (s[i] == '\r' && !preSkippedCR_) {
      preSkippedCR_ = true;
    } else if (s[i] == '\n' && !preSkippedLF_) {
      preSkippedLF_ = true;
    } else {
      preStart_ = false;
      break;
    }
  }
  for (; i < s.size(); ++i) {
    if (s[i] == '>')
      pending_.clear();
    else
      pending_ += s[i];
  }
}

void Stripper::tag(std::string_view tagText) {
  const bool closing = isClosingTag(tagText);
  const std::string name = tagNameUpper(tagText);
  const std::uint16_t word = tags_.word(name);
  // The high byte is the action for an opening tag and the low byte the action for a closing one:
  // word 0x0302 gives 3 when opening and 2 when closing.
  const std::uint8_t action = closing ? (word & 0xFF) : (word >> 8);
  if (skipping_) {
    // Inside a skipped element only the end of the skipping counts.
    if (closing && action == kTagSkip) skipping_ = false;
    return;
  }
  act(action, closing, tagText);
}

void Stripper::mark(bool closing, std::string_view tagText, std::string_view attribute) {
  if (closing) {
    pending_ += '@';
    return;
  }
  const std::string v = attributeValue(tagText, attribute);
  // An opening tag without the attribute adds nothing, but its closing tag still adds "@".
  if (!v.empty()) pending_ += "~" + v + "'";
}

void Stripper::act(std::uint8_t action, bool closing, std::string_view tagText) {
  switch (action) {
    case kTagSkip: skipping_ = !closing; break;
    case kTagDiscard: out_.clear(); pending_.clear(); break;
    case kTagEndLine: endLine(); break;
    case kTagComma: pending_ += ','; break;
    case kTagBlank: pending_ += ' '; break;
    case kTagBreak: breakUnlessInTable(kStripNoTableBreaks); break;
    case kTagRule: breakUnlessInTable(kStripNoTableRules); break;
    case kTagCellEnd:
      // The separator goes into out_ after the flush, so the trimming of pending_ cannot remove
      // it.
      flush();
      out_ += (mode_ & kStripCommaCells) ? ',' : ' ';
      break;
    case kTagColor: mark(closing, tagText, "COLOR"); break;
    case kTagClass: mark(closing, tagText, "CLASS"); break;
    case kTagBold: pending_ += closing ? "@" : "bold'"; break;
    case kTagItalic: pending_ += closing ? "@" : "italic'"; break;
    case kTagPre:
      pre_ = !closing;
      preStart_ = pre_;
      preSkippedCR_ = preSkippedLF_ = false;
      break;
    case kTagListItem:
      if (closing) {
        endLine();
      } else {
        startLine();
        // startLine has just flushed, so pending_ is empty here. The innermost numbered list
        // counts up, so two items give "1. " and "2. ".
        pending_ = counters_.empty() ? bulletPrefix() : std::to_string(counters_.back()++) + ". ";
      }
      break;
    case kTagNumbered:
      if (closing) {
        if (!counters_.empty()) counters_.pop_back();
      } else {
        endLine();
        counters_.push_back(1);
      }
      break;
    case kTagTable:
      if (!closing) {
        // Only the outermost table breaks the line when it opens and when it closes; a closing tag
        // with no open table is ignored.
        if (tableDepth_++ == 0) endLine();
      } else if (tableDepth_ > 0 && --tableDepth_ == 0) {
        endLine();
      }
      break;
    default: break;  // kTagNothing, kTagBulleted and unknown codes
  }
}

// Removes blanks and ideographic spaces that stand right before a line
// break, walking whole characters so a trail byte never looks like a blank.
std::string dropBlanksBeforeBreaks(std::string_view s, StopPoll& poll) {
  std::string out;
  out.reserve(s.size());
  std::size_t blanksFrom = std::string::npos;  // where the current run of blanks began in out
  for (std::size_t i = 0; i < s.size();) {
    poll.tick();
    if (s.compare(i, 2, kLineBreak) == 0) {
      // Only CR LF counts as a break here, so blanks before a lone LF stay; "ab  \r\n" becomes
      // "ab\r\n".
      if (blanksFrom != std::string::npos) out.resize(blanksFrom);
      blanksFrom = std::string::npos;
      out += kLineBreak;
      i += 2;
      continue;
    }
    const std::size_t len = charLen(s, i);
    const bool blank = s[i] == ' ' || s.compare(i, len, kIdeographicSpace) == 0;
    if (!blank)
      blanksFrom = std::string::npos;
    else if (blanksFrom == std::string::npos)
      blanksFrom = out.size();
    out.append(s.data() + i, len);
    i += len;
  }
  return out;
}

std::string collapseBreakRuns(std::string_view s, StopPoll& poll) {
  std::string out;
  out.reserve(s.size());
  int run = 0;
  for (std::size_t i = 0; i < s.size();) {
    poll.tick();
    if (s.compare(i, 2, kLineBreak) == 0) {
      // Keeping two breaks of each run leaves at most one empty line, so four breaks in a row
      // become two.
      if (++run <= 2) out += kLineBreak;
      i += 2;
    } else {
      run = 0;
      out += s[i++];
    }
  }
  return out;
}
}  // namespace

std::string tidyStrippedText(std::string_view text, StopPoll poll) {
  // Blanks are dropped before runs are collapsed, so lines holding only blanks join the run:
  // "a\r\n \r\n\r\n\r\nb" ends as "a\r\n\r\nb", where the other order would leave three breaks.
  return std::string(trimBlanks(collapseBreakRuns(dropBlanksBeforeBreaks(text, poll), poll)));
}

std::string stripHtml(std::string_view html, const TTagActions& tags, std::uint16_t mode,
                      StopPoll poll) {
  return Stripper(tags, mode, poll).run(html);
}

}  // namespace mirabo::script
