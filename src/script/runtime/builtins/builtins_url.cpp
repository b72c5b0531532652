// Address built-ins: DECODEURL (XBLT DECD, and ENCD which decodes the
// same way), URLNUM and ENCODEURL (generic calls).

#include "script/runtime/builtins/builtin_args.h"
#include "script/runtime/builtins/builtin_families.h"
#include "script/runtime/builtins/cmd_table.h"
#include "script/runtime/vm/machine.h"
#include "script/runtime/text/url_text.h"
#include "script/runtime/vm/sub_functions.h"

namespace mirabo::script {
namespace {

// DECD, ENCD: A := A with "%xx" escapes and "+" decoded.
void decodeHandler(TMachine& m, const Instruction&) { m.A = TValue::string(urlDecode(m.A.Text)); }

const BuiltinEntry kXbltTable[] = {{XbltSub::DECD, decodeHandler}, {XbltSub::ENCD, decodeHandler}};

// URLNUM(text [, template = "-9999" [, base = 100]]).
void urlNumberHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  m.A = TValue::integer(urlNumber(args.text(0), args.text(1, "-9999"), args.number(2, 100)));
}

// ENCODEURL(text [, charset]): "UTF-8" or "EUC-JP" convert first.
void encodeHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  m.A = TValue::string(encodeUrl(args.text(0), args.text(1)));
}

const BuiltinEntry kBltTable[] = {{bnURLNUM, urlNumberHandler}, {bnENCODEURL, encodeHandler}};

}  // namespace

void installUrlBuiltins(TMachine& m) {
  m.registerBuiltins(Family::XBLT, kXbltTable);
  m.registerBuiltins(Family::BLT, kBltTable);
}

}  // namespace mirabo::script
