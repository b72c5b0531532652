/*
 * Parses the XMLTV grabber's command line into GrabOptions and rejects anything it does not know
 * with std::invalid_argument. parseGrabArgs walks the arguments once. Action flags are looked up
 * in a fixed table, plain flags set booleans, and options with a value take the next argument
 * through a small lambda. Numbers are read with std::from_chars, which must consume the whole
 * text, so "3x" fails instead of being cut short. grabHelpText holds the usage printed for --help
 * and after a parse error.
 */
#include "cli/grab_args.h"

#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>

namespace mirabo::cli {
namespace {

// Accepts only a whole decimal integer from min up to 3660. A leading '+', trailing text, overflow
// (from_chars reports result_out_of_range) and values outside the range all throw. Example:
// ("--days", "7", 1) gives 7; "0" throws for --days but is accepted for --offset, whose min is 0.
int parseCount(const std::string& option, const std::string& s, int min) {
  int v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < min || v > 3660)
    throw std::invalid_argument(option + " needs a whole number from " + std::to_string(min) +
                                ", not '" + s + "'");
  return v;
}

// from_chars accepts forms such as "1.5" or "2e1". "inf" and "nan" also parse, but they fail
// isfinite and throw along with anything below 0 or above 86400.
double parseWait(const std::string& s) {
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v) || v < 0 ||
      v > 86400)
    throw std::invalid_argument("--wait needs a number of seconds from 0 up to 86400, not '" + s +
                                "'");
  return v;
}

const std::map<std::string, GrabAction>& actions() {
  // Built once on first use. "-h" and "--help" map to the same action, so giving both does not
  // count as combining actions.
  static const std::map<std::string, GrabAction> table = {
      {"--description", GrabAction::Description},
      {"--capabilities", GrabAction::Capabilities},
      {"--preferredmethod", GrabAction::PreferredMethod},
      {"--version", GrabAction::Version},
      {"--help", GrabAction::Help},
      {"-h", GrabAction::Help},
      {"--configure", GrabAction::Configure},
      {"--list-channels", GrabAction::ListChannels},
  };
  return table;
}

}  // namespace

GrabOptions parseGrabArgs(const std::vector<std::string>& args) {
  GrabOptions o;
  bool actionSeen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Throws when the option is the last argument. Otherwise it advances i, so the loop skips the
    // value it returns. A following option is still taken as the value, so "--output --quiet"
    // writes to a file named --quiet.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (auto it = actions().find(a); it != actions().end()) {
      // Repeating the same action is allowed; two different actions throw. Value options may also
      // repeat, and the last one wins.
      if (actionSeen && o.action != it->second)
        throw std::invalid_argument(a + " cannot be combined with another action");
      o.action = it->second;
      actionSeen = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--stored") {
      o.stored = true;
    } else if (a == "--output") {
      o.output = value();
    } else if (a == "--config-file") {
      o.configFile = value();
    } else if (a == "--days") {
      o.days = parseCount(a, value(), 1);
    } else if (a == "--offset") {
      o.offset = parseCount(a, value(), 0);
    } else if (a == "--wait") {
      o.waitSeconds = parseWait(value());
    } else {
      // An argument starting with '-' is reported as an unknown option, anything else as an
      // unexpected argument. An empty argument reads a[0] as the terminating '\0' and takes the
      // second message.
      throw std::invalid_argument(a[0] == '-' ? "unknown option " + a
                                              : "unexpected argument '" + a + "'");
    }
  }
  return o;
}

std::string grabHelpText() {
  return "usage: tv_grab_jp_mirabo [--config-file FILE] [--output FILE] [--days N]\n"
         "                         [--offset N] [--quiet] [--stored] [--wait SEC]\n"
         "       tv_grab_jp_mirabo --configure [--config-file FILE]\n"
         "       tv_grab_jp_mirabo --list-channels | --description | --capabilities |\n"
         "                         --preferredmethod | --version | --help\n\n"
         "XMLTV listings of Japanese television from Mirabo: runs the round of the\n"
         "home's scripts, then writes the programmes of the asked days (a day runs\n"
         "from 04:00 to 04:00 in the home's TIMEZONE) as XMLTV.\n"
         "  --config-file FILE  default ~/.xmltv/tv_grab_jp_mirabo.conf: home=DIR and\n"
         "                      channel=ID lines (no channel lines: every channel)\n"
         "  --configure         write the configuration (asks on a terminal; otherwise\n"
         "                      the home mirabo-cli would use and every channel)\n"
         "  --list-channels     the channels known to the home, as XMLTV\n"
         "  --days N            N days (default: every day stored)\n"
         "  --offset N          start N days from today (default 0)\n"
         "  --output FILE       write to FILE instead of standard output\n"
         "  --quiet             no progress on standard error\n"
         "  --stored            no round: the programs already stored\n"
         "  --wait SEC          wait up to SEC seconds for another writer to finish\n"
         "Exit codes: 0 done, 5 done with warnings (a script stored nothing, much\n"
         "less than last time, or lost channels), 1 to 4 as for mirabo-cli round,\n"
         "64 bad command line.\n";
}

}  // namespace mirabo::cli
