// Date built-ins (generic calls): DATEFORMAT, FORMATDATE and DECODEDATE.
// Script dates are the machine's 32-bit integers; they are read back as
// unsigned seconds, like program times, so dates up to 2106 format and
// decode correctly.

#include <cstdint>

#include "script/runtime/builtins/builtin_args.h"
#include "script/runtime/builtins/builtin_families.h"
#include "script/runtime/builtins/cmd_table.h"
#include "script/runtime/text/dates.h"
#include "script/runtime/vm/machine.h"

namespace mirabo::script {
namespace {

std::int64_t scriptDate(std::int32_t number) { return static_cast<std::uint32_t>(number); }

// DATEFORMAT(text [, template = "YMDhns" [, year]]): a date read from text.
void dateFormatHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  std::string textScratch, templateScratch;
  const std::int64_t seconds = dateFormat(args.textView(0, textScratch),
                                          args.textView(1, templateScratch, "YMDhns"),
                                          args.optionalNumber(2));
  m.A = TValue::integer(static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds)));
}

// FORMATDATE(seconds [, format = "@CTIME"]).
void formatDateHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  m.A = TValue::string(formatDate(scriptDate(args.number(0)), args.text(1, "@CTIME")));
}

// DECODEDATE: the date in A; each pushed position k holds the slot that
// receives part k (year, month, day, hour, minute, second; later
// positions 0), or -1 for none. Slots outside the stack below the call's
// arguments are left alone.
void decodeDateHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  const auto parts = decodeDateFields(scriptDate(m.A.Number));
  const std::int32_t firstArgSlot = m.SP - args.count() - 1;
  for (std::int32_t k = 0; k < args.count(); ++k) {
    const std::int32_t target = args.number(k, -1);
    if (target < 0 || target >= firstArgSlot) continue;
    const std::int32_t part = k < static_cast<std::int32_t>(parts.size()) ? parts[k] : 0;
    m.slot(target) = TValue::integer(part);
  }
}

const BuiltinEntry kBltTable[] = {{bnDATEFORMAT, dateFormatHandler},
                                  {bnFORMATDATE, formatDateHandler},
                                  {bnDECODEDATE, decodeDateHandler}};

}  // namespace

void installDateBuiltins(TMachine& m) { m.registerBuiltins(Family::BLT, kBltTable); }

}  // namespace mirabo::script
