/*
 * Runs tv_grab_jp_mirabo, giving the XMLTV grabber actions on top of the same Session, round and
 * XMLTV export that mirabo-cli uses. runGrabber parses the arguments and answers the fixed
 * capability queries itself. It sends grab, --list-channels and --configure to their functions and
 * turns any exception into an exit code. grab requires the configuration file and opens the data
 * for writing unless --stored is given; the other two use a configuration only if one exists and
 * open the data read-only. The channel choice reaches the export through
 * XmltvOptions::wantsChannel, and the day window through from and until.
 */
#include "cli/grabber.h"

#include <filesystem>
#include <istream>
#include <ostream>
#include <set>

#include "app/core/xmltv.h"
#include "cli/grab_args.h"
#include "cli/grab_config.h"
#include "cli/session.h"
#include "cli/xmltv_output.h"
#include "common/atomic_file.h"
#include "common/datetime.h"
#include "common/encoding.h"

#ifndef MIRABO_VERSION
#define MIRABO_VERSION "0.0.0"
#endif

namespace mirabo::cli {
namespace {

// Swallows what --quiet silences.
class NullStream : public std::ostream {
 public:
  // A null buffer puts the stream in the badbit state, so every write to it is dropped.
  NullStream() : std::ostream(nullptr) {}
};

std::string configPath(const GrabOptions& o) {
  return o.configFile.empty() ? defaultGrabConfigPath() : o.configFile;
}

// The configuration when there is one (--list-channels and --configure
// work without).
GrabConfig configIfAny(const std::string& path) {
  std::error_code ec;
  // exists with an error_code returns false on error, so a location that cannot be examined counts
  // as no configuration. A file that exists but has a bad line still throws from readGrabConfig.
  return std::filesystem::exists(path, ec) ? readGrabConfig(path) : GrabConfig{};
}

SessionSetup setupFor(const std::optional<std::string>& home, bool writes, double waitSeconds) {
  SessionSetup setup;
  setup.home = home;
  setup.writes = writes;
  setup.waitSeconds = waitSeconds;
  setup.programName = kGrabberName;
  return setup;
}

// The start of the broadcast day `offset` days after today's (04:00 in the
// listings' zone).
std::uint32_t broadcastDayStart(int offset) {
  // Today's broadcast day is counted from kUnixEpochDay and shifted by offset, then turned into
  // seconds with kBroadcastDayStart added. Each step of offset moves the result exactly
  // kSecondsPerDay.
  const std::int64_t day =
      broadcastDay(nowLocalSeconds()) - static_cast<std::int64_t>(kUnixEpochDay) + offset;
  return static_cast<std::uint32_t>(day * kSecondsPerDay + kBroadcastDayStart);
}

app::XmltvOptions exportOptions(Session& s, std::ostream& err, const GrabConfig& config) {
  app::XmltvOptions options;
  options.version = MIRABO_VERSION;
  options.zone = &listingZone();
  // The lambda captures its own copy of config, so the filter stays valid after this function
  // returns the options.
  options.wantsChannel = [config](const std::string& id) { return config.wants(id); };
  options.channels = &s.channelMap(err);
  return options;
}

int grab(const GrabOptions& o, std::ostream& out, std::ostream& err, const std::string& exeDir) {
  // Unlike the other actions, a grab requires the configuration file; a missing one throws and
  // becomes kExitFailure in runGrabber.
  const GrabConfig config = readGrabConfig(configPath(o));
  NullStream silent;
  // With --quiet the session's progress and runRound's first stream are silenced. The round's
  // second stream, channelMap's messages and the closed-output message still go to err.
  std::ostream& progress = o.quiet ? silent : err;
  // With --stored no round runs, so the session does not ask for writing.
  Session s(setupFor(config.home, !o.stored, o.waitSeconds), progress, progress, exeDir);
  int code = kExitOk;
  if (o.stored) {
    s.engine->loadData();
  } else {
    // The round's code is kept, so a round that ended with kExitWarnings still writes the document
    // and exits with that code.
    code = runRound(s, progress, err);
    // No document from a failed round; one with warnings still has one.
    if (code != kExitOk && code != kExitWarnings) return code;
  }
  app::XmltvOptions options = exportOptions(s, err, config);
  options.from = broadcastDayStart(o.offset);
  // With days 0, until stays unset and every stored day from the offset on is exported. Example:
  // offset 1 and days 2 export from tomorrow's day start up to the start of the day three days
  // after today.
  if (o.days > 0) options.until = broadcastDayStart(o.offset + o.days);
  writeXmltvOutput(s.engine->store(), options, o.output, out);
  // Only standard output is checked here; when --output names a file, writing it is left to
  // writeXmltvOutput.
  if (o.output.empty() && !out) {
    err << kGrabberName << ": the output was closed early\n";
    return kExitFailure;
  }
  return code;
}

int listChannels(const GrabOptions& o, std::ostream& out, std::ostream& err,
                 const std::string& exeDir) {
  const GrabConfig config = configIfAny(configPath(o));
  NullStream silent;
  std::ostream& progress = o.quiet ? silent : err;
  Session s(setupFor(config.home, false, 0), progress, progress, exeDir);
  s.engine->loadData();
  // An empty GrabConfig wants every channel, so the listing uses the configuration only for its
  // home and lists all channels.
  app::XmltvOptions options = exportOptions(s, err, GrabConfig{});
  options.channelsOnly = true;
  writeXmltvOutput(s.engine->store(), options, o.output, out);
  return kExitOk;
}

// Asks on the terminal; an empty answer (or the end of input) takes `def`.
std::string ask(std::istream& in, std::ostream& err, const std::string& question,
                const std::string& def) {
  err << question << " [" << def << "] " << std::flush;
  std::string answer;
  // End of input also returns def, so a closed standard input accepts every default.
  if (!std::getline(in, answer) || answer.empty()) return def;
  return answer;
}

int configure(const GrabOptions& o, std::ostream& err, const std::string& exeDir,
              std::istream& in, bool interactive) {
  const std::string path = configPath(o);
  GrabConfig config = configIfAny(path);
  NullStream silent;
  // When interactive, --quiet is ignored and progress goes to err like the questions.
  std::ostream& progress = o.quiet && !interactive ? silent : err;
  // A configuration without home gets the home resolveHome picks with no home given, and that is
  // the default the question offers.
  if (!config.home) config.home = app::resolveHome(std::nullopt, exeDir).home;
  if (interactive) config.home = ask(in, err, "Mirabo home (settings, libs/, Log/)?", *config.home);
  Session s(setupFor(config.home, false, 0), progress, progress, exeDir);
  s.engine->loadData();
  // Both lists are rebuilt from the store's channels. Each default comes from the old choice, and
  // ids that are no longer in the store drop out of the file.
  const GrabConfig before = config;
  config.channels.clear();
  config.excluded.clear();
  app::XmltvOptions mapped;
  mapped.channels = &s.channelMap(err);
  for (const app::XmltvChannel& ch : app::storeChannels(s.engine->store(), mapped)) {
    bool include = before.wants(ch.id);
    if (interactive) {
      const std::string answer = ask(in, err, "Include " + ch.displayNames.front() + " (" +
                                                  ch.id + ")?", include ? "yes" : "no");
      // Only an answer starting with y or Y includes the channel; any other text excludes it. An
      // empty line never gets here, because ask returns the default for it.
      include = !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
    }
    (include ? config.channels : config.excluded).push_back(ch.id);
  }
  // A bare file name has an empty parent path, so "." is created instead.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                          ? std::filesystem::path(".")
                                          : std::filesystem::path(path).parent_path());
  writeFileAtomic(path, grabConfigText(config));
  progress << kGrabberName << ": wrote " << path << " (" << config.channels.size() << " of "
           << config.channels.size() + config.excluded.size() << " channels)\n";
  return kExitOk;
}

}  // namespace

bool invokedAsGrabber(const std::string& argv0) {
  // rfind at position 0 is a prefix test, so any file name that begins with kGrabberName counts as
  // the grabber, including one with a suffix.
  return std::filesystem::path(argv0).filename().string().rfind(kGrabberName, 0) == 0;
}

int runGrabber(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::string& exeDir, std::istream& in, bool interactive) {
  GrabOptions o;
  try {
    o = parseGrabArgs(args);
  } catch (const std::invalid_argument& e) {
    err << kGrabberName << ": " << e.what() << "\n" << grabHelpText();
    return kExitUsage;
  }
  try {
    switch (o.action) {
      // The fixed answers break out of the switch and exit with kExitOk.
      case GrabAction::Description: out << "Japan (Mirabo: the sites its scripts read)\n"; break;
      case GrabAction::Capabilities: out << "baseline\nmanualconfig\npreferredmethod\n"; break;
      case GrabAction::PreferredMethod: out << "allatonce\n"; break;
      case GrabAction::Version: out << kGrabberName << " (Mirabo " MIRABO_VERSION ")\n"; break;
      case GrabAction::Help: out << grabHelpText(); break;
      case GrabAction::Configure: return configure(o, err, exeDir, in, interactive);
      case GrabAction::ListChannels: return listChannels(o, out, err, exeDir);
      case GrabAction::Grab: return grab(o, out, err, exeDir);
    }
  } catch (const LockNotTaken& e) {
    err << kGrabberName << ": " << e.what() << "\n";
    return e.byUser ? kExitStopped : kExitFailure;
  } catch (const std::exception& e) {
    err << kGrabberName << ": " << e.what() << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace mirabo::cli
