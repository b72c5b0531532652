/*
 * Tests for symbol lookup through routine scopes, slot numbering for globals, reuse of modules by
 * name, the text listing, and the emitter's string pool. Every test builds a SymbolTable and calls
 * createModule before addSymbol. Each addSymbol call passes the routine index that owns the
 * symbol, so lookups can be checked from inside different routines. The last test interns texts
 * into a pool owned by the caller and then restarts it.
 */
#include "script/compiler/symbols.h"

#include <gtest/gtest.h>

#include "script/compiler/emitter.h"

namespace mirabo::script {
namespace {

// Two routines each own a variable called x. A lookup from inside a routine returns only that
// routine's x, and a lookup from scope 0 sees neither.
TEST(Symbols, ScopeWalkFindsLocalsOnlyFromTheirRoutine) {
  SymbolTable t;
  t.createModule("m");
  t.addSymbol("_", scSysVar, stString, 1, 0, 0, 0, -1);  // index 0 is never a scope
  const auto p = t.addSymbol("p", scProc, stNone, 0, 0, 0, 0, -1);
  const auto px = t.addSymbol("x", scVar, stString, 1, 1, 1, p, p);
  const auto q = t.addSymbol("q", scProc, stNone, 0, 0, 0, 0, -1);
  const auto qx = t.addSymbol("X", scVar, stString, 1, 1, 1, q, q);
  EXPECT_EQ(t.findSymbol("x", p), px);
  EXPECT_EQ(t.findSymbol("x", q), qx);
  // Scope 0 searches only program-level symbols, so both locals stay hidden and -1 means not
  // found.
  EXPECT_EQ(t.findSymbol("x", 0), -1);
  // Names are compared upper-cased; the routine itself is found from inside.
  EXPECT_EQ(t.findSymbol("Q", q), q);
  // A name first used inside a routine becomes a program-level global.
  const auto g = t.findOrAddVariable("fresh", p);
  // Because the new variable has scope 0, the lookup from q finds the same entry that p created.
  EXPECT_EQ(t.entry(g)->scope, 0);
  EXPECT_EQ(t.findSymbol("fresh", q), g);
}

// inner is declared in outer and owns a parameter, so a lookup of v from inner reaches outer's
// local.
TEST(Symbols, NestedRoutineWalksThroughItsDeclaringScope) {
  SymbolTable t;
  t.createModule("m");
  t.addSymbol("_", scSysVar, stString, 1, 0, 0, 0, -1);
  const auto outer = t.addSymbol("outer", scProc, stNone, 0, 0, 0, 0, -1);
  const auto local = t.addSymbol("v", scVar, stString, 1, 1, 1, outer, outer);
  const auto inner = t.addSymbol("inner", scProc, stNone, 0, 0, 1, outer, outer);
  t.addSymbol("a", scParam, stString, 1, 0, 2, inner, inner);
  EXPECT_EQ(t.findSymbol("v", inner), local);
  // A routine with nothing of its own goes straight to the program level.
  const auto bare = t.addSymbol("bare", scProc, stNone, 0, 0, 1, outer, outer);
  // bare is also declared in outer, but outer's v is still not found from it.
  EXPECT_EQ(t.findSymbol("v", bare), -1);
}

// The value passed for a global (99 here) is replaced by a running slot count. a takes slot 0, the
// 3-slot array takes 1 to 3, and b takes 4, so globalCount is 1 + 3 + 1 = 5. The local keeps the
// value it was given.
TEST(Symbols, GlobalSlotsCountFromZeroInDeclarationOrder) {
  SymbolTable t;
  t.createModule("m");
  const auto a = t.addSymbol("a", scVar, stString, 1, 99, 0, 0, -1);
  const auto arr = t.addSymbol("arr", scVar, stArray, 3, 99, 0, 0, -1);
  const auto b = t.addSymbol("b", scVar, stString, 1, 99, 0, 0, -1);
  const auto local = t.addSymbol("l", scVar, stString, 1, 4, 1, a, a);
  EXPECT_EQ(t.entry(a)->value, 0);
  EXPECT_EQ(t.entry(arr)->value, 1);
  EXPECT_EQ(t.entry(b)->value, 4);
  EXPECT_EQ(t.entry(local)->value, 4);  // a frame slot, not a global
  EXPECT_EQ(t.current()->globalCount, 5);
  // The lookup by the upper-cased name finds b.
  EXPECT_EQ(t.globalSlot("B"), 4);
}

// Asking again for "one" returns the first node with its fileName kept. findModule compares module
// names exactly, so "ONE" is not found.
TEST(Symbols, ModulesAreReusedByExactName) {
  SymbolTable t;
  t.createModule("one")->fileName = "one.pss";
  t.createModule("two");
  t.addSymbol("x", scVar, stString, 1, 0, 0, 0, -1);
  TSymNode* again = t.createModule("one");
  EXPECT_EQ(t.modules().front().get(), again);
  EXPECT_EQ(again->fileName, "one.pss");
  EXPECT_EQ(t.findModule("ONE"), nullptr);
  // x was added to "two", so the listing of "one" holds only its header.
  EXPECT_EQ(t.listing(), "No. Name                 Scope Level S O  Link Index  Sz\r\n");
}

// The array constant reserved second was never set, so the listing shows it as "-" with value 0.
TEST(Symbols, ListingFormats) {
  SymbolTable t;
  t.createModule("m");
  t.addSymbol("count", scVar, stString, 1, 0, 0, 0, -1);
  const auto first = t.reserveArrayConstants(2);
  t.addSymbol("tbl", scConst, stArray, 2, first, 0, 0, -1);
  t.setArrayConstant(first, stInteger, 7);
  EXPECT_EQ(t.listing(),
            "No. Name                 Scope Level S O  Link Index  Sz\r\n"
            "  0 COUNT                   0    0   S V   -1      0  1\r\n"
            "  1 TBL                     0    0   A C   -1      0  2\r\n"
            "   0 I    7\r\n"
            "   1 -    0\r\n");
}

// intern gives equal texts the index of the first entry and keeps texts that differ in case apart.
TEST(Emitter, InternReturnsTheFirstEqualEntry) {
  std::vector<Instruction> code;
  std::vector<std::string> pool;
  Emitter em(code, pool);
  const auto abc = em.intern("abc");
  EXPECT_EQ(em.intern("abc"), abc);
  EXPECT_NE(em.intern("ABC"), abc);
  // The caller's pool is emptied and the emitter's index is reset together, so the next text
  // interned starts again at index 0.
  pool.clear();
  em.resetPoolIndex();
  EXPECT_EQ(em.intern("ABC"), 0);
}

}  // namespace
}  // namespace mirabo::script
