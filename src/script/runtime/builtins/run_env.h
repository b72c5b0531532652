#pragma once
// The run environment: what the built-in families work on besides the
// machine's registers and stack. The machine knows it only by a pointer;
// the built-in layer defines it and installs it with the families.

#include <string>

#include "script/runtime/html/clip_state.h"
#include "script/runtime/html/clip_templates.h"
#include "script/runtime/vm/machine.h"
#include "store/data_info.h"

namespace mirabo {
class TDataList;
}

namespace mirabo::script {

class HttpClient;

struct RunEnv {
  // Clip templates defined by the compiled scripts (CLIP and @CLIP).
  TemplateStore templates;

  // Tag table and iteration lists of the clipping built-ins.
  ClipState clip;

  // The program store that PACK appends to (set by the application; null
  // otherwise, and the store built-ins then do nothing) and the record
  // buffer that PACK and UNPACK fill field by field.
  TDataList* store = nullptr;
  TDataInfo record;

  // Folders of the application (set before a run).
  std::string appFolder, dataFolder, libFolder;

  // The web component the HTTP family uses; null when there is none (the
  // family's requests then end the run with an error). Not owned.
  HttpClient* http = nullptr;
};

// The run environment of a machine the built-ins were installed on.
inline RunEnv& runEnv(TMachine& m) { return *m.env; }

// Makes `env` the run environment of `m` and installs every standard
// built-in family (builtins.cpp).
void installBuiltins(TMachine& m, RunEnv& env);

// A machine with the standard built-in families and a run environment of
// its own.
class StandardMachine : public TMachine {
 public:
  StandardMachine() { installBuiltins(*this, environment); }
  RunEnv environment;
};

}  // namespace mirabo::script
