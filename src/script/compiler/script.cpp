/*
 * Ties a script's text, held as Lines, to the compiler, the symbol table and a StandardMachine.
 * Loading fills Lines from a file; Compile joins them with CRLF, compiles, and records the module
 * name in ScriptNames. Select loads a compiled module's source and calls ResetRun, which sets the
 * machine's entry point and global count; Run passes in Breakpoints and records where execution
 * stopped. Compile errors set the error fields and call OnError before being rethrown. OnCompiled,
 * OnSelect and OnRunEnd follow the other steps.
 */
#include "script/compiler/script.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/encoding.h"
#include "common/sjis.h"
#include "common/text_lines.h"
#include "script/compiler/compile_error.h"
#include "script/runtime/builtins/debug_views.h"

namespace mirabo::script {

// symbols_ and compiler_ take parts of *machine_, so machine_ has to be constructed before them.
TScript::TScript(const std::string& appFolder)
    : appFolder_(appFolder),
      libraryFolder_(appFolder + "libs/"),
      machine_(std::make_unique<StandardMachine>()),
      symbols_(&machine_->pool),
      compiler_(symbols_, machine_->environment.templates, machine_->code, machine_->pool) {
  compiler_.resetCode = [this] { machine_->resetCode(); };
  compiler_.libraryFolder = libraryFolder_;
  machine_->names = &symbols_;
  machine_->environment.appFolder = appFolder_;
  machine_->environment.libFolder = libraryFolder_;
  // If the library folder differs from Folder, this discards all compiled scripts and makes the
  // library folder current.
  SetFolder(libraryFolder_);
}

std::string TScript::Text() const {
  std::string text;
  // Every line, the last one included, gets CRLF appended.
  for (const auto& line : Lines) text.append(line).append("\r\n");
  return text;
}

void TScript::Clear() {
  Breakpoints.clear();
  Lines.clear();
}

void TScript::splitIntoLines(const std::string& text) { Lines = splitLines(text); }

void TScript::ClearAll() {
  ScriptNames.clear();
  compiler_.discardAll();
}

void TScript::SetFolder(const std::string& folder) {
  // Selecting the same folder again keeps the scripts already compiled.
  if (folder == Folder) return;
  ClearAll();
  Folder = folder;
}

void TScript::LoadFile(const std::string& fileName) {
  ClearAll();
  LoadAndCompile(fileName);
}

void TScript::LoadAndCompile(const std::string& fileName) {
  std::ifstream in(sjisPathToUtf8(fileName), std::ios::binary);
  // An unreadable path or a directory is ignored without an error, and FileName is left unchanged.
  if (!in || std::filesystem::is_directory(sjisPathToUtf8(fileName))) return;
  FileName = fileName;
  std::ostringstream raw;
  raw << in.rdbuf();
  splitIntoLines(raw.str());
  Compile();
  if (!compiler_.compiledName().empty())
    symbols_.setModuleFileName(compiler_.compiledName(), FileName);
}

void TScript::CompileText(const std::string& text) {
  splitIntoLines(text);
  Compile();
}

void TScript::Compile() {
  // -1 in all three fields means no error.
  ErrorOffset = ErrorLength = ErrorLine = -1;
  const std::string text = Text();
  bool compiled = false;
  try {
    compiled = compiler_.compileUnit(text, DebugInfo);
  } catch (const CompileError& e) {
    ErrorOffset = e.offset;
    ErrorLength = e.length;
    ErrorLine = e.line;
    if (OnError) OnError();
    // The error is rethrown after the fields are set and OnError has run, so the caller still sees
    // the failure.
    throw;
  }
  // A compile that returns false without throwing records nothing.
  if (!compiled) return;
  const std::string& name = compiler_.compiledName();
  // Each name appears once; recompiling a module keeps its place in the list.
  if (std::find(ScriptNames.begin(), ScriptNames.end(), name) == ScriptNames.end())
    ScriptNames.push_back(name);
  ScriptName = name;
  if (OnCompiled) OnCompiled();
}

namespace {

bool isScriptFile(const std::filesystem::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  // Only visible regular files whose names end in ".pss" (in any case) are accepted.
  if (name.empty() || name[0] == '.') return false;  // hidden
  std::error_code ec;
  if (!entry.is_regular_file(ec)) return false;
  return name.size() > 4 && equalsNoCase(std::string_view(name).substr(name.size() - 4), ".pss");
}

}  // namespace

// Compiles every "*.pss" of the folder, in name order so runs are
// reproducible; a compile error ends the loop and travels on.
std::vector<std::string> TScript::ScriptFiles(std::string* unreadable) const {
  std::vector<std::string> names;
  std::string folder = sjisPathToUtf8(Folder);
  // A trailing slash is removed unless the path is just "/".
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();  // so that a file there is seen
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (isScriptFile(entry)) names.push_back(entry.path().filename().string());
  std::error_code missing;
  // An error is reported only when the folder exists, so a missing folder gives an empty list
  // without a message.
  if (ec && unreadable && std::filesystem::exists(folder, missing)) *unreadable = ec.message();
  std::sort(names.begin(), names.end());
  std::vector<std::string> files;
  // Each returned path is Folder plus the name converted back to SJIS.
  for (const auto& name : names) files.push_back(Folder + utf8ToSjis(name));
  return files;
}

void TScript::LoadAll() {
  ClearAll();
  const std::vector<std::string> files = ScriptFiles();
  // The destructor also runs when a compile throws, so RunLine is reset and the first script
  // selected either way.
  struct Finally {
    TScript& s;
    ~Finally() {
      s.RunLine = -1;
      s.SelectIndex(0);
    }
  } finally{*this};
  for (const auto& file : files) LoadAndCompile(file);
}

void TScript::Select(const std::string& name) {
  TSymNode* m = symbols_.selectModule(name);
  if (!m) return;
  splitIntoLines(m->source);
  FileName = m->fileName;
  ScriptName = m->name;
  Breakpoints.clear();
  ResetRun();
  if (OnSelect) OnSelect(ScriptName);
}

void TScript::SelectIndex(int index) {
  if (index >= 0 && index < static_cast<int>(ScriptNames.size())) Select(ScriptNames[index]);
}

void TScript::ResetRun() {
  const TSymNode* m = symbols_.current();
  // With no current module, both the entry point and the global count are 0.
  machine_->entryPoint = m ? m->mainEntry : 0;
  machine_->globalCount = m ? m->globalCount : 0;
  machine_->resetRun();
  RunLine = -1;
  SetTemplateVar("SCRIPT", ScriptName);
  if (web_) web_->resetTransfer();
}

void TScript::SetTemplateVar(const std::string& name, const std::string& value) {
  // The name is wrapped in "%", matching the %NAME% identifiers the lexer produces.
  machine_->setVar("%" + name + "%", value);
}

void TScript::GetVar(const std::string& name, std::string& value) const {
  value = machine_->getVar(name);
}

std::string TScript::GetVar(const std::string& name) const { return machine_->getVar(name); }

void TScript::Stop() {
  machine_->stop();
  if (web_) web_->abortTransfer();
}

void TScript::Skip() {
  if (web_) web_->abortTransfer();
}

bool TScript::RunState(int kind) const {
  switch (kind) {
    case 0: return machine_->finished();
    case 1: return machine_->ended();
    case 2: return machine_->stopped();
    case 3: return machine_->paused();
    default: return false;
  }
}

void TScript::Run(int mode) {
  machine_->breakpoints = Breakpoints;
  machine_->run(mode);
  const std::int32_t line = machine_->sourceLine();
  RunLine = line == 0 ? -1 : line;
  if (OnRunEnd) OnRunEnd(RunLine);
}

// Only a line that carries a line marker of the current script can hold a
// breakpoint.
void TScript::ToggleBreakpoint(std::int32_t line) {
  // Breakpoints stays sorted: lower_bound finds either the existing entry to remove or the
  // insertion point. A new line is added only if a BRK instruction with that line lies within the
  // current module's code, with the code range clamped to the code size.
  if (line < 0) return;
  const auto at = std::lower_bound(Breakpoints.begin(), Breakpoints.end(), line);
  if (at != Breakpoints.end() && *at == line) {
    Breakpoints.erase(at);
    return;
  }
  const TSymNode* m = symbols_.current();
  if (!m) return;
  const auto& code = machine_->code;
  const std::int32_t end = std::min<std::int32_t>(m->codeEnd, static_cast<std::int32_t>(code.size()));
  for (std::int32_t i = std::max(0, m->codeStart); i < end; ++i) {
    if (code[i].op == static_cast<std::uint8_t>(Op::BRK) && code[i].arg == line) {
      Breakpoints.insert(at, line);
      return;
    }
  }
}

bool TScript::IsBreakpoint(std::int32_t line) const {
  return std::binary_search(Breakpoints.begin(), Breakpoints.end(), line);
}

void TScript::CodeListing(std::string& text) const {
  text = DebugViews(*machine_, &symbols_).codeListing();
}

void TScript::SymbolListing(std::string& text) const {
  text = symbols_.listing();
  char buf[32];
  const auto& pool = machine_->pool;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    // Each pool entry is listed with its index, right-aligned in four columns.
    std::snprintf(buf, sizeof buf, "%4d ", static_cast<int>(i));
    text.append(buf).append(pool[i]).append("\r\n");
  }
}

}  // namespace mirabo::script
