// The standard built-in families. Each family file defines a table of
// {number, handler} rows and an install function; add one line here per
// family.

#include "script/runtime/builtin_families.h"
#include "script/runtime/machine.h"

namespace mirabo::script {

void installBuiltins(TMachine& m) {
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
