// The store's indexes and prepared keywords against the plain rules: a
// straightforward model (a flat list scanned from the first record, keyword
// texts split anew for every record) runs the same random operations as the
// store, and both must hold the same records in the same order throughout.

#include <gtest/gtest.h>

#include <random>

#include "common/collate.h"
#include "common/commatext.h"
#include "common/jtext.h"
#include "common/sjis.h"
#include "store/data_list.h"
#include "store/keyword_match.h"
#include "store/number_text.h"
#include "store/quicksort.h"
#include "store_test_util.h"

namespace mirabo {
namespace {

// An empty word never occurs; otherwise findSjis does the search.
bool occursPlain(const std::string& text, const std::string& word) {
  return !word.empty() && findSjis(text, word) != std::string::npos;
}

// Matching exactly as described, splitting every text on every call.
std::uint8_t plainMatch(const std::vector<TKeyword>& keys, const TDataInfo& r) {
  // Marks 2 and 3 are manual and returned unchanged; otherwise the result is 0 for no match, 1 for
  // a plain match and 4 for a recording match whose numbers hold the episode.
  if (r.Mark == 2 || r.Mark == 3) return r.Mark;
  // Prepared once per record; every keyword looks at the title with its episode part cut.
  const PreparedTitle title = prepareTitle(r.Title);
  for (const TKeyword& k : keys) {
    std::string text;
    if (k.Target == 0) text = title.text + r.Description;
    else if (k.Target == 1) text = title.text;
    else if (k.Target == 2) text = r.Description;
    else return 0;
    // The target is checked first, so an unknown target ends the scan with 0 even when its keyword
    // is empty; an empty keyword with a known target is skipped.
    if (k.Keyword.empty()) continue;
    bool pass = true;
    if (k.Keyword[0] == '^') {
      // A leading ^ asks the rest to start the text; a lone ^ never passes.
      pass = k.Keyword.size() > 1 && text.rfind(k.Keyword.substr(1), 0) == 0;
    } else {
      for (const std::string& w : fromCommaText(k.Keyword)) pass = pass && occursPlain(text, w);
    }
    // Any exclusion word found in the same text fails the entry and lets later entries decide.
    for (const std::string& w : fromCommaText(k.Excludes)) pass = pass && !occursPlain(text, w);
    if (!pass) continue;
    // The first entry that passes decides; later entries are never looked at.
    if (!k.Recording) return 1;
    if (k.Numbers.empty()) return 4;
    if (!title.hasEpisode) return 1;
    for (std::int64_t n : title.numbers)
      for (std::string item : fromCommaText(k.Numbers)) {
        // Turning - into a comma splits each item into one or two parts: with numbers 2-3 and a
        // title ending #3, the list {0, 3} meets 2 <= 3 <= 3 and gives 4; an item with three parts
        // matches nothing.
        for (char& c : item) if (c == '-') c = ',';
        const auto parts = fromCommaText(item);
        if (parts.size() == 1 && readLeadingInt(parts[0]) == n) return 4;
        if (parts.size() == 2 && readLeadingInt(parts[0]) <= n && n <= readLeadingInt(parts[1])) return 4;
      }
    return 1;
  }
  return 0;
}

// Reference store: one flat vector, every lookup a full scan.
struct PlainStore {
  std::vector<TDataInfo> recs;
  std::vector<TKeyword> keys;
  std::vector<std::string> excludes;
  std::vector<std::string> titleCuts;

  bool excluded(const TDataInfo& r) const {
    for (const auto& w : excludes) if (occursPlain(r.Title, w)) return true;
    return false;
  }

  // Spreads record i's mark to its other airings, those with the same channel number and exact
  // title at another start. A manual mark writes 2 into each unless it holds 3; without one, any 2
  // is recomputed from the keywords and a 3 elsewhere gives r a 2. r.Mark can change mid-loop, so
  // later airings see its new value; a 4 on r takes neither branch.
  void propagate(std::size_t i) {
    TDataInfo& r = recs[i];
    for (std::size_t j = 0; j < recs.size(); ++j) {
      TDataInfo& p = recs[j];
      if (j == i || p.ChannelNo != r.ChannelNo || p.Title != r.Title || p.Start == r.Start) continue;
      if (r.Mark == 2 || r.Mark == 3) {
        if (p.Mark != 3) p.Mark = 2;
      } else if (r.Mark == 0 || r.Mark == 1) {
        if (p.Mark == 2) p.Mark = plainMatch(keys, p);
        else if (p.Mark == 3) r.Mark = 2;
      }
    }
  }

  // The mark comes from the keywords first, and plainMatch keeps an incoming 2 or 3. A record with
  // the same start and, ignoring case, the same title and channel is replaced whole, keeping its
  // manual mark; the first such record wins, otherwise the record is appended.
  int add(TDataInfo r) {
    if (excluded(r)) return -1;
    r.Mark = plainMatch(keys, r);
    for (std::size_t i = 0; i < recs.size(); ++i) {
      TDataInfo& e = recs[i];
      if (e.Start == r.Start && compareLocaleNoCase(e.Title, r.Title) == 0 &&
          compareLocaleNoCase(e.Channel, r.Channel) == 0) {
        if (e.Mark == 2 || e.Mark == 3) r.Mark = e.Mark;
        e = r;
        propagate(i);
        return static_cast<int>(i);
      }
    }
    recs.push_back(r);
    propagate(recs.size() - 1);
    return static_cast<int>(recs.size() - 1);
  }

  // Asking for the current mark does nothing. Manual marks are stored as asked; any other request
  // gets the keyword result instead, with the old mark zeroed first so plainMatch does not hand a
  // manual one back.
  void setMark(std::size_t i, std::uint8_t mark) {
    if (recs[i].Mark == mark) return;
    if (mark == 2 || mark == 3) recs[i].Mark = mark;
    else recs[i].Mark = 0, recs[i].Mark = plainMatch(keys, recs[i]);
    propagate(i);
  }

  template <typename Pred>
  void removeIf(Pred pred) {
    std::erase_if(recs, pred);
  }

  std::string normalize(const TDataList& store, const std::string& t) const { return store.NormalizeTitle(t); }

  // key picks the primary comparison, which descending negates; the tie-breaks after it ascend.
  // Keys 2 and 3 both mean time, 4 is duration, and a key above 6 compares nothing, so every pair
  // ties and the quicksort alone decides. Mark order puts higher values first.
  void sort(const TDataList& store, int key, bool descending) {
    auto time = [](const TDataInfo& a, const TDataInfo& b) {
      if (a.Start != b.Start) return a.Start < b.Start ? -1 : 1;
      if (a.End != b.End) return a.End < b.End ? -1 : 1;
      return 0;
    };
    auto mark = [](const TDataInfo& a, const TDataInfo& b) { return (b.Mark > a.Mark) - (b.Mark < a.Mark); };
    auto sgn = [](int v) { return (v > 0) - (v < 0); };
    auto chan = [&](const TDataInfo& a, const TDataInfo& b) { return sgn(compareLocale(a.Channel, b.Channel)); };
    auto title = [&](const TDataInfo& a, const TDataInfo& b) { return sgn(store.CompareTitles(a.Title, b.Title)); };
    std::vector<TDataInfo*> order;
    for (auto& r : recs) order.push_back(&r);
    // The store's own quickSort over pointers, so records that tie completely end up where the
    // store's sort puts them.
    quickSort(order, [&](const TDataInfo* x, const TDataInfo* y) {
      const TDataInfo& a = *x;
      const TDataInfo& b = *y;
      int p = 0;
      switch (key) {
        case 0: p = mark(a, b); break;
        case 1: p = chan(a, b); break;
        case 2: case 3: p = time(a, b); break;
        case 4: { std::uint32_t da = a.End - a.Start, db = b.End - b.Start; p = (da > db) - (da < db); break; }
        case 5: p = title(a, b); break;
        case 6: p = sgn(compareLocale(a.Description, b.Description)); break;
      }
      if (p) return descending ? -p : p;
      int r = 0;
      switch (key) {
        case 1: return (r = time(a, b)) ? r : title(a, b);
        case 2: case 3:
          if ((r = mark(a, b))) return r;
          return (r = chan(a, b)) ? r : title(a, b);
        case 5: return (r = time(a, b)) ? r : chan(a, b);
        case 0: case 4: case 6:
          if ((r = time(a, b))) return r;
          return (r = chan(a, b)) ? r : title(a, b);
      }
      return 0;
    });
    std::vector<TDataInfo> sorted;
    for (auto* r : order) sorted.push_back(*r);
    recs = std::move(sorted);
  }
};

// Deterministic generator: a seed gives the same records each run, with starts on one of slots
// half-hours counted from 04:00 of the fixture day.
class RandomPrograms {
 public:
  // Programs start in one of `slots` half-hours.
  explicit RandomPrograms(unsigned seed, std::size_t slots = 2000) : rng_(seed), slots_(slots) {}

  // below(0) gives 0 instead of dividing by zero.
  std::size_t below(std::size_t n) { return n ? rng_() % n : 0; }

  TDataInfo program() {
    // Channel names differ only in case or width, and titles in case, episode parts, a cut prefix
    // or an exclusion word, so the replace, propagate and exclude paths all get exercised.
    static const std::vector<std::string> channels = {"NHK", "nhk", sj("ＮＨＫ"), "TBS", "tbs",
                                                      sj("日本テレビ"), "BS 1", "Fuji"};
    static const std::vector<std::string> titles = {
        "News", "NEWS", "news", sj("ドラマ #3"), sj("ドラマ＃4"), sj("ドラマ #1-2"), "Golf Digest",
        sj("アニメ"), sj("あにめ"), "Shop Channel", "#12 Quiz", sj("[新]Cooking"), sj("ソ表")};
    std::string title = titles[below(titles.size())];
    if (below(2)) title += " " + std::to_string(below(150));
    TDataInfo r = testing::airing(base_ + 1800 * static_cast<std::uint32_t>(below(slots_)),
                                  channels[below(channels.size())], title,
                                  static_cast<std::int32_t>(below(4)));
    // 0, 10, 20 or 30 minutes long, so zero-length programs occur.
    r.End = r.Start + 600 * static_cast<std::uint32_t>(below(4));
    r.Description = below(3) ? "desc " + std::to_string(below(5)) : sj("特集 Drama");
    // About one record in six carries a random mark 0 to 4; add keeps a 2 or 3 and recomputes the
    // rest.
    r.Mark = static_cast<std::uint8_t>(below(6) == 0 ? below(5) : 0);
    r.Selected = below(40) == 0;
    return r;
  }

  std::mt19937& rng() { return rng_; }

 private:
  std::mt19937 rng_;
  std::size_t slots_;
  std::uint32_t base_ = testing::at(2024, 6, 15, 4, 0);
};

void expectSame(const TDataList& store, const PlainStore& plain, int step) {
  ASSERT_EQ(store.Count(), static_cast<int>(plain.recs.size())) << "step " << step;
  for (int i = 0; i < store.Count(); ++i)
    ASSERT_EQ(store.Record(i), plain.recs[static_cast<std::size_t>(i)]) << "step " << step << " record " << i;
}

TEST(LinearReference, IndexesGiveTheSameResultsAsScanning) {
  FixedClock clock(testing::at(2024, 6, 15, 12, 0));
  setCurrentClock(&clock);
  TDataList store;
  PlainStore plain;
  RandomPrograms gen(2024);
  const std::vector<TKeyword> keys = {
      {1, true, sj("ドラマ"), "", "2-3"}, {0, false, "News", "Golf", ""}, {2, false, "Drama", "", ""},
      {1, false, "^Shop", "", ""},        {0, false, "", "", ""},          {1, true, "Quiz", "", ""}};
  // Both sides get the same keywords, including an entry with an empty keyword.
  for (const auto& k : keys) store.Keywords.AddEntry(k), plain.keys.push_back(k);
  store.TitleCuts = plain.titleCuts = {sj("[新]")};

  for (int step = 0; step < 8000; ++step) {
    // Out of 100 rolls 80 add and the rest mark, delete or run rarer operations; several rare
    // branches also need an extra roll or a non-empty store.
    const std::size_t op = gen.below(100);
    const std::size_t n = plain.recs.size();
    if (op < 80) {
      TDataInfo r = gen.program();
      // One add in three reuses an existing start with the title's and channel's case changed, so
      // it must replace that record.
      if (n && gen.below(3) == 0) {  // the same airing again, spelled differently
        const TDataInfo& old = plain.recs[gen.below(n)];
        r.Start = old.Start;
        r.Title = gen.below(2) ? asciiUpper(old.Title) : asciiLower(old.Title);
        r.Channel = gen.below(2) ? old.Channel : asciiLower(old.Channel);
      }
      // Both sides must return the same index, -1 included.
      ASSERT_EQ(store.Add(r), plain.add(r)) << "step " << step;
    } else if (op < 88 && n) {
      const std::size_t i = gen.below(n);
      const auto mark = static_cast<std::uint8_t>(gen.below(5));
      store.SetMark(static_cast<int>(i), mark);
      plain.setMark(i, mark);
    } else if (op < 90 && n) {
      const std::size_t i = gen.below(n);
      store.Delete(static_cast<int>(i));
      plain.recs.erase(plain.recs.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (op < 92 && gen.below(4) == 0) {
      const int key = static_cast<int>(gen.below(8));
      const bool descending = gen.below(2);
      store.SortDescending = descending;
      store.Sort(key);
      plain.sort(store, key, descending);
    } else if (op < 93 && gen.below(5) == 0 && n) {
      const std::string title = plain.recs[gen.below(n)].Title;
      store.DeleteTitle(title);
      plain.removeIf([&](const TDataInfo& r) { return r.Title == title; });
    } else if (op < 94 && gen.below(40) == 0 && n) {
      const std::string channel = plain.recs[gen.below(n)].Channel;
      store.DeleteChannel(channel);
      plain.removeIf([&](const TDataInfo& r) { return r.Channel == channel; });
    } else if (op < 95 && gen.below(10) == 0 && n) {
      // The smallest End plus one, so every record ending at that earliest time goes.
      std::uint32_t before = plain.recs[0].End;
      for (const auto& r : plain.recs) before = std::min(before, r.End);
      before += 1;  // the earliest programs go
      store.DeleteBefore(before);
      plain.removeIf([&](const TDataInfo& r) { return r.End < before; });
    } else if (op < 96 && gen.below(20) == 0 && n) {
      store.DeleteSelected();
      plain.removeIf([](const TDataInfo& r) { return r.Selected; });
    } else if (op < 97) {
      store.ApplyKeywords();
      for (auto& r : plain.recs) r.Mark = plainMatch(plain.keys, r);
    } else if (op < 98) {
      store.PropagateAll();
      for (std::size_t i = 0; i < plain.recs.size(); ++i) plain.propagate(i);
    } else if (op < 99 && n) {
      const std::size_t i = gen.below(n);
      bool earlier = false;
      for (const auto& p : plain.recs)
        earlier |= p.ChannelNo == plain.recs[i].ChannelNo && p.Title == plain.recs[i].Title &&
                   p.Start < plain.recs[i].Start;
      ASSERT_EQ(store.HasEarlierAiring(static_cast<int>(i)), earlier) << "step " << step;
    } else if (op < 100 && step > 7000 && gen.below(10) == 0) {
      const std::string word = gen.below(2) ? "Golf" : sj("あに");
      store.AddExclude(word);
      if (std::find(plain.excludes.begin(), plain.excludes.end(), word) == plain.excludes.end()) {
        plain.excludes.push_back(word);
        plain.removeIf([&](const TDataInfo& r) { return plain.excluded(r); });
      }
    }
    // Full comparison every 100 steps and after each rarer operation.
    if (step % 100 == 0 || op >= 92) expectSame(store, plain, step);
  }
  expectSame(store, plain, -1);
  EXPECT_GT(store.Count(), 1800);  // the walk grew a large store
  // Cleared while clock is still alive.
  setCurrentClock(nullptr);
}

// Few start times, channel names that differ only in width or letter case,
// titles that differ only in case or not at all: most comparisons tie on
// most keys, and records that tie completely keep the order the quicksort
// gives them.
TEST(LinearReference, SortsGiveTheReferenceOrderAmongManyTies) {
  TDataList store;
  PlainStore plain;
  RandomPrograms gen(77, 12);
  store.TitleCuts = plain.titleCuts = {sj("[新]")};
  for (int i = 0; i < 1500; ++i) {
    TDataInfo r = gen.program();
    if (!plain.recs.empty() && gen.below(4) == 0) {  // an airing again, its channel spelled otherwise
      r = plain.recs[gen.below(plain.recs.size())];
      r.Channel = asciiLower(r.Channel);
    }
    ASSERT_EQ(store.Add(r), plain.add(r));
  }
  // Keys 0 to 7 in both directions; key 7 leaves the order entirely to the quicksort.
  for (int key = 0; key < 8; ++key)
    for (bool descending : {false, true}) {
      store.SortDescending = descending;
      store.Sort(key);
      plain.sort(store, key, descending);
      expectSame(store, plain, key * 2 + descending);
    }
}

// Few start times, channels and marks, but titles all their own: no two
// records tie on every key, so the order by time has one answer, found
// without the quicksort, from whatever order the store was in.
TEST(LinearReference, OrderByTimeWithoutCompleteTiesIsTheReferenceOrder) {
  TDataList store;
  PlainStore plain;
  RandomPrograms gen(91, 6);
  for (int i = 0; i < 1500; ++i) {
    TDataInfo r = gen.program();
    // The -i suffix makes every title unique, so no two records can tie on title.
    r.Title = sj("番組") + std::to_string(gen.below(100000)) + "-" + std::to_string(i);
    ASSERT_EQ(store.Add(r), plain.add(r));
  }
  // From the order of adding, from titles in reverse, from the order by
  // channel; ascending only, the order every save asks for.
  const std::pair<int, bool> sorts[] = {{2, false}, {5, true}, {2, false}, {1, false}, {3, false}};
  for (const auto& [key, descending] : sorts) {
    store.SortDescending = descending;
    store.Sort(key);
    plain.sort(store, key, descending);
    expectSame(store, plain, key);
  }
}

}  // namespace
}  // namespace mirabo
