// String built-ins: the FSTR sub-functions that work on registers (the
// clipping ones live in builtins_clip.cpp), FMTSTR and STRCONV.
//
// FSTR inputs are the registers' own fields without conversion: texts from
// the text field, numbers from the number field, so an integer contributes
// an empty text and a string the number 0.

#include <cstdint>
#include <string>

#include "common/sjis.h"
#include "script/runtime/builtins/builtin_args.h"
#include "script/runtime/builtins/builtin_families.h"
#include "script/runtime/builtins/cmd_table.h"
#include "script/runtime/text/format.h"
#include "script/runtime/vm/machine.h"
#include "script/runtime/pattern/pattern.h"
#include "script/runtime/text/strconv.h"
#include "script/runtime/text/text_ops.h"
#include "script/runtime/vm/sub_functions.h"

namespace mirabo::script {
namespace {

void setText(TMachine& m, std::string text) { m.A = TValue::string(std::move(text)); }
void setNumber(TMachine& m, std::int32_t n) { m.A = TValue::integer(n); }
void setFlag(TMachine& m, bool z) { m.CCR = z ? kFlagZ : 0; }
// A test's answer: Z when it holds, and 1 or 0 in A for the conditions and
// assignments, which read A.
void setTest(TMachine& m, bool holds) {
  setNumber(m, holds ? 1 : 0);
  setFlag(m, holds);
}

// SUBS: A := IX bytes of A from position B.
void subTextHandler(TMachine& m, const Instruction&) {
  setText(m, subText(m.A.Text, m.B.Number, m.IX));
}

// POS: A := position of A in B, 0 when absent.
void textPosHandler(TMachine& m, const Instruction&) {
  setNumber(m, textPos(m.A.Text, m.B.Text));
}

// REPL: A := the operand (popped argument 1) with A replaced by B; all
// occurrences when IX is not 0.
void replaceHandler(TMachine& m, const Instruction& ins) {
  const TValue text = m.readOperandB(ins);
  setText(m, replaceText(text.Text, m.A.Text, m.B.Text, m.IX != 0, StopPoll(&m)));
}

// RCPY: A := the first match of pattern B in A.
void patternCopyHandler(TMachine& m, const Instruction&) {
  setText(m, patternExtract(m.A.Text, m.B.Text));
}

// RCMP: Z when the pattern in pool entry (argument) matches all of A.
void patternCompareHandler(TMachine& m, const Instruction& ins) {
  const bool inPool = ins.arg >= 0 && static_cast<std::size_t>(ins.arg) < m.pool.size();
  setFlag(m, inPool && patternWhole(m.A.Text, m.pool[static_cast<std::size_t>(ins.arg)]));
}

// RSTR: A := 1 when pattern B matches anywhere in A, else 0.
void patternSearchHandler(TMachine& m, const Instruction&) {
  setNumber(m, patternContains(m.A.Text, m.B.Text) ? 1 : 0);
}

// TST#: whether A is an optional "-" and digits only.
void isDigitHandler(TMachine& m, const Instruction&) { setTest(m, isDigitText(m.A.Text)); }

// TST$: whether A holds a double-byte character.
void isDoubleByteHandler(TMachine& m, const Instruction&) { setTest(m, hasDoubleByte(m.A.Text)); }

// LENG: the byte length of a string; an integer counts 4 (its width).
void lengthHandler(TMachine& m, const Instruction&) {
  setNumber(m, m.A.isString() ? static_cast<std::int32_t>(m.A.Text.size()) : 4);
}

// DELS: A without IX bytes from position B.
void deleteHandler(TMachine& m, const Instruction&) {
  setText(m, deleteText(m.A.Text, m.B.Number, m.IX));
}

void hashHandler(TMachine& m, const Instruction&) { setNumber(m, textHash(m.A.Text)); }
void trimHandler(TMachine& m, const Instruction&) { setText(m, trimText(m.A.Text)); }

// ISTR: A's number in decimal, zero-padded to B characters.
void intToTextHandler(TMachine& m, const Instruction&) {
  setText(m, intToPadded(m.A.Number, m.B.Number));
}

void upperHandler(TMachine& m, const Instruction&) { setText(m, asciiUpper(m.A.Text)); }
void lowerHandler(TMachine& m, const Instruction&) { setText(m, asciiLower(m.A.Text)); }

// EXPN: A expanded like an expanded pool string ("%name%", "\n").
void expandHandler(TMachine& m, const Instruction&) { setText(m, m.expand(m.A.Text)); }

// EXPO: no effect (CCR still follows A).
void noEffectHandler(TMachine&, const Instruction&) {}

// CONV: A := the text of B, whatever the mode in A.
void convertHandler(TMachine& m, const Instruction&) { setText(m, m.B.Text); }

const BuiltinEntry kFstrTable[] = {
    {FstrSub::SUBS, subTextHandler},     {FstrSub::POS, textPosHandler},
    {FstrSub::REPL, replaceHandler},     {FstrSub::RCPY, patternCopyHandler},
    {FstrSub::RCMP, patternCompareHandler}, {FstrSub::RSTR, patternSearchHandler},
    {FstrSub::TSTN, isDigitHandler},     {FstrSub::TSTS, isDoubleByteHandler},
    {FstrSub::LENG, lengthHandler},      {FstrSub::DELS, deleteHandler},
    {FstrSub::HASH, hashHandler},        {FstrSub::TRIM, trimHandler},
    {FstrSub::ISTR, intToTextHandler},   {FstrSub::UPC, upperHandler},
    {FstrSub::LOW, lowerHandler},        {FstrSub::EXPN, expandHandler},
    {FstrSub::EXPO, noEffectHandler},    {FstrSub::CONV, convertHandler},
};

// FMTSTR(format, values...).
void formatHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  setText(m, formatValues(args.text(0), args.from(1)));
}

// STRCONV(text, mode): case, width and kana conversions by mode bits.
void strConvHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  setText(m, strConv(args.text(0), args.number(1), StopPoll(&m)));
}

const BuiltinEntry kBltTable[] = {{bnFMTSTR, formatHandler}, {bnSTRCONV, strConvHandler}};

}  // namespace

void installStringBuiltins(TMachine& m) {
  m.registerBuiltins(Family::FSTR, kFstrTable);
  m.registerBuiltins(Family::BLT, kBltTable);
}

}  // namespace mirabo::script
