// The clipping built-ins on the machine: STRIP, TAGUPPERCASE, PAGECLIP /
// WRAPSTR, SKIPTO (FSTR), TAGSTRIPSET, HREF, LINKS (BLT), image and frame
// sources (XBLT, and BLT 6/7 as the compiler emits IMGSRC/FRAMESRC), and
// the LIST family that builds and walks iteration lists.

#include "script/runtime/builtins/builtin_families.h"
#include "script/runtime/builtins/cmd_table.h"

#include <string>
#include <vector>

#include "script/runtime/html/clipping.h"
#include "script/runtime/html/links.h"
#include "script/runtime/html/list_items.h"
#include "script/runtime/builtins/run_env.h"
#include "script/runtime/html/strip.h"
#include "script/runtime/html/tag_case.h"
#include "script/runtime/text/text_cut.h"
#include "script/runtime/vm/sub_functions.h"
#include "store/data_list.h"

namespace mirabo::script {

namespace {
constexpr std::int32_t kDollarSlot = 3;  // the system variable "$"

std::string textOf(const TValue& v) { return v.asText(); }
// A value read for this call alone gives its text up instead of copying it
// (a page can be megabytes).
std::string textOf(TValue&& v) { return v.isInt() ? v.asText() : std::move(v.Text); }

std::int32_t numberOf(const TValue& v) {
  TValue n = v;
  n.toInt();
  return n.Number;
}

// BLT argument k (from 0) of the call, and the argument count.
std::int32_t bltCount(const TMachine& m) { return numberOf(m.slotValue(m.SP - 1)); }
const TValue& bltArg(const TMachine& m, std::int32_t k) {
  const std::int32_t n = bltCount(m);
  static const TValue kMissing;
  return k < n ? m.slotValue(m.SP - n - 1 + k) : kMissing;
}

// --- FSTR ---

// STRIP: the operand becomes its text form.
void stripHandler(TMachine& m, const Instruction& ins) {
  const Operand o = m.operandB(ins);
  m.put(o, TValue::string(
               stripHtml(textOf(m.get(o)), runEnv(m).clip.tagTable, m.SMR, StopPoll(&m))));
}

// TAGUPPERCASE: A flag; the operand's tags in one case, into A and the operand.
void tagCaseHandler(TMachine& m, const Instruction& ins) {
  const Operand o = m.operandB(ins);
  TValue result = TValue::string(changeTagCase(textOf(m.get(o)), !m.A.isZero()));
  m.put(o, result);
  m.A = std::move(result);
}

// PAGECLIP / WRAPSTR: A start, B end, IX flag, operand text.
void cutHandler(TMachine& m, const Instruction& ins) {
  const std::string text = textOf(m.readOperandB(ins));
  m.A = TValue::string(cutBetween(text, textOf(m.A), textOf(m.B), m.IX != 0));
}

// SKIPTO: A pattern; the operand is cut to begin at the match.
void skipToHandler(TMachine& m, const Instruction& ins) {
  const Operand o = m.operandB(ins);
  const std::string text = textOf(m.get(o));
  const auto at = skipTo(text, textOf(m.A));
  if (!at) {
    m.A = TValue{};
    return;
  }
  m.put(o, TValue::string(text.substr(*at)));
  m.A = TValue::integer(1);
}

const BuiltinEntry kFstrTable[] = {{FstrSub::STRP, stripHandler},
                                   {FstrSub::WRPS, cutHandler},
                                   {FstrSub::FDEL, skipToHandler},
                                   {FstrSub::TAGU, tagCaseHandler}};

// --- BLT ---

// TAGSTRIPSET(names [, opening [, closing]]).
void tagStripSetHandler(TMachine& m, const Instruction&) {
  if (bltCount(m) < 1) return;
  runEnv(m).clip.tagTable.set(textOf(bltArg(m, 0)), numberOf(bltArg(m, 1)), numberOf(bltArg(m, 2)));
}

// HREF(prefix, page, flag).
void hrefHandler(TMachine& m, const Instruction&) {
  m.A = TValue::string(hrefValue(textOf(bltArg(m, 0)), textOf(bltArg(m, 1)), numberOf(bltArg(m, 2))));
}

// LINKS(pattern, page [, base]): the first link whose text matches.
void linksHandler(TMachine& m, const Instruction&) {
  const std::string base = bltCount(m) >= 3 ? textOf(bltArg(m, 2)) : m.URL;
  m.A = TValue::string(firstLinkByText(textOf(bltArg(m, 1)), base, textOf(bltArg(m, 0))));
}

// Image or frame source: operand page, A pattern, B base address.
template <const std::string_view& Tag>
void sourceHandler(TMachine& m, const Instruction& ins) {
  const std::string page = textOf(m.readOperandB(ins));
  m.A = TValue::string(firstSource(page, textOf(m.B), textOf(m.A), Tag));
}

// @IMGSRC(pattern [, page [, base]]) and @READLINK(...) called like a
// function, outside FOREACH: there is no loop to hand a list to, so A :=
// the first address the list would start with (empty when none). The page
// defaults to "_", the base to URL, as in the FOREACH form.
std::string listPage(const TMachine& m) {
  return bltCount(m) >= 2 ? textOf(bltArg(m, 1)) : textOf(m.slotValue(0));
}
std::string listBase(const TMachine& m) {
  return bltCount(m) >= 3 ? textOf(bltArg(m, 2)) : m.URL;
}
void firstImageHandler(TMachine& m, const Instruction&) {
  m.A = TValue::string(firstSource(listPage(m), listBase(m), textOf(bltArg(m, 0)), kImageTag));
}
void firstReadLinkHandler(TMachine& m, const Instruction&) {
  m.A = TValue::string(firstLinkByText(listPage(m), listBase(m), textOf(bltArg(m, 0))));
}

const BuiltinEntry kBltTable[] = {
    {kBltImageSource, sourceHandler<kImageTag>}, {kBltFrameSource, sourceHandler<kFrameTag>},
    {bnL_IMGSRC, firstImageHandler},             {bnL_READLINK, firstReadLinkHandler},
    {bnTAGSTRIPSET, tagStripSetHandler},         {bnHREF, hrefHandler},
    {bnLINKS, linksHandler}};
const BuiltinEntry kXbltTable[] = {{XbltSub::IMG, sourceHandler<kImageTag>},
                                   {XbltSub::FRM, sourceHandler<kFrameTag>}};

// --- LIST ---

// Puts freshly made lists into the chain under the key of this LIST
// instruction (the index after it); A := item count; LNK := the first of
// them, or 0 when nothing was made.
void publish(TMachine& m, std::vector<TArrayNode> lists, std::int32_t count) {
  m.LNK = 0;
  std::int32_t first = 0;
  for (TArrayNode& l : lists) {
    if (l.items.empty()) continue;  // an empty list is freed at once
    l.key = m.PC;
    const std::int32_t id = runEnv(m).clip.lists.add(std::move(l));
    if (first == 0) first = id;
  }
  m.A = TValue::integer(count);
  m.LNK = first;
}

void publishItems(TMachine& m, std::vector<TVarNode> items, bool numberMode = false) {
  TArrayNode list;
  list.numberMode = numberMode ? 1 : 0;
  const auto count = static_cast<std::int32_t>(items.size());
  list.items = std::move(items);
  std::vector<TArrayNode> lists;
  lists.push_back(std::move(list));
  publish(m, std::move(lists), count);
}

// @CLIP / CLIP: A template name, operand text: one record list per record.
void clipHandler(TMachine& m, const Instruction& ins) {
  const std::string text = textOf(m.readOperandB(ins));
  const TListNode* tpl = runEnv(m).templates.find(textOf(m.A));
  std::vector<TArrayNode> lists;
  if (tpl != nullptr) {
    TListChain& chain = runEnv(m).clip.lists;
    for (ClipRecord& r : clipRecords(text, *tpl, StopPoll(&m), &chain.spareRecords())) {
      TArrayNode list;
      list.recordMode = 1;
      list.items = std::move(r);
      lists.push_back(std::move(list));
    }
  }
  const auto records = static_cast<std::int32_t>(lists.size());
  publish(m, std::move(lists), records);
}

template <LinkFilter Filter>
void linkListHandler(TMachine& m, const Instruction& ins) {
  const std::string page = textOf(m.readOperandB(ins));
  publishItems(m, linkItems(page, textOf(m.B), textOf(m.A), Filter));
}

// @SPLIT: A separator, B text (the compiler loads "_" there by default).
void splitHandler(TMachine& m, const Instruction&) {
  publishItems(m, splitItems(textOf(m.B), textOf(m.A), m.IX != 0));
}

void wrapListHandler(TMachine& m, const Instruction& ins) {
  const std::string text = textOf(m.readOperandB(ins));
  publishItems(m, wrapItems(text, textOf(m.A), textOf(m.B), m.IX != 0));
}

void topicsHandler(TMachine& m, const Instruction&) { publishItems(m, {}, true); }

// @RECORDS: A is the first store index (no store: no items).
void recordsHandler(TMachine& m, const Instruction&) {
  const std::int32_t count = runEnv(m).store ? runEnv(m).store->Count() : 0;
  publishItems(m, recordItems(numberOf(m.A), count), true);
}

void linesHandler(TMachine& m, const Instruction&) {
  publishItems(m, lineItems(textOf(m.A), m.IX != 0));
}

void csvHandler(TMachine& m, const Instruction&) {
  publishItems(m, csvItems(textOf(m.A), m.IX != 0));
}

void imageListHandler(TMachine& m, const Instruction& ins) {
  const std::string page = textOf(m.readOperandB(ins));
  publishItems(m, imageItems(page, textOf(m.B), textOf(m.A)));
}

// The slot keeps its text's storage: a loop over records refills the same
// capture variables again and again.
void storeGlobal(void* context, std::int32_t slot, const std::string& text) {
  if (slot < 0) return;
  TValue& v = static_cast<TMachine*>(context)->slot(slot);
  v.Text.assign(text);
  v.Kind = kKindString;
  v.Number = 0;
}

// EXPN: the loop step. A LNK naming no list (freed by an inner loop with
// the same key) ends the loop instead of spinning.
void expandHandler(TMachine& m, const Instruction& ins) {
  if (m.LNK == 0) return;
  TValue dollar = m.slotValue(kDollarSlot);
  if (!expandStep(runEnv(m).clip.lists, ins.arg, LoopRegisters{m.LNK, m.A, dollar, storeGlobal, &m})) {
    m.LNK = 0;
    m.A = TValue{};
    return;
  }
  m.slot(kDollarSlot) = std::move(dollar);
}

void removeHandler(TMachine& m, const Instruction& ins) { runEnv(m).clip.lists.removeKey(ins.arg); }

const BuiltinEntry kListTable[] = {
    {ListSub::ARAY, clipHandler},    {ListSub::LNKS, linkListHandler<LinkFilter::Address>},
    {ListSub::LNK2, linkListHandler<LinkFilter::Text>}, {ListSub::SPLT, splitHandler},
    {ListSub::WRPS, wrapListHandler}, {ListSub::TPIC, topicsHandler},
    {ListSub::RECD, recordsHandler}, {ListSub::LINE, linesHandler},
    {ListSub::CSV, csvHandler},      {ListSub::IMG, imageListHandler},
    {ListSub::EXPN, expandHandler},  {ListSub::REMV, removeHandler},
};
}  // namespace

void installClipBuiltins(TMachine& m) {
  m.registerBuiltins(Family::FSTR, kFstrTable);
  m.registerBuiltins(Family::BLT, kBltTable);
  m.registerBuiltins(Family::XBLT, kXbltTable);
  m.registerBuiltins(Family::LIST, kListTable);
  m.runResetHooks.push_back([](TMachine& mm) { runEnv(mm).clip.reset(); });
}

}  // namespace mirabo::script
