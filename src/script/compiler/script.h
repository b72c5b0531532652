#pragma once
// TScript: the one object through which the application reaches the script
// language. It holds the current script's lines, compiles script files or
// editor text, makes one compiled script current and runs, steps or traces
// it on the machine it owns.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/compiler/compiler.h"
#include "script/compiler/symbols.h"
#include "script/runtime/html/clip_templates.h"
#include "script/runtime/vm/machine.h"
#include "script/runtime/builtins/run_env.h"

namespace mirabo::script {

// The web component's transfer, as the driver needs it (reset before a run,
// abort on Stop and Skip).
class WebTransfer {
 public:
  virtual ~WebTransfer() = default;
  virtual void resetTransfer() = 0;
  virtual void abortTransfer() = 0;
};

class TScript {
 public:
  // `appFolder` is the application folder with a trailing delimiter; the
  // library folder (initial Folder, and where INCLUDE looks) is
  // appFolder + "libs/".
  explicit TScript(const std::string& appFolder = {});
  TScript(const TScript&) = delete;
  TScript& operator=(const TScript&) = delete;

  // --- the lines of the current script (CP932) ---
  std::vector<std::string> Lines;
  std::string Text() const;  // every line followed by CR LF
  void Clear();              // breakpoints, then the lines

  std::string Folder;
  std::string FileName;
  bool DebugInfo = false;
  std::function<void(std::int32_t line)> OnRunEnd;
  std::function<void()> OnCompiled;
  std::function<void()> OnError;
  std::function<void(const std::string& name)> OnSelect;
  std::vector<std::string> ScriptNames;
  std::string ScriptName;
  std::int32_t RunLine = -1;
  std::int32_t ErrorOffset = -1, ErrorLength = -1, ErrorLine = -1;
  std::vector<std::int32_t> Breakpoints;  // sorted, no duplicates

  const std::string& appFolder() const { return appFolder_; }
  const std::string& libraryFolder() const { return libraryFolder_; }

  void ClearAll();
  void SetFolder(const std::string& folder);
  void LoadFile(const std::string& fileName);
  void LoadAndCompile(const std::string& fileName);
  void CompileText(const std::string& text);
  // Compiles the lines; throws CompileError (after OnError) on an error.
  void Compile();
  void LoadAll();
  // The script files of the library folder in the order LoadAll compiles
  // them. `unreadable`, when given, is set to why a folder that exists
  // could not be listed (a folder that does not exist holds no scripts).
  std::vector<std::string> ScriptFiles(std::string* unreadable = nullptr) const;
  void Select(const std::string& name);
  void SelectIndex(int index);

  void ResetRun();
  void SetTemplateVar(const std::string& name, const std::string& value);
  void GetVar(const std::string& name, std::string& value) const;
  std::string GetVar(const std::string& name) const;
  void Stop();
  void Skip();
  bool RunState(int kind) const;
  void Run(int mode);

  void ToggleBreakpoint(std::int32_t line);
  bool IsBreakpoint(std::int32_t line) const;
  int BreakpointCount() const { return static_cast<int>(Breakpoints.size()); }

  // The disassembly of the whole shared code array.
  void CodeListing(std::string& text) const;
  void SymbolListing(std::string& text) const;

  // --- collaborators ---
  TMachine& machine() { return *machine_; }
  const TMachine& machine() const { return *machine_; }
  SymbolTable& symbols() { return symbols_; }
  const SymbolTable& symbols() const { return symbols_; }
  // What the built-ins work on: store, folders, web component, templates.
  RunEnv& environment() { return machine_->environment; }
  TemplateStore& templates() { return machine_->environment.templates; }
  void setWebTransfer(WebTransfer* web) { web_ = web; }

 private:
  void splitIntoLines(const std::string& text);

  std::string appFolder_, libraryFolder_;
  std::unique_ptr<StandardMachine> machine_;
  SymbolTable symbols_;
  Compiler compiler_;
  WebTransfer* web_ = nullptr;
};

}  // namespace mirabo::script
