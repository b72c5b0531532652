#pragma once
// "The locale's" string order for CP932 text: ICU's Japanese ("ja")
// collator. The case-sensitive order compares at tertiary strength and
// breaks remaining ties by the bytes, so only identical texts are equal;
// the case-insensitive order compares at secondary strength and breaks
// ties by the case-folded characters, so texts are equal only when they
// differ in letter case alone (not in width or kana type).

#include <string>
#include <string_view>

namespace mirabo {

// <0, 0 or >0.
int compareLocale(std::string_view a, std::string_view b);
int compareLocaleNoCase(std::string_view a, std::string_view b);

// Byte keys whose plain byte order equals the orders above (for sorting
// many texts without converting each one again per comparison).
std::string localeSortKey(std::string_view sjis);
std::string localeSortKeyNoCase(std::string_view sjis);

// The two halves of localeSortKeyNoCase, for sorting very many texts in
// little memory: the collator's key alone (about the text's size), and the
// comparison of the case-folded characters that decides between texts
// whose collator keys are equal.
std::string localeCollationKeyNoCase(std::string_view sjis);
int compareFoldedCase(std::string_view a, std::string_view b);

}  // namespace mirabo
