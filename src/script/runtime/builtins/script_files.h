#pragma once
// Files named by scripts (LOADF, SAVEF, DELETEFILE, RENAMEFILE). Names are
// Shift-JIS and may use "\" as the separator; they are turned into UTF-8
// paths first. A relative name lies in the home folder `home` (CP932,
// ending in a separator; empty: the working folder), never in whatever
// folder the process was started from. A file that cannot be read or
// written ends the run with a ScriptError naming the file and the reason;
// writing never leaves a partial file behind.

#include <string>
#include <string_view>

namespace mirabo::script {

// The file's lines (split at CR LF, LF or CR), each followed by CR LF;
// empty when the file does not exist.
std::string loadScriptFile(std::string_view sjisName, std::string_view home = {});

// Writes `text` unchanged; appends to an existing file when `append`.
void saveScriptFile(std::string_view sjisName, std::string_view text, bool append,
                    std::string_view home = {});

// Deletes the file when it exists; true when one was deleted.
bool deleteScriptFile(std::string_view sjisName, std::string_view home = {});

// Gives the file `oldName` the name `newName`. When `newName` exists it is
// replaced if `replace`, else nothing happens. False when nothing was
// renamed (an empty name, no such file, or the system refused).
bool renameScriptFile(std::string_view newName, std::string_view oldName, bool replace,
                      std::string_view home = {});

// The UTF-8 path of a script's file name (see above).
std::string scriptFilePath(std::string_view sjisName, std::string_view home);

}  // namespace mirabo::script
