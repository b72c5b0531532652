/*
 * Turns line-based assembly text into Instruction records for the script machine used by the
 * tests. Each line may carry a label and a ';' comment. The mnemonic picks the opcode, and its
 * OperandForm decides how the operands fill the instruction's a, b, step and single arg fields.
 * String literals are interned into the machine's pool. Jump targets that name labels are recorded
 * as fixups and patched once every line has been read, so a label may be used before it is
 * defined. Errors throw AsmError carrying the 1-based source line.
 */
#include "support/assembler.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "script/runtime/vm/sub_functions.h"

namespace mirabo::testing {

using namespace mirabo::script;

namespace {

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Parses with base 0, so "0x1F" is hex and a leading 0 means octal. Leftover characters, as in
// "12abc" (2 of 5 used), give no value, and so does a number out of long long range. Values beyond
// 32 bits are narrowed by the cast, not rejected.
std::optional<std::int32_t> number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    const long long v = std::stoll(s, &used, 0);
    if (used != s.size()) return std::nullopt;
    return static_cast<std::int32_t>(v);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Names match kRegNames case-insensitively by position, skipping empty slots so an empty name
// cannot match one. The two-letter aliases are tried only afterwards.
std::optional<std::uint8_t> registerNumber(const std::string& name) {
  static const std::map<std::string, std::uint8_t> aliases = {
      {"SP", kRegSPP}, {"CP", kRegCPP}, {"BP", kRegBPP}, {"FP", kRegFPP}, {"SM", kRegSMR}};
  const std::string u = upper(name);
  for (std::size_t r = 0; r < kRegNames.size(); ++r) {
    if (!kRegNames[r].empty() && kRegNames[r] == u) return static_cast<std::uint8_t>(r);
  }
  const auto it = aliases.find(u);
  if (it != aliases.end()) return it->second;
  return std::nullopt;
}

// A parsed operand.
struct Opnd {
  // Holds the mode and base register packed by modeByte().
  std::uint8_t modeByte = 0;
  // The index register of the &R[X] forms, kRegA unless one is given.
  std::uint8_t xReg = kRegA;
  std::uint8_t step = 0;
  // Empty when the operand needs no argument, so setArg can tell it apart from a zero argument.
  std::optional<std::int32_t> arg;
  bool isRegister = false;  // a bare register (mode 4), usable as reg(A)
};

// Splits a line's operand text at commas outside quotes and brackets.
std::vector<std::string> splitOperands(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  char quote = 0;
  int depth = 0;
  // Quotes and brackets stay inside the pieces and only top-level commas cut, so "&A[B+1], 'x,y'"
  // gives "&A[B+1]" and "'x,y'". A blank last piece is dropped.
  for (char c : s) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == ',' && depth == 0) {
      out.push_back(trim(cur));
      cur.clear();
      continue;
    }
    cur += c;
  }
  if (!trim(cur).empty()) out.push_back(trim(cur));
  return out;
}

class Assembler {
 public:
  explicit Assembler(TMachine& m) : m_(m) {}

  // Returns the index of the first instruction this call appends, so repeated calls stack programs
  // one after another in m_.code.
  int run(std::string_view source) {
    const int first = static_cast<int>(m_.code.size());
    std::size_t pos = 0;
    // Using <= also visits the text after the last newline, so a final line without '\n' is
    // assembled. After a trailing '\n' that pass sees an empty line and adds nothing.
    while (pos <= source.size()) {
      std::size_t end = source.find('\n', pos);
      if (end == std::string_view::npos) end = source.size();
      // Incremented before parsing, so fail() reports 1-based line numbers.
      ++line_;
      line(source.substr(pos, end - pos));
      pos = end + 1;
    }
    // Fixups are patched only after every line, so a jump may name a label defined later; a name
    // that is never defined throws.
    for (const auto& [index, label] : fixups_) {
      const auto it = labels_.find(label);
      if (it == labels_.end()) fail("unknown label " + label);
      m_.code[index].arg = it->second;
    }
    return first;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw AsmError("line " + std::to_string(line_) + ": " + what);
  }

  void line(std::string_view raw) {
    std::string text = withoutComment(raw);
    const std::size_t colon = labelColon(text);
    if (colon != std::string::npos) {
      // A label stands for the index the next instruction will take, so a label alone on its line
      // points at whatever follows. Names are upper-cased, which makes labels case-insensitive.
      labels_[upper(trim(text.substr(0, colon)))] = static_cast<std::int32_t>(m_.code.size());
      text = text.substr(colon + 1);
    }
    text = trim(text);
    if (text.empty()) return;
    const std::size_t space = text.find_first_of(" \t");
    const std::string mnemonic = upper(text.substr(0, space));
    const std::vector<std::string> ops =
        space == std::string::npos ? std::vector<std::string>{} : splitOperands(text.substr(space));
    instruction(mnemonic, ops);
  }

  static std::string withoutComment(std::string_view s) {
    char quote = 0;
    // A ';' inside quotes is kept; the first one outside quotes starts the comment.
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (quote) {
        if (s[i] == quote) quote = 0;
      } else if (s[i] == '\'' || s[i] == '"') {
        quote = s[i];
      } else if (s[i] == ';') {
        return std::string(s.substr(0, i));
      }
    }
    return std::string(s);
  }

  // A "name:" at the start of the line (not "::" or inside quotes).
  static std::size_t labelColon(const std::string& s) {
    const std::size_t c = s.find(':');
    if (c == std::string::npos) return c;
    // Any character other than letters, digits, '_' or blanks before the first colon means there
    // is no label, so "MOV 'a:b', A" keeps its quoted colon.
    for (std::size_t i = 0; i < c; ++i) {
      const char ch = s[i];
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != ' ' && ch != '\t')
        return std::string::npos;
    }
    return c;
  }

  Op opcode(const std::string& mnemonic) const {
    // ABS is matched before the table. Every other mnemonic maps to its index in kOpcodes, which
    // is also the opcode value.
    if (mnemonic == "ABS") return Op::ABS;
    for (std::size_t i = 0; i < kOpcodes.size(); ++i) {
      if (kOpcodes[i].mnemonic == mnemonic) return static_cast<Op>(i);
    }
    fail("unknown mnemonic " + mnemonic);
  }

  // Register with step marks: "R", "&R", "+&R", "-&R", "&R+", "&R-".
  std::uint8_t markedRegister(std::string s, std::uint8_t& step) const {
    // Prefix marks set pre-steps and a trailing mark after "&" sets post-steps, so "&B-" reads as
    // B with kPostDec and a bare "B" gets kNoStep.
    step = kNoStep;
    if (s.rfind("+&", 0) == 0) {
      step = kPreInc;
      s = s.substr(2);
    } else if (s.rfind("-&", 0) == 0) {
      step = kPreDec;
      s = s.substr(2);
    } else if (s.rfind("&", 0) == 0) {
      s = s.substr(1);
      if (!s.empty() && (s.back() == '+' || s.back() == '-')) {
        step = s.back() == '+' ? kPostInc : kPostDec;
        s.pop_back();
      }
    }
    const auto r = registerNumber(s);
    if (!r) fail("unknown register " + s);
    return *r;
  }

  // Equal texts share one pool entry: the pool is searched first and grows only for new text.
  std::int32_t intern(const std::string& text) {
    const auto it = std::find(m_.pool.begin(), m_.pool.end(), text);
    if (it != m_.pool.end()) return static_cast<std::int32_t>(it - m_.pool.begin());
    m_.pool.push_back(text);
    return static_cast<std::int32_t>(m_.pool.size() - 1);
  }

  // The first character chooses the kind: '#' immediate and '@' slot numbers; quoted pool strings
  // (single quotes plain, double quotes kModePoolExp); '%' or '%%' for a pool index given as a
  // number; any '[' for the indexed forms; otherwise a register. For example, "%%3" is
  // kModePoolExp with arg 3.
  Opnd operand(const std::string& s) {
    Opnd o;
    if (s.empty()) fail("empty operand");
    const char c = s[0];
    if (c == '#' || c == '@') {
      const auto n = number(s.substr(1));
      if (!n) fail("bad number " + s);
      o.modeByte = modeByte(c == '#' ? kModeImm : kModeSlot, 0);
      o.arg = *n;
    } else if (c == '\'' || c == '"') {
      if (s.size() < 2 || s.back() != c) fail("unclosed string " + s);
      o.modeByte = modeByte(c == '\'' ? kModePool : kModePoolExp, 0);
      o.arg = intern(s.substr(1, s.size() - 2));
    } else if (c == '%') {
      const bool expanded = s.rfind("%%", 0) == 0;
      const auto n = number(s.substr(expanded ? 2 : 1));
      if (!n) fail("bad pool index " + s);
      o.modeByte = modeByte(expanded ? kModePoolExp : kModePool, 0);
      o.arg = *n;
    } else if (s.find('[') != std::string::npos) {
      indexed(s, o);
    } else {
      o.modeByte = modeByte(kModeReg, markedRegister(s, o.step));
      // Only a register without step marks counts as a bare register.
      o.isRegister = o.step == kNoStep;
    }
    return o;
  }

  // R[d] (mode 5) or &R[X], &R[X+d] (modes 6, 7).
  void indexed(const std::string& s, Opnd& o) {
    const std::size_t open = s.find('[');
    if (s.back() != ']') fail("missing ] in " + s);
    const std::string base = s.substr(0, open);
    const std::string inside = s.substr(open + 1, s.size() - open - 2);
    // A plain number in the brackets, as in "A[4]", is a displacement on the base register, which
    // may carry its own step marks.
    if (const auto d = number(inside)) {
      o.modeByte = modeByte(kModeRegDisp, markedRegister(base, o.step));
      o.arg = *d;
      return;
    }
    if (base.empty() || base[0] != '&') fail("indexed operand needs &R[X]: " + s);
    // The base register's step marks are parsed into none and dropped; the step comes from the
    // index register.
    std::uint8_t none = 0;
    const std::uint8_t r = markedRegister(base.substr(1), none);
    std::string x = inside;
    std::optional<std::int32_t> disp;
    // The last '+' or '-' after position 0 splits off a displacement only when the rest parses as
    // a number. "B-4" gives B with disp -4, while "&B+" ends in its sign and stays a
    // post-incremented index.
    const std::size_t sign = x.find_last_of("+-");
    if (sign != std::string::npos && sign + 1 < x.size() && sign > 0) {
      disp = number(x.substr(sign));
      if (disp) x = x.substr(0, sign);
    }
    o.xReg = markedRegister(x, o.step);
    o.modeByte = modeByte(disp ? kModeRegIdxDisp : kModeRegIdx, r);
    o.arg = disp;
  }

  // The instruction has one arg field shared by all operands. A second operand may only repeat the
  // same value; otherwise assembly fails.
  void setArg(Instruction& ins, const std::optional<std::int32_t>& arg, bool& argSet) const {
    if (!arg) return;
    if (argSet && ins.arg != *arg) fail("two operands need different arguments");
    ins.arg = *arg;
    argSet = true;
  }

  // Label or number as a jump target.
  void target(Instruction& ins, const std::string& s) {
    std::string t = s[0] == '#' ? s.substr(1) : s;
    if (const auto n = number(t)) {
      ins.arg = *n;
    } else {
      // Records m_.code.size(), the slot this instruction takes when instruction() appends it.
      fixups_.emplace_back(m_.code.size(), upper(t));
    }
  }

  std::uint8_t byName(const std::string& s, Family f) const {
    // A number, with or without '#', is the sub-function index itself. Otherwise the family's 256
    // names are searched, skipping empty ones.
    if (const auto n = number(s[0] == '#' ? s.substr(1) : s)) return static_cast<std::uint8_t>(*n);
    for (int i = 0; i < 256; ++i) {
      if (!subFunctionName(f, i).empty() && subFunctionName(f, i) == upper(s))
        return static_cast<std::uint8_t>(i);
    }
    fail("unknown sub-function " + s);
  }

  std::uint8_t conditionNumber(const std::string& s) const {
    // Condition names are tried before numbers, the reverse of byName.
    for (std::size_t i = 0; i < kCondNames.size(); ++i) {
      if (kCondNames[i] == upper(s)) return static_cast<std::uint8_t>(i);
    }
    if (const auto n = number(s)) return static_cast<std::uint8_t>(*n);
    fail("unknown condition " + s);
  }

  void need(const std::vector<std::string>& ops, std::size_t lo, std::size_t hi) const {
    if (ops.size() < lo || ops.size() > hi) fail("wrong operand count");
  }

  void instruction(const std::string& mnemonic, const std::vector<std::string>& ops) {
    const Op op = opcode(mnemonic);
    Instruction ins;
    ins.op = static_cast<std::uint8_t>(op);
    bool argSet = false;
    const OperandForm form = kOpcodes[ins.op].form;
    if (isOneOperandGroup(op)) {
      need(ops, 1, 1);
      const Opnd x = operand(ops[0]);
      ins.a = x.modeByte;
      // In this group b carries the index register instead of a second operand's mode.
      ins.b = x.xReg;
      ins.step = x.step;
      setArg(ins, x.arg, argSet);
    } else if (op == Op::SHL || op == Op::SHR) {
      need(ops, 2, 2);
      // The count is an immediate only when the first operand starts with '#'. Any other text
      // gives number() an empty string, so it is parsed as a full operand.
      const auto count = number(ops[0][0] == '#' ? ops[0].substr(1) : std::string{});
      const Opnd t = operand(ops[1]);
      if (count) {
        // An immediate count keeps its low 7 bits, so "#3" gives a = 3 and "#200" gives 72. An
        // operand count instead sets bit 0x80 with its mode byte.
        ins.a = static_cast<std::uint8_t>(*count & 0x7F);
      } else {
        const Opnd c = operand(ops[0]);
        ins.a = static_cast<std::uint8_t>(0x80 | c.modeByte);
        setArg(ins, c.arg, argSet);
      }
      ins.b = t.modeByte;
      ins.step = t.step;
      setArg(ins, t.arg, argSet);
    } else {
      switch (form) {
        case OperandForm::None:
          need(ops, 0, 0);
          break;
        case OperandForm::OpA:
        case OperandForm::OpAB: {
          need(ops, 1, 2);
          const Opnd a = operand(ops[0]);
          ins.a = a.modeByte;
          ins.step = a.step;
          setArg(ins, a.arg, argSet);
          if (ops.size() == 2) {
            const Opnd b = operand(ops[1]);
            ins.b = b.modeByte;
            // The second operand's step replaces the first's only when it has one.
            if (b.step) ins.step = b.step;
            setArg(ins, b.arg, argSet);
          }
          break;
        }
        case OperandForm::Ldx: {
          need(ops, 2, 2);
          ins.a = operand(ops[0]).modeByte;
          // The second operand is either a system value name, stored as its position in
          // kSystemValueNames, or a number.
          const auto it = std::find(kSystemValueNames.begin(), kSystemValueNames.end(), upper(ops[1]));
          if (it != kSystemValueNames.end()) {
            ins.arg = static_cast<std::int32_t>(it - kSystemValueNames.begin());
          } else if (const auto n = number(ops[1][0] == '#' ? ops[1].substr(1) : ops[1])) {
            ins.arg = *n;
          } else {
            fail("unknown system value " + ops[1]);
          }
          break;
        }
        case OperandForm::Jump:
          need(ops, 1, 1);
          target(ins, ops[0]);
          break;
        case OperandForm::Jcc:
          need(ops, 2, 2);
          ins.a = conditionNumber(ops[0]);
          target(ins, ops[1]);
          break;
        case OperandForm::Ldz:
          need(ops, 2, 2);
          ins.a = conditionNumber(ops[0]);
          ins.b = operand(ops[1]).modeByte;
          break;
        case OperandForm::Blt:
        case OperandForm::Field:
          need(ops, 1, 2);
          if (const auto n = number(ops[0][0] == '#' ? ops[0].substr(1) : ops[0])) {
            ins.a = static_cast<std::uint8_t>(*n);
          } else if (upper(ops[0]) == "CLR") {
            // The word CLR stands for 15.
            ins.a = 15;
          } else {
            fail("bad number " + ops[0]);
          }
          secondOperand(ins, ops, argSet);
          break;
        case OperandForm::Sub:
        case OperandForm::SubB:
        case OperandForm::List:
          need(ops, 1, 2);
          ins.a = byName(ops[0], familyOf(op));
          secondOperand(ins, ops, argSet);
          break;
      }
    }
    // Appended even while a fixup is pending; run() patches its arg afterwards.
    m_.code.push_back(ins);
  }

  void secondOperand(Instruction& ins, const std::vector<std::string>& ops, bool& argSet) {
    if (ops.size() < 2) return;
    const Opnd b = operand(ops[1]);
    ins.b = b.modeByte;
    ins.step = b.step;
    setArg(ins, b.arg, argSet);
  }

  TMachine& m_;
  int line_ = 0;
  // Maps upper-cased label names to instruction indices; fixups_ pairs an instruction index with
  // the label it waits for.
  std::map<std::string, std::int32_t> labels_;
  std::vector<std::pair<std::size_t, std::string>> fixups_;
};

}  // namespace

// Each call uses a fresh Assembler, so labels from an earlier call are not visible.
int assemble(TMachine& m, std::string_view source) { return Assembler(m).run(source); }

void loadProgram(TMachine& m, std::string_view source, int globals) {
  // Code is reset first so that labels and indices count from 0. A value-initialised Instruction
  // is appended after the program, and the run state is reset once the code is in place.
  m.resetCode();
  m.globalCount = globals;
  assemble(m, source);
  m.code.push_back(Instruction{});
  m.resetRun();
}

}  // namespace mirabo::testing
