#include "script/runtime/text/digit_runs.h"

#include "common/sjis.h"
#include "script/runtime/vm/errors.h"

namespace mirabo::script {

std::string fullWidthDigitsToAscii(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); i = nextChar(text, i)) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (charLen(text, i) == 2) {
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) {
        out += static_cast<char>('0' + (trail - 0x4F));
      } else {
        out.append(text.substr(i, 2));
      }
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::int64_t> digitRuns(std::string_view text) {
  std::vector<std::int64_t> numbers;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      i = nextChar(text, i);
      continue;
    }
    const std::size_t start = i;
    std::uint64_t v = 0;
    bool tooLong = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      const auto d = static_cast<std::uint64_t>(text[i] - '0');
      if (v > (static_cast<std::uint64_t>(INT64_MAX) - d) / 10) tooLong = true;
      v = v * 10 + d;
    }
    if (tooLong) throwNotAnInteger(text.substr(start, i - start));
    numbers.push_back(static_cast<std::int64_t>(v));
  }
  return numbers;
}

std::string_view dropLeadingRuns(std::string_view tmpl, std::vector<std::int64_t>& numbers) {
  if (tmpl.empty() || tmpl[0] != '-') return tmpl;
  const std::size_t keep = tmpl.size() - 1;
  if (numbers.size() > keep) numbers.erase(numbers.begin(), numbers.end() - static_cast<std::ptrdiff_t>(keep));
  return tmpl.substr(1);
}

}  // namespace mirabo::script
