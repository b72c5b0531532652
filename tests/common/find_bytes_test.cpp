#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/find_bytes.h"

namespace mirabo {
namespace {

// Against string_view::find: hays of 0-80 bytes over three letters (many
// near-misses, matches at both ends, windows crossing the 16-byte blocks),
// needles of 0-20 bytes cut from the hay or made up, every start offset.
TEST(FindBytes, AgreesWithStringFind) {
  std::mt19937 rng(7);
  const auto text = [&](std::size_t n) {
    std::string s(n, ' ');
    for (char& c : s) c = "<a>"[rng() % 3];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string hay = text(rng() % 81);
    std::string needle;
    if (!hay.empty() && rng() % 2 == 0) {
      const std::size_t at = rng() % hay.size();
      needle = hay.substr(at, rng() % 21);
    } else {
      needle = text(rng() % 21);
    }
    const std::string_view h(hay);
    for (std::size_t from = 0; from <= hay.size() + 1; ++from)
      ASSERT_EQ(findBytes(h, needle, from), h.find(needle, from))
          << "hay '" << hay << "' needle '" << needle << "' from " << from;
  }
}

}  // namespace
}  // namespace mirabo
