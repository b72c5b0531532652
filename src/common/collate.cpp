#include "common/collate.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>

#include "common/encoding.h"

namespace mirabo {
namespace {

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

CollatorPtr openJa(UColAttributeValue strength) {
  UErrorCode err = U_ZERO_ERROR;
  CollatorPtr c(ucol_open("ja", &err));
  if (U_FAILURE(err)) throw std::runtime_error("no Japanese collator");
  ucol_setStrength(c.get(), strength);
  return c;
}

UCollator* collator(bool caseSensitive) {
  thread_local CollatorPtr tertiary = openJa(UCOL_TERTIARY);
  thread_local CollatorPtr secondary = openJa(UCOL_SECONDARY);
  return caseSensitive ? tertiary.get() : secondary.get();
}

int collate(std::string_view a, std::string_view b, bool caseSensitive) {
  std::u16string ua = sjisToUtf16(a), ub = sjisToUtf16(b);
  UCollationResult r =
      ucol_strcoll(collator(caseSensitive), reinterpret_cast<const UChar*>(ua.data()),
                   static_cast<int32_t>(ua.size()), reinterpret_cast<const UChar*>(ub.data()),
                   static_cast<int32_t>(ub.size()));
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::string sortKey(std::string_view sjis, bool caseSensitive) {
  std::u16string u = sjisToUtf16(sjis);
  UCollator* c = collator(caseSensitive);
  std::string key(u.size() * 4 + 16, '\0');
  auto run = [&] {
    return ucol_getSortKey(c, reinterpret_cast<const UChar*>(u.data()),
                           static_cast<int32_t>(u.size()),
                           reinterpret_cast<uint8_t*>(key.data()),
                           static_cast<int32_t>(key.size()));
  };
  int32_t n = run();
  if (n > static_cast<int32_t>(key.size())) {
    key.assign(static_cast<std::size_t>(n), '\0');
    n = run();
  }
  key.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));  // drop the terminating 0
  return key;
}

// Full case folding in UTF-16: what remains differs in more than case.
std::u16string folded(std::string_view sjis) {
  const std::u16string u = sjisToUtf16(sjis);
  std::u16string out(u.size() * 3 + 1, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                  reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()),
                                  U_FOLD_CASE_DEFAULT, &err);
  out.resize(U_SUCCESS(err) ? static_cast<std::size_t>(n) : 0);
  if (U_FAILURE(err)) out = u;
  return out;
}

// The folded text as bytes whose order is its code-unit order.
void appendBigEndian(std::string& key, const std::u16string& text) {
  for (char16_t c : text) {
    key.push_back(static_cast<char>(c >> 8));
    key.push_back(static_cast<char>(c & 0xFF));
  }
}

}  // namespace

int compareLocale(std::string_view a, std::string_view b) {
  int r = collate(a, b, true);
  if (r != 0) return r;
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

// The Japanese collator treats kana type and width as equal even at its
// finest levels; ignoring case must not ignore those too (a channel written
// in full-width letters is not its half-width namesake), so texts equal at
// secondary strength are told apart by their case-folded characters.
int compareLocaleNoCase(std::string_view a, std::string_view b) {
  const int r = collate(a, b, false);
  if (r != 0) return r;
  return compareFoldedCase(a, b);
}

int compareFoldedCase(std::string_view a, std::string_view b) {
  const std::u16string fa = folded(a), fb = folded(b);
  return fa < fb ? -1 : fa == fb ? 0 : 1;
}

std::string localeCollationKeyNoCase(std::string_view sjis) { return sortKey(sjis, false); }

std::string localeSortKey(std::string_view sjis) {
  std::string k = sortKey(sjis, true);
  k.push_back('\0');
  k.append(sjis);  // byte tie-break, as compareLocale does
  return k;
}

std::string localeSortKeyNoCase(std::string_view sjis) {
  std::string k = sortKey(sjis, false);
  k.push_back('\0');
  appendBigEndian(k, folded(sjis));
  return k;
}

}  // namespace mirabo
