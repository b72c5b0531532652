/*
 * Turns the command-line words into an Options value and builds the help texts. parseArgs reads
 * the words once. "--help" or "-h" anywhere asks for help, and "--" words are options handled by
 * parseOption. The first other word is the command name and the rest are positional. Afterwards
 * the name is looked up in the command table, command-only options and positional words are
 * checked, and every problem is thrown as std::invalid_argument with a message.
 */
#include "cli/cli_args.h"

#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>

namespace mirabo::cli {
namespace {

// One command's enum value and the usage and help texts that helpText prints for it.
struct CommandInfo {
  Command command;
  const char* usage;
  const char* help;
};

const std::map<std::string, CommandInfo>& commands() {
  // Built on the first call and kept; std::map keeps the names sorted, so the general help lists
  // commands in alphabetical order.
  static const std::map<std::string, CommandInfo> table = {
      {"run",
       {Command::Run, "run FILE.pss [--channel TEXT] [--timeout SEC] [--wait SEC] [--record DIR]",
        "Compile FILE.pss and run it. PRINT lines go to standard output, messages to\n"
        "standard error; input dialogs answer Cancel. The program log is saved when\n"
        "the store changed.\n"
        "  --channel TEXT   value of the script's %CHANNEL% variable\n"
        "  --timeout SEC    stop the run after SEC seconds (exit code 3)\n"
        "  --wait SEC       wait up to SEC seconds for another writer to finish\n"
        "  --record DIR     also save every request and answer, the programs stored\n"
        "                   and the output in DIR, for `test-script`\n"}},
      {"compile",
       {Command::Compile, "compile FILE.pss [--listing] [--symbols]",
        "Compile FILE.pss and report errors.\n"
        "  --listing   print the code listing\n"
        "  --symbols   print the symbol table and string pool\n"}},
      {"round",
       {Command::Round, "round [--timeout SEC] [--wait SEC] [--record DIR]",
        "Run every script of the library folder in turn, as the round button does.\n"
        "Progress goes to standard error. A script that stored no programs, fewer\n"
        "than half of its last round's, or lost channels is warned of, and the\n"
        "round ends with exit code 5.\n"
        "  --timeout SEC    stop the round after SEC seconds (exit code 3)\n"
        "  --wait SEC       wait up to SEC seconds for another writer to finish\n"
        "  --record DIR     record every script's run in DIR, for `test-script`\n"}},
      {"test-script",
       {Command::TestScript, "test-script DIR [FILE.pss] [--update]",
        "Replay the runs recorded in DIR offline, answering every request from the\n"
        "recording at the recording's date and time, and compare the programs stored\n"
        "and the output with it. FILE.pss runs instead of the recorded script (of the\n"
        "run with the same file name when DIR holds a round). Exit code 0 when all is\n"
        "as recorded, 1 with the differences on standard output, 4 when the\n"
        "recording cannot be read.\n"
        "  --update   take the new programs and output as the expectation\n"}},
      {"list",
       {Command::List, "list [--format tsv|json]",
        "Print the stored programs in their default order with every field.\n"}},
      {"export-xmltv",
       {Command::ExportXmltv, "export-xmltv [--output FILE]",
        "Write the stored programs as an XMLTV document (UTF-8).\n"
        "  --output FILE   write to FILE instead of standard output\n"}},
      {"reserve",
       {Command::Reserve, "reserve INDEX... [--open] [--wait SEC]",
        "Write iEPG files for the programs at the given list positions (from 0, as\n"
        "`list` prints them) and mark them reserved.\n"
        "  --open       hand each file to xdg-open\n"
        "  --wait SEC   wait up to SEC seconds for another writer to finish\n"}},
  };
  return table;
}

// Seconds for --timeout (above 0) and --wait (0 or more): a finite number
// up to a year; "inf", "nan" and huge values would stop at once or never.
constexpr double kMaxSeconds = 366.0 * 24 * 3600;

// from_chars must consume the whole string, so "5s", " 5" and "+5" are refused. An exponent is
// accepted, so "1e3" gives 1000. With zeroAllowed false, "0" is refused, which is how --timeout
// differs from --wait.
double parseSeconds(const std::string& option, const std::string& s, bool zeroAllowed) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  const bool number = r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
  if (!number || v < 0 || (v == 0 && !zeroAllowed) || v > kMaxSeconds)
    throw std::invalid_argument(option + " needs a number of seconds " +
                                (zeroAllowed ? "from 0" : "above 0") + " up to " +
                                std::to_string(static_cast<long>(kMaxSeconds)) + ", not '" + s +
                                "'");
  return v;
}

// The whole string must be a decimal int: signs other than a rejected minus, blanks, and values
// beyond int's range (from_chars then reports result_out_of_range) all fail.
int parseIndex(const std::string& s) {
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 0)
    throw std::invalid_argument("not a program index: '" + s + "'");
  return v;
}

// A cursor over the words. value takes the next word whatever it looks like, so "--channel --wait"
// sets the channel to "--wait".
class ArgReader {
 public:
  explicit ArgReader(const std::vector<std::string>& a) : args_(a) {}
  bool more() const { return i_ < args_.size(); }
  const std::string& next() { return args_[i_++]; }
  std::string value(const std::string& option) {
    if (!more()) throw std::invalid_argument(option + " needs a value");
    return next();
  }

 private:
  const std::vector<std::string>& args_;
  std::size_t i_ = 0;
};

// One field per option, accepted with any command; a repeated option overwrites the earlier value.
// --home is parsed here though no command's usage names it.
void parseOption(Options& o, const std::string& a, ArgReader& r) {
  if (a == "--home") {
    o.home = r.value(a);
  } else if (a == "--channel") {
    o.channel = r.value(a);
  } else if (a == "--timeout") {
    o.timeoutSeconds = parseSeconds(a, r.value(a), false);
  } else if (a == "--wait") {
    o.waitSeconds = parseSeconds(a, r.value(a), true);
  } else if (a == "--listing") {
    o.listing = true;
  } else if (a == "--symbols") {
    o.symbols = true;
  } else if (a == "--format") {
    o.format = r.value(a);
    // The format is checked at once, before the command is even known.
    if (o.format != "tsv" && o.format != "json")
      throw std::invalid_argument("--format is tsv or json, not '" + o.format + "'");
  } else if (a == "--output") {
    o.output = r.value(a);
  } else if (a == "--open") {
    o.open = true;
  } else if (a == "--record") {
    o.recordDir = r.value(a);
  } else if (a == "--update") {
    o.update = true;
  } else {
    throw std::invalid_argument("unknown option " + a);
  }
}

}  // namespace

Options parseArgs(const std::vector<std::string>& args) {
  Options o;
  ArgReader r(args);
  std::string name;
  bool wantHelp = false;
  std::vector<std::string> positional;
  while (r.more()) {
    const std::string a = r.next();
    if (a == "--help" || a == "-h") {
      wantHelp = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      parseOption(o, a, r);
    } else if (name.empty()) {
      name = a;
    } else {
      positional.push_back(a);
    }
  }
  // No command, or "help", gives general help; the first positional word then names the topic, as
  // in "help run", and an unknown topic is not refused here.
  if (name.empty() || name == "help") {
    o.command = Command::Help;
    o.helpTopic = positional.empty() ? "" : positional[0];
    return o;
  }
  auto it = commands().find(name);
  // An unknown command fails even when --help was given.
  if (it == commands().end()) throw std::invalid_argument("unknown command '" + name + "'");
  // Help is settled before the positional checks, so "run --help" works without a script file;
  // options already parsed have been checked, though.
  if (wantHelp) {
    o.command = Command::Help;
    o.helpTopic = name;
    return o;
  }
  o.command = it->second.command;
  // Only --record and --update are tied to commands; options such as --open or --listing pass with
  // any command.
  if (!o.recordDir.empty() && o.command != Command::Run && o.command != Command::Round)
    throw std::invalid_argument("--record is for run and round");
  if (o.update && o.command != Command::TestScript)
    throw std::invalid_argument("--update is for test-script");
  if (o.command == Command::Run || o.command == Command::Compile) {
    if (positional.size() != 1) throw std::invalid_argument(name + " needs one script file");
    o.scriptFile = positional[0];
  } else if (o.command == Command::TestScript) {
    if (positional.empty() || positional.size() > 2)
      throw std::invalid_argument("test-script needs a recording folder and at most one script");
    o.recordingDir = positional[0];
    if (positional.size() == 2) o.scriptFile = positional[1];
  } else if (o.command == Command::Reserve) {
    if (positional.empty()) throw std::invalid_argument("reserve needs at least one index");
    // Every index is parsed in the given order, and duplicates are kept.
    for (const auto& p : positional) o.indexes.push_back(parseIndex(p));
  } else if (!positional.empty()) {
    throw std::invalid_argument("unexpected argument '" + positional[0] + "'");
  }
  return o;
}

std::string helpText(const std::string& command) {
  // A known command gets its own usage and help; any other topic, including an empty one, falls
  // through to the general text.
  auto it = commands().find(command);
  if (it != commands().end())
    return std::string("usage: mirabo-cli [--home DIR] ") + it->second.usage + "\n\n" +
           it->second.help;
  std::string t =
      "usage: mirabo-cli [--home DIR] COMMAND [OPTIONS]\n\n"
      "Mirabo's engine without a window: fetch listings with the library's scripts,\n"
      "keep them in the program log, list, export and reserve them.\n\nCommands:\n";
  // One usage line per command, in the map's sorted order.
  for (const auto& [n, info] : commands()) t += std::string("  ") + info.usage + "\n";
  t +=
      "\nHome: --home DIR, else $MIRABO_HOME, else the executable's folder when it\n"
      "holds libs/ or mirabo.ini, else $XDG_DATA_HOME/mirabo.\n"
      "run, round and reserve lock the data folder; a second one exits 4 naming\n"
      "the holder, unless --wait SEC lets it wait.\n"
      "Exit codes: 0 done, 1 compile error, 2 run-time error, 3 stopped (time-out,\n"
      "Ctrl-C, SIGTERM or SIGHUP), 4 other failure (home, files, data folder in\n"
      "use), 5 round finished with warnings (a site seems to have failed), 64 bad\n"
      "command line.\n"
      "`mirabo-cli COMMAND --help` shows a command's options.\n";
  return t;
}

}  // namespace mirabo::cli
