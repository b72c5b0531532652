// The standard built-in families. Each family file defines a table of
// {number, handler} rows and an install function; add one line here per
// family.

#include "script/runtime/builtins/builtin_families.h"
#include "script/runtime/builtins/run_env.h"

namespace mirabo::script {

namespace {

// LDX 3 to 5: the application, data and library folders.
std::string folderText(const TMachine& m, std::int32_t which) {
  const RunEnv& e = *m.env;
  return which == 3 ? e.appFolder : which == 4 ? e.dataFolder : e.libFolder;
}

}  // namespace

void installBuiltins(TMachine& m, RunEnv& env) {
  m.env = &env;
  m.systemText = folderText;
  installRecordBuiltins(m);
  installWebBuiltins(m);
  installClipBuiltins(m);
  installStringBuiltins(m);
  installUrlBuiltins(m);
  installCsvBuiltins(m);
  installDateBuiltins(m);
  installFileBuiltins(m);
  installDialogBuiltins(m);
}

}  // namespace mirabo::script
