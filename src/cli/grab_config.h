#pragma once
// The grabber's configuration file: "home=DIR" (the Mirabo home; none: the
// one mirabo-cli would use) and one "channel=ID" line a channel to include
// ("channel!ID" lines name channels left out; without any "channel=" line
// every channel is included). "#" starts a comment line. UTF-8.

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirabo::cli {

struct GrabConfig {
  std::optional<std::string> home;
  std::vector<std::string> channels;  // included ids, in the file's order
  std::vector<std::string> excluded;

  bool wants(const std::string& id) const;
};

// ~/.xmltv/tv_grab_jp_mirabo.conf ($HOME's).
std::string defaultGrabConfigPath();

// Throws std::runtime_error naming the file and line when it cannot be read
// or a line is not one of the forms above.
GrabConfig readGrabConfig(const std::string& path);
std::string grabConfigText(const GrabConfig& config);

}  // namespace mirabo::cli
