#pragma once
// The lexer: turns one CP932 source text into tokens for the recursive-
// descent parser. It keeps the line counter and the current token's start,
// from which compile errors take their line and position.

#include <cstdint>
#include <string>
#include <string_view>

#include "script/compiler/tokens.h"

namespace mirabo::script {

class Lexer {
 public:
  // Points the lexer at `text` (which must outlive the lexing); the text
  // ends at its first NUL byte. Line counter 1, freeze flag cleared.
  void reset(std::string_view text);

  // Reads the next token: kind, text, built-in number, start and line.
  void next();

  Tok kind() const { return kind_; }
  const std::string& text() const { return text_; }
  std::uint8_t builtin() const { return builtin_; }
  std::int32_t tokenLine() const { return tokenLine_; }
  std::size_t tokenStart() const { return tokenStart_; }
  std::size_t readPos() const { return pos_; }
  std::string_view source() const { return src_; }

  std::int32_t line() const { return line_; }
  void setLine(std::int32_t line) { line_ = line; }
  void setTokenLine(std::int32_t line) { tokenLine_ = line; }
  void setReadPos(std::size_t pos) { pos_ = pos < src_.size() ? pos : src_.size(); }
  // While frozen, tokens keep the line of the token current at freezing
  // (errors inside an included file report the INCLUDE line).
  void setFrozen(bool frozen) { frozen_ = frozen; }

  // The lexer's whole position, saved and restored around an included file.
  struct State {
    std::string_view src;
    std::size_t pos, tokenStart;
    std::int32_t line;
  };
  State save() const { return {src_, pos_, tokenStart_, line_}; }
  void restore(const State& s);

  // Steps over TAB, CR, LF and space, counting LF.
  void skipWhite();

  // True when the text at the read position begins with `pattern`, each
  // byte equal or differing only in bit 0x20.
  bool startsWith(std::string_view pattern) const;

 private:
  unsigned char at(std::size_t i) const {
    return i < src_.size() ? static_cast<unsigned char>(src_[i]) : 0;
  }
  bool skipComment();
  void readIdentifier(std::string& out);
  void lexDollar();
  void lexPercent();
  void lexString(unsigned char quote);
  void lexWord();
  void lexDigits();

  std::string_view src_;
  std::size_t pos_ = 0;
  std::size_t tokenStart_ = 0;
  std::int32_t line_ = 1;
  std::int32_t tokenLine_ = 1;
  bool frozen_ = false;
  Tok kind_ = tkEnd;
  std::uint8_t builtin_ = 0;
  std::string text_;
};

// Character classes of the language.
constexpr bool isDigitChar(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool isIdentStart(unsigned char c) {
  return c == '@' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool isIdentChar(unsigned char c) { return isIdentStart(c) || isDigitChar(c); }

}  // namespace mirabo::script
