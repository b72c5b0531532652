#pragma once
// Token kinds of the script language and the lexer's fixed tables: the
// keywords, the two- and one-character operators and the special names.
// The kind numbers are grouped so the parser can test ranges of them.

#include <array>
#include <cstdint>
#include <string_view>

namespace mirabo::script {

enum Tok : std::uint8_t {
  tkEnd = 0,         // end of text, or a character that starts no token
  tkScript = 1,
  tkProcedure = 2,
  tkFunction = 3,
  tkType = 4,
  tkConst = 5,
  tkVar = 6,
  tkIdent = 7,       // plain identifier, %NAME%, and "$" + one of "_@!$*?^"
  tkNumber = 8,
  tkSingleStr = 9,   // '...'
  tkDoubleStr = 10,  // "..."
  tkParamRef = 11,   // $n, $#, $%
  tkArrayName = 12,  // identifier directly followed by "[", and "$["
  tkCallName = 13,   // identifier directly followed by "("
  tkBuiltin = 14,    // built-in name; the built-in number is set
  tkInteger = 15,
  tkString = 16,
  tkBoolean = 17,
  tkColon = 20,
  tkColon2 = 21,     // ::
  tkComma = 22,
  tkSemicolon = 23,
  tkLBrace = 24,
  tkRBrace = 25,
  tkLParen = 26,
  tkRParen = 27,
  tkLBracket = 28,
  tkRBracket = 29,
  tkDollar = 30,     // never produced: "$", "%" and the quotes have own rules
  tkPercent = 31,
  tkQuote = 32,
  tkDQuote = 33,
  tkPeriod = 34,
  tkRange = 35,      // ..
  tkAssign = 36,     // :=
  tkEq = 37,
  tkNe = 38,         // <> and !=
  tkGt = 39,
  tkLt = 40,
  tkGe = 41,
  tkLe = 42,
  tkPlus = 43,
  tkMinus = 44,
  tkStar = 45,
  tkSlash = 46,      // / and DIV
  tkMod = 47,
  tkAnd = 48,
  tkOr = 49,
  tkXor = 50,
  tkNot = 51,
  tkShl = 52,        // SHL and <<
  tkShr = 53,        // SHR and >>
  tkBegin = 54,
  tkEndKw = 55,
  tkIf = 56,
  tkThen = 57,
  tkElse = 58,
  tkElsif = 59,
  tkHalt = 60,
  tkInclude = 61,
  tkImport = 62,
  tkExit = 63,
  tkFor = 64,
  tkTo = 65,
  tkDownto = 66,
  tkStep = 67,
  tkForeach = 68,
  tkCase = 69,
  tkOf = 70,
  tkRepeat = 71,
  tkUntil = 72,
  tkWhile = 73,
  tkDo = 74,
  tkIn = 75,
  tkNext = 76,
  tkBreak = 77,
  tkReturn = 78,
};

struct TokenEntry {
  std::string_view text;
  Tok kind;
};

// Keywords, compared with the upper-cased identifier in this order.
inline constexpr std::array<TokenEntry, 42> kKeywords = {{
    {"AND", tkAnd},         {"BEGIN", tkBegin},     {"BOOLEAN", tkBoolean},
    {"BREAK", tkBreak},     {"CASE", tkCase},       {"CONST", tkConst},
    {"DIV", tkSlash},       {"DO", tkDo},           {"DOWNTO", tkDownto},
    {"ELSE", tkElse},       {"ELSIF", tkElsif},     {"END", tkEndKw},
    {"EXIT", tkExit},       {"FOREACH", tkForeach}, {"FOR", tkFor},
    {"FUNCTION", tkFunction}, {"HALT", tkHalt},     {"IF", tkIf},
    {"IMPORT", tkImport},   {"INCLUDE", tkInclude}, {"IN", tkIn},
    {"INTEGER", tkInteger}, {"MOD", tkMod},         {"NEXT", tkNext},
    {"NOT", tkNot},         {"OF", tkOf},           {"OR", tkOr},
    {"PROCEDURE", tkProcedure}, {"REPEAT", tkRepeat}, {"RETURN", tkReturn},
    {"SCRIPT", tkScript},   {"SHL", tkShl},         {"SHR", tkShr},
    {"STEP", tkStep},       {"STRING", tkString},   {"THEN", tkThen},
    {"TO", tkTo},           {"TYPE", tkType},       {"UNTIL", tkUntil},
    {"VAR", tkVar},         {"WHILE", tkWhile},     {"XOR", tkXor},
}};

// Two-character operators, tried in this order before any single character.
inline constexpr std::array<TokenEntry, 8> kTwoCharOps = {{
    {">=", tkGe}, {"<=", tkLe}, {"<>", tkNe}, {"<<", tkShl},
    {">>", tkShr}, {":=", tkAssign}, {"!=", tkNe}, {"..", tkRange},
}};

// Single characters and their kinds, in parallel. "$", "%" and the quotes
// are dispatched by rules of their own; ":" has its own rule for "::".
inline constexpr std::string_view kSingleChars = "=,+-*/;{}()[]:$%'\"<>.";
inline constexpr std::array<Tok, 21> kSingleKinds = {
    tkEq, tkComma, tkPlus, tkMinus, tkStar, tkSlash, tkSemicolon,
    tkLBrace, tkRBrace, tkLParen, tkRParen, tkLBracket, tkRBracket,
    tkColon, tkDollar, tkPercent, tkQuote, tkDQuote, tkLt, tkGt, tkPeriod};
static_assert(kSingleChars.size() == kSingleKinds.size());

// The template variables filled from outside, and the characters that may
// follow "$" to form a one-character system variable name.
inline constexpr std::array<std::string_view, 5> kSpecialNames = {
    "%CHANNEL%", "%LASTDATE%", "%ROUND%", "%SCRIPT%", "_@!$*?^"};

}  // namespace mirabo::script
