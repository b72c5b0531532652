// Page text conversion: how the encoding is decided and what comes out.

#include "net/page_convert.h"

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "common/jtext.h"

namespace mirabo::net {
namespace {

// The upper-case spelling of this declaration still decides EUC-JP in the first case, so the META
// declaration is matched without regard to case.
const std::string kEucMeta = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=EUC-JP\">";
const std::string kSjisMeta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">";

// Makes EUC-JP bytes from UTF-8 source text by going through Shift-JIS. The expected text of a
// case then comes from the same sj() call.
std::string euc(std::string_view utf8) { return convertFromSjis(sj(utf8), "EUC-JP"); }

// A page, its Content-Type header value (empty when there is none), the Shift-JIS text convertPage
// must return and the encoding that both convertPage and decidePageEncoding must report.
struct Case {
  const char* what;
  std::string page;
  std::string contentType;
  std::string expected;
  PageEncoding encoding;
};

// The cases show the order of precedence. A META declaration beats the header, and JIS escapes
// beat the Shift-JIS reading unless other escapes appear. Bytes valid as both EUC-JP and Shift-JIS
// stay Shift-JIS, and characters with no Shift-JIS form come out as '?'.
TEST(PageConvert, DecidesAndConverts) {
  // E1 A1 is a kanji in EUC-JP and also a valid Shift-JIS pair.
  const std::string ambiguous = "\xE1\xA1";
  const Case cases[] = {
      {"declared EUC-JP whatever the bytes", kEucMeta + ambiguous, "",
       kEucMeta + convertToSjis(ambiguous, "EUC-JP"), PageEncoding::EucJp},
      // "日" ends in FC, a Shift-JIS lead byte, here followed by ASCII.
      {"undeclared EUC-JP that is not Shift-JIS", euc("番組は今日!"), "", sj("番組は今日!"),
       PageEncoding::EucJp},
      {"undeclared EUC-JP that is also Shift-JIS stays", euc("今夜の番組表"), "", euc("今夜の番組表"),
       PageEncoding::ShiftJis},
      {"valid as EUC-JP and Shift-JIS stays", ambiguous, "", ambiguous, PageEncoding::ShiftJis},
      {"Shift-JIS stays", sj("番組表です"), "", sj("番組表です"), PageEncoding::ShiftJis},
      {"JIS escapes win over Shift-JIS text", sj("テレビ") + "\x1B$BHVAH\x1B(B!", "",
       sj("テレビ番組!"), PageEncoding::Jis},
      {"JIS X 0201 katakana escape", kSjisMeta + "\x1B(I\x31\x32\x1B(Bx", "", kSjisMeta + sj("ｱｲx"),
       PageEncoding::ShiftJis},
      {"other escapes rule JIS out", "\x1B(I\x31\x1B$BHV", "", "\x1B(I\x31\x1B$BHV", PageEncoding::ShiftJis},
      {"unknown escape is not JIS", "a\x1B[1mb", "", "a\x1B[1mb", PageEncoding::ShiftJis},
      {"ASCII unchanged", "<html>plain &amp; simple</html>\r\n", "", "<html>plain &amp; simple</html>\r\n",
       PageEncoding::ShiftJis},
      {"read up to NUL", std::string("abc\0\xE1\xA1", 6), "", "abc", PageEncoding::ShiftJis},
      {"UTF-8 undeclared", "番組〜表", "", sj("番組～表"), PageEncoding::Utf8},
      {"UTF-8 by header", "<p>é ¢ − — ‖</p>", "text/html; charset=utf-8", "<p>?" + sj(" ￠ － ― ∥</p>"),
       PageEncoding::Utf8},
      {"UTF-8 by http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">x",
       "", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">x", PageEncoding::Utf8},
      {"UTF-8 by HTML5 meta", "<meta charset=\"utf-8\">\xEF\xBC\x91\xF0\x9F\x98\x80", "",
       "<meta charset=\"utf-8\">" + sj("１") + "?", PageEncoding::Utf8},
      {"UTF-8 byte order mark dropped", "\xEF\xBB\xBF\xE7\x95\xAA", "", sj("番"), PageEncoding::Utf8},
      {"declared UTF-8 with broken bytes", "a\xFF\xE7\x95", "charset=utf-8", "a???", PageEncoding::Utf8},
      {"declared Shift-JIS beats the UTF-8 guess", kSjisMeta + "\xE7\x95\xAA", "",
       kSjisMeta + "\xE7\x95\xAA", PageEncoding::ShiftJis},
      {"declared Shift-JIS decodes JIS escapes", kSjisMeta + "\x1B$BHV\x1B(B", "", kSjisMeta + sj("番"),
       PageEncoding::ShiftJis},
      {"meta wins over header", kEucMeta + euc("番"), "text/html; charset=UTF-8", kEucMeta + sj("番"),
       PageEncoding::EucJp},
      {"EUC-JP half-width katakana", euc("ｶﾀｶﾅ日!"), "", sj("ｶﾀｶﾅ日!"), PageEncoding::EucJp},
      {"EUC-JP JIS X 0212 plane", kEucMeta + "\x8F\xA2\xB7\x8F\xB0\xA1", "", kEucMeta + sj("～") + "?",
       PageEncoding::EucJp},
      {"EUC-JP lone byte at the end", kEucMeta + "a\xC8", "", kEucMeta + "a?", PageEncoding::EucJp},
  };
  // Each case also asks decidePageEncoding on its own, so the decision without conversion must
  // match the one convertPage makes.
  for (const Case& c : cases) {
    const ConvertedPage got = convertPage(c.page, c.contentType);
    EXPECT_EQ(got.text, c.expected) << c.what;
    EXPECT_EQ(got.encoding, c.encoding) << c.what;
    EXPECT_EQ(decidePageEncoding(c.page, c.contentType), c.encoding) << c.what;
  }
}

// The first JIS bytes are below and at or above 0x5F, and both odd and even rows appear, so each
// half of the row arithmetic is used at least once.
TEST(PageConvert, JisPairArithmeticCoversBothRowHalves) {
  // Rows below and above 94 (j1 = 0x5F+) and odd/even rows, against ICU.
  for (const char* jis : {"\x21\x21", "\x30\x7E", "\x4F\x21", "\x5E\x60", "\x5F\x21", "\x74\x26"}) {
    // ESC $ B switches to JIS X 0208 and ESC ( B back to ASCII, so each page holds exactly one
    // two-byte character.
    const std::string page = std::string("\x1B$B") + jis + "\x1B(B";
    // Setting the top bit of both JIS bytes gives the EUC-JP pair; for example 0x30 0x7E becomes
    // 0xB0 0xFE. That pair's Shift-JIS form, from the EUC-JP route, is the expected text.
    const std::string eucBytes = {static_cast<char>(jis[0] | 0x80), static_cast<char>(jis[1] | 0x80)};
    EXPECT_EQ(convertPage(page).text, convertToSjis(eucBytes, "EUC-JP")) << jis;
  }
}

}  // namespace
}  // namespace mirabo::net
