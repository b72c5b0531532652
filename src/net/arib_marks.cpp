/*
 * Builds, once, a table from each code point in the mark range to its CP932 text, and answers
 * lookups from it. Each kMarkRuns entry covers consecutive marks as space-separated texts sharing
 * one bracket pair. makeTable expands every run into successive slots, wraps each piece in the
 * run's brackets and converts it from UTF-8. aribMarkText checks the range and then indexes the
 * static table. Code points in the range that no run reaches keep an empty text.
 */
#include "net/arib_marks.h"

#include <array>
#include <string>

#include "common/encoding.h"

namespace mirabo::net {
namespace {

// One slot per code point from kFirstAribMark to kLastAribMark inclusive, which is 0x200 slots.
constexpr std::size_t kCount = kLastAribMark - kFirstAribMark + 1;

// Runs of marks: the first code point, the texts of the run in order
// (separated by spaces), and the brackets they take.
struct MarkRun {
  char32_t first;
  const char* texts;
  const char* open;
  const char* close;
};

constexpr const char* kLetters = "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z";

constexpr MarkRun kMarkRuns[] = {
    {0x1F100, "0.", "", ""},
    {0x1F101, "0, 1, 2, 3, 4, 5, 6, 7, 8, 9,", "", ""},
    {0x1F110, kLetters, "(", ")"},                       // parenthesized
    {0x1F12A, "S", "〔", "〕"},
    {0x1F12B, "C R CD WZ", "(", ")"},                    // circled
    {0x1F130, kLetters, "[", "]"},                       // squared
    {0x1F14A, "HV MV SD SS PPV WC", "[", "]"},
    {0x1F150, kLetters, "(", ")"},                       // negative circled
    {0x1F16A, "MC MD MR", "", ""},                       // raised signs
    {0x1F170, kLetters, "[", "]"},                       // negative squared
    {0x1F18A, "P IC PA SA AB WC DJ CL COOL FREE ID NEW NG OK SOS UP! VS 3D 2ndScr 2K 4K 8K "
              "5.1 7.1 22.2 60P 120P d HC HDR Hi-Res Lossless SHV UHD VOD",
     "[", "]"},
    {0x1F200, "ほか ココ サ", "[", "]"},
    {0x1F210, "手 字 双 デ 二 多 解 天 交 映 無 料 前 後 再 新 初 終 生 販 声 吹 演 投 捕 一 三 遊 "
              "左 中 右 指 走 打 禁 空 合 満 有 月 申 割 営 配",
     "[", "]"},
    {0x1F240, "本 三 二 安 点 打 盗 勝 敗", "〔", "〕"},
    {0x1F250, "得 可", "(", ")"},
};

std::array<std::string, kCount> makeTable() {
  std::array<std::string, kCount> table;
  for (const MarkRun& run : kMarkRuns) {
    const std::string_view texts = run.texts;
    char32_t cp = run.first;
    std::size_t start = 0;
    // Pieces run up to each space and then to the end. For {0x1F12B, "C R CD WZ", "(", ")"}, slots
    // 0x2B to 0x2E get "(C)", "(R)", "(CD)" and "(WZ)". After the last piece, start passes the
    // size and the loop ends.
    while (start <= texts.size()) {
      std::size_t end = texts.find(' ', start);
      if (end == std::string_view::npos) end = texts.size();
      table[cp++ - kFirstAribMark] =
          utf8ToSjis(std::string(run.open) + std::string(texts.substr(start, end - start)) +
                     run.close);
      // Runs are written in list order, so a later run that reaches a slot overwrites what an
      // earlier run put there.
      start = end + 1;
    }
  }
  return table;
}

}  // namespace

std::string_view aribMarkText(char32_t cp) {
  if (cp < kFirstAribMark || cp > kLastAribMark) return {};
  // A function-local static: the language runs its initialisation once, even with concurrent first
  // calls. The returned views point into it for the rest of the program.
  static const std::array<std::string, kCount> table = makeTable();
  return table[cp - kFirstAribMark];
}

}  // namespace mirabo::net
