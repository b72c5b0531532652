#pragma once
// The command line of tv_grab_jp_mirabo, the XMLTV grabber: the options
// every XMLTV grabber takes, and --stored and --wait of Mirabo's own.

#include <string>
#include <vector>

namespace mirabo::cli {

enum class GrabAction {
  Grab, Description, Capabilities, PreferredMethod, Version, Help, Configure, ListChannels
};

struct GrabOptions {
  GrabAction action = GrabAction::Grab;
  bool quiet = false;
  bool stored = false;       // export the stored programs without a round
  std::string output;        // "" = standard output
  std::string configFile;    // "" = ~/.xmltv/tv_grab_jp_mirabo.conf
  int days = 0;              // 0: every stored day from the offset on
  int offset = 0;            // days from today (the broadcast day)
  double waitSeconds = 0;    // for the data folder's lock
};

// Throws std::invalid_argument with a message for the user.
GrabOptions parseGrabArgs(const std::vector<std::string>& args);

std::string grabHelpText();

}  // namespace mirabo::cli
