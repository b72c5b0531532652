#pragma once
// The program store: every broadcast program the scripts have found, with
// the side lists that decide what is stored and how it is shown, and the
// keyword list that computes the automatic marks. Saved as "TVLog.dat".
//
// Records are addressed by their 0-based position in the current order.
// Lookups that the plain list would do by scanning (the same airing when a
// record is added, the other airings of a program when a mark spreads) go
// through indexes that follow every change, so they cost the same for a
// store of ten records and of a hundred thousand.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "store/data_info.h"
#include "store/key_list.h"
#include "store/log_file.h"
#include "store/store_messages.h"
#include "store/store_observer.h"

namespace mirabo {

struct StoreSlot;
class StoreIndex;
class ChannelClasses;
struct ChannelIds;
class TitleKeys;

class TDataList {
 public:
  TDataList();
  ~TDataList();
  TDataList(const TDataList&) = delete;
  TDataList& operator=(const TDataList&) = delete;

  using RecordEvent = std::function<void(TDataList&, const TDataInfo&)>;
  using StoreEvent = std::function<void(TDataList&)>;

  bool Loading = false;        // a log load runs: adding and clearing skip the range
  bool Modified = false;       // set by range recomputation and mark changes
  bool NotifyEnabled = true;   // gates the three events
  std::string LogFileName;     // OS path, set by LoadLog even when the file is missing
  std::uint32_t FirstDay = 0;  // broadcast day numbers of the earliest and latest program
  std::uint32_t LastDay = 0;

  std::vector<std::string> ExcludeWords;  // titles containing one are never stored
  std::string ExcludeFileName;            // set only when "Exclude.dat" existed at load
  std::vector<std::string> ChannelFilter; // channels the week grid shows; empty: all
  std::vector<std::string> TitleCuts;     // sorted; prefixes ignored when titles compare
  std::string TitleCutFileName;

  struct HourEntry {
    std::string text;  // mark symbol, "HH:MM", blank, title
    int index;         // the record's position
  };
  std::vector<HourEntry> HourList;
  std::uint32_t HourStart = 0;

  TKeyList Keywords;
  int SortKey = 2;
  bool SortDescending = false;

  RecordEvent OnAdd;         // after a new record is appended
  StoreEvent OnMarksChanged; // after marks change
  StoreEvent OnRangeChanged; // after every range recomputation
  // Every record handed to Add, before the side lists and keywords apply,
  // whatever NotifyEnabled says: what a script run stores, for recording.
  std::function<void(const TDataInfo&)> OnAddRequest;

  // Where failed loads and saves are reported (the keyword list's too).
  void SetMessageSink(MessageSink sink);
  // The one observer of structural changes (nullptr: none). The owner
  // clears it before the observer goes away.
  void SetObserver(StoreObserver* observer) { observer_ = observer; }

  // Every channel name of the store, sorted, letter case ignored.
  const std::vector<std::string>& Channels() const { return channels_; }

  // --- record access -----------------------------------------------------
  int Count() const { return static_cast<int>(items_.size()); }
  // Both throw std::out_of_range for an index out of range.
  void GetRecord(int index, TDataInfo& out) const;
  const TDataInfo& Record(int index) const;
  std::uint8_t GetMark(int index) const;
  void SetSelected(int index, bool selected);
  void ClearSelection();
  int SelectedCount() const;
  void SetMark(int index, std::uint8_t mark);
  void SetMarkSelected(std::uint8_t mark);
  void ApplyKeywords();
  void PropagateAll();
  bool HasEarlierAiring(int index) const;
  std::uint32_t DayOf(int offset) const { return FirstDay + static_cast<std::uint32_t>(offset); }

  // --- adding and deleting -----------------------------------------------
  int Add(const TDataInfo& record);
  bool Delete(int index);
  bool DeleteBefore(std::uint32_t seconds);
  bool DeleteTitle(const std::string& title);
  bool DeleteChannel(const std::string& name);
  bool DeleteSelected();
  void Clear();
  // For a process about to end: the records are handed to a list that is
  // never freed, as the system takes their memory back at once while
  // freeing them one by one takes a noticeable time. Nothing but the
  // store's destruction may follow.
  void LeaveRecordsToExit();

  // --- side lists and their files (OS paths) ------------------------------
  // Loads return false (after a message) on a read error; saves return false
  // (after a message) on a write error and leave the old file whole.
  bool LoadTitleCuts(const std::string& fileName);
  // Replaces the prefixes, sorted as loading sorts them.
  void SetTitleCuts(std::vector<std::string> cuts);
  bool SaveTitleCuts();
  bool LoadExcludes(const std::string& fileName);
  bool SaveExcludes();
  bool IsExcluded(const TDataInfo& record) const;
  void AddExclude(const std::string& word);
  void SetChannelFilterText(const std::string& text);
  bool LoadChannelFilter(const std::string& fileName);
  // Records that pass the week grid's channel filter.
  int FilteredCount();
  // HourList := HourEntries(hourStart), HourStart := hourStart.
  void BuildHourList(std::uint32_t hourStart);
  // The week grid's list for the hour from `hourStart`: the records that
  // start in [hourStart, hourStart + 3600) and pass the channel filter,
  // higher marks first, then start, end, channel and title. Lists are kept
  // until the store, its channel filter or its title cuts change, so a grid
  // repaint costs no more than reading them; the reference stays valid
  // until the next change.
  const std::vector<HourEntry>& HourEntries(std::uint32_t hourStart);
  // Counts every change of records, their order or their marks.
  std::uint64_t Version() const { return version_; }

  // --- order ----------------------------------------------------------------
  void Sort(int key);
  void SortDefault();
  std::string NormalizeTitle(const std::string& title) const;
  int CompareTitles(const std::string& a, const std::string& b) const;

  // --- the log file (TVLog.dat) -------------------------------------------
  // Loading leaves Modified false: a store just loaded has nothing to save.
  bool LoadLog(const std::string& fileName);
  bool SaveLog();
  // What the last LoadLog found (skipped lines, encoding, read failure).
  const LogLoadReport& LastLogLoad() const { return lastLoad_; }

  // Earliest and latest broadcast day; fires OnRangeChanged.
  void RecomputeRange();

 private:
  StoreSlot& slot(int index) const;
  bool inRange(int index) const { return index >= 0 && index < Count(); }
  void fire(const StoreEvent& event);

  StoreSlot& append(TDataInfo&& record, const ChannelIds& channel);
  // Puts a new slot at the end of the store and in its indexes.
  StoreSlot& place(std::unique_ptr<StoreSlot> slot, const ChannelIds& channel);
  void setMarkRule(StoreSlot& s, std::uint8_t mark);
  void propagate(StoreSlot& r);
  void addChannel(const std::string& channel, std::uint32_t channelClass);
  void removeChannel(const std::string& name);
  bool removeWhere(const std::function<bool(const TDataInfo&)>& pred);
  void renumber(std::size_t from);
  std::unordered_set<std::uint32_t> filterClasses();
  void readLog(const std::string& fileName);
  void touched() { ++version_; }
  std::vector<HourEntry> makeHourList(std::uint32_t hourStart);
  // NormalizeTitle's text, a part of `title` or kept in `scratch`.
  std::string_view normalizedTitle(const std::string& title, std::string& scratch) const;
  // Sets the slot's title key from its title under the current title cuts.
  void keyTitle(StoreSlot& s);
  // Brings every record's title key up to the current title cuts.
  void currentTitleKeys();

  std::vector<std::unique_ptr<StoreSlot>> items_;
  std::vector<std::string> channels_;
  std::vector<std::string> channelKeys_;  // sort keys of channels_, same order
  std::vector<bool> listedClasses_;  // by channel class: listed in channels_
  StoreIndex& indexes() const;  // builds the indexes when they are not current
  std::unique_ptr<StoreIndex> index_;
  LogLoadReport lastLoad_;
  mutable bool indexed_ = true;
  std::unique_ptr<ChannelClasses> classes_;
  MessageSink onMessage_;
  StoreObserver* observer_ = nullptr;
  // Whether a record was ever marked reserved since the store was last
  // cleared: without one, a record marked by keywords alone has no
  // reserved airing to follow.
  bool reservedSeen_ = false;
  int resetDepth_ = 0;  // inside a reset: the parts announce nothing
  // Announces a reset around `change` (nested resets announce once).
  void resetAround(const std::function<void()>& change);
  // Whether parts of a change should announce themselves.
  StoreObserver* partObserver() const { return resetDepth_ ? nullptr : observer_; }
  // Earliest and latest Start, valid while startsKnown_.
  std::uint32_t minStart_ = 0, maxStart_ = 0;
  bool startsKnown_ = true;
  std::uint64_t version_ = 0;
  struct HourCache;
  std::unique_ptr<HourCache> hours_;
  std::unique_ptr<TitleKeys> titleKeys_;  // the collation keys of normalized titles
};

}  // namespace mirabo
