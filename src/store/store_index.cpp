#include "store/store_index.h"

#include <algorithm>
#include <functional>

#include "common/collate.h"
#include "common/sjis.h"

namespace mirabo {
namespace {

void removeFrom(std::unordered_map<std::uint64_t, std::vector<StoreSlot*>>& map,
                std::uint64_t key, StoreSlot* s) {
  const auto it = map.find(key);
  if (it == map.end()) return;
  auto& v = it->second;
  const auto at = std::find(v.begin(), v.end(), s);
  if (at != v.end()) {
    *at = v.back();
    v.pop_back();
  }
  if (v.empty()) map.erase(it);
}

}  // namespace

std::uint32_t ChannelClasses::of(const std::string& channel) {
  const auto known = byName_.find(channel);
  if (known != byName_.end()) return known->second;
  const auto id = static_cast<std::uint32_t>(byKey_.size());
  const std::uint32_t cls = byKey_.emplace(localeSortKeyNoCase(channel), id).first->second;
  byName_.emplace(channel, cls);
  return cls;
}

void ChannelClasses::clear() {
  byName_.clear();
  byKey_.clear();
}

bool titlesEqualNoCase(const std::string& a, const std::string& b) {
  if (a == b || equalsNoCase(a, b)) return true;
  return compareLocaleNoCase(a, b) == 0;
}

std::uint64_t StoreIndex::programKey(const TDataInfo& info) {
  const std::uint64_t h = std::hash<std::string>{}(info.Title);
  return h ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(info.ChannelNo)) * 0x9E3779B97F4A7C15ull);
}

void StoreIndex::insert(StoreSlot* s) {
  airings_[airingKey(s->info.Start, s->channelClass)].push_back(s);
  insertProgram(s);
}

void StoreIndex::erase(StoreSlot* s) {
  removeFrom(airings_, airingKey(s->info.Start, s->channelClass), s);
  eraseProgram(s);
}

void StoreIndex::insertProgram(StoreSlot* s) { programs_[programKey(s->info)].push_back(s); }

void StoreIndex::eraseProgram(StoreSlot* s) { removeFrom(programs_, programKey(s->info), s); }

void StoreIndex::clear() {
  airings_.clear();
  programs_.clear();
}

StoreSlot* StoreIndex::findAiring(std::uint32_t start, std::uint32_t channelClass,
                                  const std::string& title) const {
  const auto it = airings_.find(airingKey(start, channelClass));
  if (it == airings_.end()) return nullptr;
  StoreSlot* first = nullptr;
  for (StoreSlot* s : it->second)
    if ((!first || s->pos < first->pos) && titlesEqualNoCase(s->info.Title, title)) first = s;
  return first;
}

}  // namespace mirabo
