#pragma once
// The command word given on the command line or forwarded by a second
// copy of the program: SHOW, RUN, FOLDER, ALL, QUIT. A word matches when the
// text begins with it, letters compared without case; the first matching
// word in that order wins. An empty text means SHOW.

#include <string_view>

namespace mirabo::app {

enum class CommandWord { None, Show, Run, Folder, All, Quit };

CommandWord parseCommandWord(std::string_view text);

}  // namespace mirabo::app
