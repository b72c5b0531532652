/*
 * Turns the source text into tokens, one per next() call: whitespace and comments are skipped, the
 * token's start and line are recorded, and two-character operators are tried before single
 * characters, digit runs and words. A word becomes a keyword, a built-in (with its number), a call
 * name, an array name or a plain identifier, depending on the table lookups and the character
 * after it. "$", "%" and quotes go to their own helpers, with %NAME% read through save/restore.
 * save and restore also let one text be lexed inside another and the outer one resume.
 */
#include "script/compiler/lexer.h"

#include <string>
#include <unordered_map>

#include "common/sjis.h"
#include "script/runtime/builtins/cmd_table.h"

namespace mirabo::script {

namespace {

// Keywords by upper-cased text (the first table entry wins).
const std::unordered_map<std::string_view, Tok>& keywordMap() {
  // The map is built once, on first use, and never freed; emplace keeps the first entry when two
  // entries share a text.
  static const auto* map = [] {
    auto* m = new std::unordered_map<std::string_view, Tok>();
    for (const auto& k : kKeywords) m->emplace(k.text, k.kind);
    return m;
  }();
  return *map;
}

}  // namespace

void Lexer::reset(std::string_view text) {
  const auto nul = text.find('\0');
  // Everything after the first NUL is cut off, so at() reports 0 at that point exactly as at the
  // real end.
  src_ = nul == std::string_view::npos ? text : text.substr(0, nul);
  pos_ = tokenStart_ = 0;
  line_ = tokenLine_ = 1;
  frozen_ = false;
  kind_ = tkEnd;
  builtin_ = 0;
  text_.clear();
}

// Only the position fields are restored; the current token's kind, text and tokenLine_ stay as
// they were.
void Lexer::restore(const State& s) {
  src_ = s.src;
  pos_ = s.pos;
  tokenStart_ = s.tokenStart;
  line_ = s.line;
}

void Lexer::skipWhite() {
  for (;;) {
    const unsigned char c = at(pos_);
    if (c != '\t' && c != '\r' && c != '\n' && c != ' ') return;
    if (c == '\n') ++line_;
    ++pos_;
  }
}

bool Lexer::startsWith(std::string_view pattern) const {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const unsigned char c = at(pos_ + i);
    const auto p = static_cast<unsigned char>(pattern[i]);
    // Reaching the end of the text (0) fails the match; otherwise a byte matches when it is equal
    // or differs only in bit 0x20, as upper and lower case ASCII letters do.
    if (c == 0 || (c != p && (c ^ 0x20) != p)) return false;
  }
  return true;
}

// Steps over one comment at the read position; false when there is none.
bool Lexer::skipComment() {
  const unsigned char c = at(pos_);
  // A line comment stops before the line break, so skipWhite still counts that LF.
  if (c == '#' || (c == '/' && at(pos_ + 1) == '/')) {
    while (pos_ < src_.size() && src_[pos_] != '\n' && src_[pos_] != '\r') ++pos_;
    return true;
  }
  if (c == '(' && at(pos_ + 1) == '*') {
    const auto close = src_.find("*)", pos_ + 2);
    // A "(*" without a closing "*)" runs to the end of the text; line breaks inside the comment
    // are still counted.
    const std::size_t end = close == std::string_view::npos ? src_.size() : close + 2;
    for (std::size_t i = pos_; i < end; ++i)
      if (src_[i] == '\n') ++line_;
    pos_ = end;
    return true;
  }
  return false;
}

void Lexer::next() {
  kind_ = tkEnd;
  text_.clear();
  builtin_ = 0;
  tokenStart_ = pos_;
  // Whitespace and comments are skipped alternately until neither is left, so several comments in
  // a row all disappear.
  do skipWhite();
  while (skipComment());
  tokenStart_ = pos_;
  if (!frozen_) tokenLine_ = line_;
  const unsigned char c = at(pos_);
  // At the end of the text the token stays tkEnd with empty text.
  if (c == 0) return;
  for (const auto& op : kTwoCharOps) {
    if (startsWith(op.text)) {
      kind_ = op.kind;
      text_ = op.text;
      pos_ += 2;
      return;
    }
  }
  const auto where = kSingleChars.find(static_cast<char>(c));
  if (where == std::string_view::npos) {
    if (isDigitChar(c)) return lexDigits();
    if (isIdentStart(c)) return lexWord();
    // An unknown character keeps the kind tkEnd but carries the character as its text.
    text_.assign(1, static_cast<char>(c));
    ++pos_;
    return;
  }
  switch (c) {
    case ':':
      if (at(pos_ + 1) == ':') {
        kind_ = tkColon2;
        text_ = "::";
        pos_ += 2;
      } else {
        kind_ = tkColon;
        text_ = ":";
        ++pos_;
      }
      return;
    case '$': return lexDollar();
    case '%': return lexPercent();
    case '\'':
    case '"': return lexString(c);
    default:
      kind_ = kSingleKinds[where];
      text_.assign(1, static_cast<char>(c));
      ++pos_;
      return;
  }
}

void Lexer::lexDigits() {
  kind_ = tkNumber;
  while (isDigitChar(at(pos_))) text_ += src_[pos_++];
}

void Lexer::readIdentifier(std::string& out) {
  while (isIdentChar(at(pos_))) {
    out += src_[pos_++];
    // A lead byte takes the next byte with it whether or not that byte is an identifier character,
    // so double-byte names stay whole.
    if (isLeadByte(static_cast<char>(out.back())) && pos_ < src_.size()) out += src_[pos_++];
  }
  // Whitespace after the word is skipped so lexWord sees the next real character, as in "f (x)".
  // Comments are not skipped here, which is why "(*" is tested separately.
  skipWhite();
}

void Lexer::lexWord() {
  readIdentifier(text_);
  const std::string upper = asciiUpper(text_);
  const auto& keywords = keywordMap();
  if (const auto k = keywords.find(upper); k != keywords.end()) {
    kind_ = k->second;
    return;
  }
  if (const auto n = builtinNumber(upper); n != 0) {
    kind_ = tkBuiltin;
    builtin_ = n;
    return;
  }
  // "(*" opens a comment, not an argument list.
  const unsigned char c = at(pos_);
  if (c == '(' && at(pos_ + 1) != '*')
    kind_ = tkCallName;
  else
    kind_ = c == '[' ? tkArrayName : tkIdent;
}

void Lexer::lexDollar() {
  // Example: $12 is a tkParamRef with text "12"; $# and $% are one-character parameter references;
  // "$[" is an array name. A character from kSpecialNames[4] becomes a one-character identifier,
  // and anything else leaves a lone "$" with kind tkEnd.
  const unsigned char c = at(pos_ + 1);
  if (isDigitChar(c)) {
    ++pos_;
    kind_ = tkParamRef;
    while (isDigitChar(at(pos_))) text_ += src_[pos_++];
  } else if (c == '#' || c == '%') {
    kind_ = tkParamRef;
    text_.assign(1, static_cast<char>(c));
    pos_ += 2;
  } else if (c == '[') {
    kind_ = tkArrayName;
    text_ = "$[";
    ++pos_;
  } else if (c != 0 && kSpecialNames[4].find(static_cast<char>(c)) != std::string_view::npos) {
    kind_ = tkIdent;
    text_.assign(1, static_cast<char>(c));
    pos_ += 2;
  } else {
    text_ = "$";
    ++pos_;
  }
}

void Lexer::lexPercent() {
  // %NAME% becomes one identifier that keeps its percent signs, the form SetTemplateVar writes.
  // Without the closing "%", the position is restored and only "%" is returned.
  if (isIdentStart(at(pos_ + 1))) {
    const auto saved = save();
    ++pos_;
    std::string name;
    readIdentifier(name);
    if (at(pos_) == '%') {
      kind_ = tkIdent;
      text_ = "%" + name + "%";
      ++pos_;
      return;
    }
    restore(saved);
  }
  text_ = "%";
  ++pos_;
}

// A doubled quote or a backslash before the quote puts one quote into the text, so 'it''s' gives
// it's. Double-byte characters are copied as pairs, so a trail byte never ends the string. An
// unterminated string ends at the end of the text.
void Lexer::lexString(unsigned char quote) {
  kind_ = quote == '\'' ? tkSingleStr : tkDoubleStr;
  const char q = static_cast<char>(quote);
  const char escape[2] = {'\\', q};
  ++pos_;
  for (;;) {
    const unsigned char c = at(pos_);
    if (c == 0) return;
    if (c == quote) {
      ++pos_;
      if (at(pos_) != quote) return;
      text_ += q;
      ++pos_;
    } else if (isLeadByte(c)) {
      text_ += src_[pos_++];
      if (pos_ < src_.size()) text_ += src_[pos_++];
    } else if (startsWith(std::string_view(escape, 2))) {
      text_ += q;
      pos_ += 2;
    } else {
      if (c == '\n') ++line_;
      text_ += static_cast<char>(c);
      ++pos_;
    }
  }
}

}  // namespace mirabo::script
