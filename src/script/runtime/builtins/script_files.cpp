/*
 * Reads, writes, deletes and renames files that scripts name, resolving each Shift-JIS name
 * against the home folder with scriptFilePath. Loading reads the whole file as bytes and rewrites
 * every line break as CR LF. Saving builds the full new contents in memory, including the old file
 * when appending, and hands them to writeFileAtomic. Read and write failures become a ScriptError.
 * Delete and rename report failure only through their return value.
 */
#include "script/runtime/builtins/script_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/atomic_file.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "script/runtime/vm/errors.h"

namespace mirabo::script {
namespace {

// The message is the prefix passed through sj, the name bytes as given, and the reason converted
// with utf8ToSjis in parentheses.
[[noreturn]] void fileError(const char* whatUtf8, std::string_view sjisName, const std::string& reasonUtf8) {
  throw ScriptError(sj(whatUtf8) + std::string(sjisName) + " (" + utf8ToSjis(reasonUtf8) + ")");
}

bool isRegularFile(const std::string& path) {
  // The error_code overload never throws, so a path that cannot be inspected counts as not a
  // regular file.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// The whole file, or a ScriptError.
std::string readAll(const std::string& path, std::string_view sjisName) {
  // Checked first so that a folder gives "not a file" instead of an empty or failing stream.
  if (!isRegularFile(path)) fileError("ファイルが読込めません: ", sjisName, "not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) fileError("ファイルが読込めません: ", sjisName, std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() and not fail(): reaching the end of the file is expected; only a real read error throws.
  if (in.bad()) fileError("ファイルが読込めません: ", sjisName, std::strerror(errno));
  return bytes;
}

std::string withCrLfLines(std::string_view bytes) {
  std::string out;
  // The extra size allows roughly one added CR per 32 bytes, plus the final CR LF.
  out.reserve(bytes.size() + bytes.size() / 32 + 2);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t brk = bytes.find_first_of("\r\n", i);
    const std::size_t end = brk == std::string_view::npos ? bytes.size() : brk;
    out.append(bytes.substr(i, end - i));
    out += "\r\n";
    if (brk == std::string_view::npos) break;
    // A CR directly followed by LF is one break. For example, "a\nb\r\nc" becomes
    // "a\r\nb\r\nc\r\n", and "a\n" becomes "a\r\n", not two lines.
    i = brk + ((bytes[brk] == '\r' && brk + 1 < bytes.size() && bytes[brk + 1] == '\n') ? 2 : 1);
  }
  return out;
}

}  // namespace

std::string scriptFilePath(std::string_view sjisName, std::string_view home) {
  const std::string path = sjisPathToUtf8(sjisName);
  // An empty home, an empty name or a path beginning with "/" is returned unchanged.
  if (home.empty() || path.empty() || path.front() == '/') return path;
  std::string base = sjisPathToUtf8(home);
  if (base.back() != '/') base.push_back('/');
  return base + path;
}

std::string loadScriptFile(std::string_view sjisName, std::string_view home) {
  const std::string path = scriptFilePath(sjisName, home);
  // A missing file or an empty name gives empty text without an error; an existing file that
  // cannot be read still throws.
  if (sjisName.empty() || !exists(path)) return {};
  return withCrLfLines(readAll(path, sjisName));
}

void saveScriptFile(std::string_view sjisName, std::string_view text, bool append,
                    std::string_view home) {
  if (sjisName.empty()) return;
  const std::string path = scriptFilePath(sjisName, home);
  std::string contents;
  // Appending rewrites the whole file: the old bytes are read first, so an unreadable existing
  // file throws before anything is written.
  if (append && exists(path)) contents = readAll(path, sjisName);
  contents.append(text);
  try {
    writeFileAtomic(path, contents);
  } catch (const FileError& e) {
    // The write failure becomes a ScriptError naming the file.
    fileError("ファイルが書込めません: ", sjisName, e.what());
  }
}

bool deleteScriptFile(std::string_view sjisName, std::string_view home) {
  if (sjisName.empty()) return false;
  std::error_code ec;
  // False both when nothing existed and when removal failed.
  return std::filesystem::remove(scriptFilePath(sjisName, home), ec);
}

bool renameScriptFile(std::string_view newName, std::string_view oldName, bool replace,
                      std::string_view home) {
  if (newName.empty() || oldName.empty()) return false;
  const std::string to = scriptFilePath(newName, home);
  const std::string from = scriptFilePath(oldName, home);
  // Without `replace`, an existing target returns false before rename is attempted.
  if (!exists(from)) return false;
  if (exists(to) && !replace) return false;
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return !ec;
}

}  // namespace mirabo::script
