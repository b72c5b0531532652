#pragma once
// tv_grab_jp_mirabo: Mirabo as an XMLTV grabber. mirabo-cli becomes it when
// it is started under that name (the installed link); the work is done by
// the same session, round and export as mirabo-cli's.

#include <iosfwd>
#include <string>
#include <vector>

namespace mirabo::cli {

inline constexpr const char* kGrabberName = "tv_grab_jp_mirabo";

// True when argv[0] names the grabber.
bool invokedAsGrabber(const std::string& argv0);

// Runs one grabber command line (without the program name). `in` answers
// --configure's questions when `interactive` (standard input is a terminal).
int runGrabber(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::string& exeDir, std::istream& in, bool interactive);

}  // namespace mirabo::cli
