#pragma once
// TIMEZONE in mirabo.ini: the IANA zone the listings' times are in (default
// Asia/Tokyo). Kept beside the settings record rather than in it, as the
// desktop program's settings dialogs do not show it.

#include <string>
#include <vector>

namespace mirabo::app {

// The zone named by TIMEZONE in the settings file `iniFile`; an unknown name
// gives the default and a note in `problems` (English, for the user).
std::string readZoneSetting(const std::string& iniFile, std::vector<std::string>* problems);

}  // namespace mirabo::app
