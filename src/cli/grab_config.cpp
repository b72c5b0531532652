/*
 * Reads and writes the grabber's configuration, made of home=DIR, channel=ID and channel!ID lines.
 * readGrabConfig trims each line, skips blank and # lines, and splits at the first '=' or '!'. Any
 * other form throws with the file name and line number. grabConfigText writes the same forms back,
 * so its output reads back to the same home and lists. wants decides by the include list when it
 * has entries, and otherwise by the exclude list.
 */
#include "cli/grab_config.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mirabo::cli {
namespace {

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  // Only spaces, tabs and carriage returns are trimmed, so CRLF files read the same as LF ones.
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

bool GrabConfig::wants(const std::string& id) const {
  // With no channel= lines, every id not named by a channel! line is wanted. Once any channel=
  // line exists, channel! lines are ignored and only the listed ids are wanted.
  if (channels.empty()) return std::find(excluded.begin(), excluded.end(), id) == excluded.end();
  return std::find(channels.begin(), channels.end(), id) != channels.end();
}

std::string defaultGrabConfigPath() {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME falls back to the current folder, giving
  // ./.xmltv/tv_grab_jp_mirabo.conf.
  return std::string(home && *home ? home : ".") + "/.xmltv/tv_grab_jp_mirabo.conf";
}

GrabConfig readGrabConfig(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read the configuration file " + path +
                             "; run tv_grab_jp_mirabo --configure");
  GrabConfig c;
  std::string raw;
  for (int n = 1; std::getline(in, raw); ++n) {
    const std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find_first_of("=!");
    // '=' includes and '!' excludes. A line with neither makes eq npos: the whole line becomes the
    // key, the value is empty, and the line is rejected.
    const bool included = eq != std::string::npos && line[eq] == '=';
    const std::string key = trimmed(line.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : trimmed(line.substr(eq + 1));
    // A repeated home line replaces the earlier one. home!DIR and empty values fall through to the
    // error, and "channel=a=b" keeps "a=b" as the id.
    if (!value.empty() && key == "home" && included) {
      c.home = value;
    } else if (!value.empty() && key == "channel") {
      (included ? c.channels : c.excluded).push_back(value);
    } else {
      throw std::runtime_error(path + " line " + std::to_string(n) +
                               ": not home=DIR, channel=ID or channel!ID: " + line);
    }
  }
  return c;
}

std::string grabConfigText(const GrabConfig& c) {
  std::ostringstream out;
  out << "# tv_grab_jp_mirabo: the Mirabo home, and the channels to include\n"
         "# (channel=ID to include, channel!ID to leave out).\n";
  // Included channels are written before excluded ones, each list in its own order.
  if (c.home) out << "home=" << *c.home << "\n";
  for (const std::string& id : c.channels) out << "channel=" << id << "\n";
  for (const std::string& id : c.excluded) out << "channel!" << id << "\n";
  return out.str();
}

}  // namespace mirabo::cli
