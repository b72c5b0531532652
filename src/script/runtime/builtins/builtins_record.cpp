// The record built-ins: DSET/DGET fill and read the record buffer field by
// field, XBLT 0-4 hand it to the program store and maintain the store.

#include <initializer_list>
#include <string>

#include "common/datetime.h"
#include "script/runtime/builtins/builtin_families.h"
#include "script/runtime/vm/errors.h"
#include "script/runtime/builtins/run_env.h"
#include "script/runtime/vm/sub_functions.h"
#include "store/data_list.h"

namespace mirabo::script {
namespace {

std::string* textField(TDataInfo& r, std::uint8_t field) {
  switch (field) {
    case kFieldChannel: return &r.Channel;
    case kFieldGenre: return &r.Genre;
    case kFieldTitle: return &r.Title;
    case kFieldSubtitle: return &r.Subtitle;
    case kFieldSubGenre: return &r.SubGenre;
    case kFieldDescription: return &r.Description;
    case kFieldUrl: return &r.Url;
    case kFieldExtra: return &r.Extra;
    default: return nullptr;
  }
}

// The whole record back to its defaults; the texts keep their storage for
// the next record. The binding lists every member, so a new field of the
// record fails to compile here until it is reset too.
void clearRecord(TDataInfo& r) {
  auto& [selected, date, channelNo, channel, start, end, mark, title, subtitle, genre, subGenre,
         description, url, extra] = r;
  selected = false;
  date = 0;
  channelNo = 0;
  start = end = 0;
  mark = kMarkNone;
  for (std::string* t : {&channel, &title, &subtitle, &genre, &subGenre, &description, &url, &extra})
    t->clear();
}

// A text field takes a string's text or an integer's decimal text; a
// number field a string's number (as the conversion reads it) or the
// integer.
void setField(TMachine& m, std::uint8_t field, const TValue& v) {
  TDataInfo& r = runEnv(m).record;
  if (field == kClearRecordField) {
    clearRecord(r);
    return;
  }
  if (std::string* t = textField(r, field)) {
    if (v.isString()) *t = v.Text;
    else *t = std::to_string(v.Number);
    return;
  }
  const std::int32_t n = v.isString() ? textToInt(v.Text) : v.Number;
  switch (field) {
    case kFieldDate: r.Date = secondsToDateTime(static_cast<std::uint32_t>(n)); break;
    case kFieldChannelNo: r.ChannelNo = n; break;
    case kFieldStart: r.Start = static_cast<std::uint32_t>(n); break;
    case kFieldEnd: r.End = static_cast<std::uint32_t>(n); break;
    case kFieldMark: r.Mark = static_cast<std::uint8_t>(n); break;
    default: break;
  }
}

void getField(TMachine& m, const Instruction& ins) {
  const TDataInfo& r = runEnv(m).record;
  Operand o = m.operandB(ins);
  TValue v;
  if (const std::string* t = textField(const_cast<TDataInfo&>(r), ins.a)) {
    v = TValue::string(*t);
  } else {
    switch (ins.a) {
      case kFieldDate: v = TValue::integer(static_cast<std::int32_t>(dateTimeToSeconds(r.Date))); break;
      case kFieldChannelNo: v = TValue::integer(r.ChannelNo); break;
      case kFieldStart: v = TValue::integer(static_cast<std::int32_t>(r.Start)); break;
      case kFieldEnd: v = TValue::integer(static_cast<std::int32_t>(r.End)); break;
      case kFieldMark: v = TValue::integer(r.Mark); break;
      default: v = m.get(o); break;  // any other number leaves the operand as it is
    }
  }
  m.put(o, v);
}

std::int32_t numberOf(TValue v) {
  v.toInt();
  return v.Number;
}
std::string textOf(TValue v) {
  v.toStr();
  return v.Text;
}

// The program store, null when the application gave none.
TDataList* storeOf(TMachine& m) { return runEnv(m).store; }

void put(TMachine& m, const Instruction&) {
  m.A = TValue::integer(storeOf(m) ? storeOf(m)->Add(runEnv(m).record) : -1);
}

void get(TMachine& m, const Instruction&) {
  TDataList* store = storeOf(m);
  if (!store) return;
  const std::int32_t i = numberOf(m.A);
  if (i < 0 || i >= store->Count())
    throw ScriptError("List index out of bounds (" + std::to_string(i) + ")");
  store->GetRecord(i, runEnv(m).record);
}

void del(TMachine& m, const Instruction&) {
  if (storeOf(m)) storeOf(m)->Delete(numberOf(m.A));
}

void logRemove(TMachine& m, const Instruction&) {
  TDataList* store = storeOf(m);
  if (!store) return;
  switch (numberOf(m.A)) {
    case 0: store->Delete(numberOf(m.B)); break;
    case 1: store->DeleteBefore(static_cast<std::uint32_t>(numberOf(m.B))); break;
    case 2: store->DeleteChannel(textOf(m.B)); break;
    case 3: store->DeleteTitle(textOf(m.B)); break;
    default: break;
  }
}

void logSort(TMachine& m, const Instruction&) {
  TDataList* store = storeOf(m);
  if (!store) return;
  store->SortDescending = numberOf(m.A) != 0;
  store->Sort(numberOf(m.B));
}

const BuiltinEntry kStoreTable[] = {{XbltSub::PUT, put},
                                    {XbltSub::GET, get},
                                    {XbltSub::DEL, del},
                                    {XbltSub::LOGRM, logRemove},
                                    {XbltSub::LOGSORT, logSort}};

}  // namespace

void installRecordBuiltins(TMachine& m) {
  // Every field number: unknown ones still read (and step) their operand.
  for (int field = 0; field < 256; ++field) {
    m.registerFieldSetter(static_cast<std::uint8_t>(field), setField);
    m.registerBuiltin(Family::DGET, static_cast<std::uint8_t>(field), getField);
  }
  m.registerBuiltins(Family::XBLT, kStoreTable);
}

}  // namespace mirabo::script
