#include "app/core/command_word.h"

#include <array>
#include <utility>

namespace mirabo::app {
namespace {

constexpr std::array<std::pair<std::string_view, CommandWord>, 5> kWords = {{
    {"SHOW", CommandWord::Show},
    {"RUN", CommandWord::Run},
    {"FOLDER", CommandWord::Folder},
    {"ALL", CommandWord::All},
    {"QUIT", CommandWord::Quit},
}};

// Two bytes are equal when they differ at most in the 0x20 bit, as the
// words are compared on the running program's side.
bool beginsWith(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) | 0x20) != (static_cast<unsigned char>(word[i]) | 0x20))
      return false;
  return true;
}

}  // namespace

CommandWord parseCommandWord(std::string_view text) {
  if (text.empty()) return CommandWord::Show;
  for (const auto& [word, command] : kWords)
    if (beginsWith(text, word)) return command;
  return CommandWord::None;
}

}  // namespace mirabo::app
