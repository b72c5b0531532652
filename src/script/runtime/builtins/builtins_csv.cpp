// Comma-text built-ins: SORTCSV, CSVCOUNT, DELCSV, RMCSV (XBLT, inputs in
// the registers' own fields) and CSV, SHIFTCSV, EXCHGCSV (generic calls).

#include "script/runtime/builtins/builtin_args.h"
#include "script/runtime/builtins/builtin_families.h"
#include "script/runtime/builtins/cmd_table.h"
#include "script/runtime/text/csv_ops.h"
#include "script/runtime/vm/machine.h"
#include "script/runtime/vm/sub_functions.h"

namespace mirabo::script {
namespace {

// CSVSORT: A's items sorted; B not 0 reverses.
void sortHandler(TMachine& m, const Instruction&) {
  m.A = TValue::string(csvSort(m.A.Text, m.B.Number != 0, StopPoll(&m)));
}

void countHandler(TMachine& m, const Instruction&) { m.A = TValue::integer(csvCount(m.A.Text)); }

// DELCSV: A without item B (from 0).
void deleteHandler(TMachine& m, const Instruction&) {
  m.A = TValue::string(csvDelete(m.A.Text, m.B.Number));
}

// RMCSV: A without every item equal to B.
void removeHandler(TMachine& m, const Instruction&) {
  m.A = TValue::string(csvRemove(m.A.Text, m.B.Text));
}

const BuiltinEntry kXbltTable[] = {{XbltSub::CSVSORT, sortHandler},
                                   {XbltSub::CSVCNT, countHandler},
                                   {XbltSub::DELCSV, deleteHandler},
                                   {XbltSub::RMCSV, removeHandler}};

// CSV(text [, index = 0]).
void itemHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  m.A = TValue::string(csvItem(args.text(0), args.number(1, 0)));
}

// SHIFTCSV(text [, n = 1]).
void shiftHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  m.A = TValue::string(csvShift(args.text(0), args.number(1, 1)));
}

// EXCHGCSV(text [, i = 0 [, j = 1]]).
void exchangeHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  m.A = TValue::string(csvExchange(args.text(0), args.number(1, 0), args.number(2, 1)));
}

const BuiltinEntry kBltTable[] = {
    {bnCSV, itemHandler}, {bnSHIFTCSV, shiftHandler}, {bnEXCHGCSV, exchangeHandler}};

}  // namespace

void installCsvBuiltins(TMachine& m) {
  m.registerBuiltins(Family::XBLT, kXbltTable);
  m.registerBuiltins(Family::BLT, kBltTable);
}

}  // namespace mirabo::script
