/*
 * Reads numbers out of Shift-JIS listing text, treating full-width digits like ASCII ones.
 * Scanning always advances by whole characters, so the trail byte of a two-byte character is never
 * taken for a digit. Each run of digits becomes one 64-bit number, and a run that overflows fails
 * with the conversion error. dropLeadingRuns then lets a "-" template keep only the last numbers.
 */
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
      // Lead byte 0x82 with trail bytes 0x4F to 0x58 gives the digits 0 to 9 in order.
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

namespace {

// The digit the character at i stands for (ASCII or full-width), or -1.
int digitAt(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b >= '0' && b <= '9') return b - '0';
  // Requiring a two-byte character keeps a lone 0x82 at the end of the text from being read past.
  if (b == 0x82 && charLen(text, i) == 2) {
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (trail >= 0x4F && trail <= 0x58) return trail - 0x4F;
  }
  return -1;
}

}  // namespace

std::vector<std::int64_t> digitRuns(std::string_view text) {
  std::vector<std::int64_t> numbers;
  numbers.reserve(8);
  digitRunsInto(text, numbers);
  return numbers;
}

void digitRunsInto(std::string_view text, std::vector<std::int64_t>& numbers) {
  numbers.clear();
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    int d = digitAt(text, i);
    if (d < 0) {
      i = nextChar(text, i);
      continue;
    }
    const std::size_t start = i;
    std::uint64_t v = 0;
    bool tooLong = false;
    for (int count = 1;; ++count) {
      // Eighteen digits always fit; each one past them is checked.
      if (count > 18 && v > (static_cast<std::uint64_t>(INT64_MAX) - static_cast<std::uint64_t>(d)) / 10)
        tooLong = true;
      v = v * 10 + static_cast<std::uint64_t>(d);
      // digitAt accepts only ASCII digits and 0x82-lead characters, so this lead-byte test is
      // enough to step over the current digit.
      i += text[i] == '\x82' ? 2 : 1;  // a full-width digit takes two bytes
      if (i >= n || (d = digitAt(text, i)) < 0) break;
    }
    // The error shows the run with ASCII digits.
    if (tooLong) throwNotAnInteger(fullWidthDigitsToAscii(text.substr(start, i - start)));
    numbers.push_back(static_cast<std::int64_t>(v));
  }
}

std::string_view dropLeadingRuns(std::string_view tmpl, std::vector<std::int64_t>& numbers) {
  if (tmpl.empty() || tmpl[0] != '-') return tmpl;
  const std::size_t keep = tmpl.size() - 1;
  // For example, "-hn" with numbers 2006, 12, 5, 21, 0 keeps 21 and 0.
  if (numbers.size() > keep) numbers.erase(numbers.begin(), numbers.end() - static_cast<std::ptrdiff_t>(keep));
  return tmpl.substr(1);
}

}  // namespace mirabo::script
