#pragma once
// Numbers read out of listing text by URLNUM and DATEFORMAT: full-width
// digits count as digits, every run of digits is one number, and a
// template beginning with "-" keeps only the last numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirabo::script {

// Full-width digits (0x824F-0x8258) as ASCII digits; all else unchanged.
std::string fullWidthDigitsToAscii(std::string_view text);

// Every run of digits, ASCII or full-width, as a number, in order: the
// runs of digitRuns(fullWidthDigitsToAscii(text)) read straight from the
// text. A run too long for 64 bits fails with the conversion error.
std::vector<std::int64_t> digitRuns(std::string_view text);
// The same into `numbers` (cleared first), which keeps its storage: a
// caller reading many dates allocates nothing.
void digitRunsInto(std::string_view text, std::vector<std::int64_t>& numbers);

// A template beginning with "-": drops numbers from the front until at most
// (template length - 1) remain, and returns the template without the "-".
// Any other template is returned unchanged.
std::string_view dropLeadingRuns(std::string_view tmpl, std::vector<std::int64_t>& numbers);

}  // namespace mirabo::script
