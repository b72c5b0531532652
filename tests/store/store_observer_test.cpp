// The store announces every structural change before and after it happens,
// with the row numbers a view model needs, and the count seen at each
// announcement is the count before (about-to) or after (done) the change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/data_list.h"
#include "store_test_util.h"
#include "support/temp_dir.h"

namespace mirabo {
namespace {

using testing::airing;
using testing::at;

// Writes each announcement as "name first-last @count".
class Recorder : public StoreObserver {
 public:
  explicit Recorder(TDataList& s) : store(s) { store.SetObserver(this); }
  ~Recorder() override { store.SetObserver(nullptr); }
  TDataList& store;
  std::vector<std::string> log;

  void note(const std::string& what, int first = -1, int last = -1) {
    std::string line = what;
    if (first >= 0) line += " " + std::to_string(first) + "-" + std::to_string(last);
    log.push_back(line + " @" + std::to_string(store.Count()));
  }
  void storeAboutToReset() override { note("aboutToReset"); }
  void storeReset() override { note("reset"); }
  void recordsAboutToBeAdded(int f, int l) override { note("aboutToAdd", f, l); }
  void recordsAdded(int f, int l) override { note("added", f, l); }
  void recordsAboutToBeDeleted(int f, int l) override { note("aboutToDelete", f, l); }
  void recordsDeleted(int f, int l) override { note("deleted", f, l); }
  void storeAboutToReorder() override { note("aboutToReorder"); }
  void storeReordered() override { note("reordered"); }
  void recordsChanged(int f, int l) override { note("changed", f, l); }
};

// Three programs on one channel at 21:00, 20:00 and 22:00 (not in time order).
void fill(TDataList& s) {
  s.Add(airing(at(2026, 12, 14, 21, 0), "NHK", "B"));
  s.Add(airing(at(2026, 12, 14, 20, 0), "NHK", "A"));
  s.Add(airing(at(2026, 12, 14, 22, 0), "NHK", "C"));
}

TEST(StoreObserver, AddingAnnouncesTheNewRowAndAMergeTheChangedRow) {
  TDataList s;
  Recorder r(s);
  s.NotifyEnabled = false;  // the events' switch does not silence the observer
  fill(s);
  s.Add(airing(at(2026, 12, 14, 20, 0), "NHK", "A"));  // the same airing again
  EXPECT_EQ(r.log, (std::vector<std::string>{"aboutToAdd 0-0 @0", "added 0-0 @1", "aboutToAdd 1-1 @1",
                                              "added 1-1 @2", "aboutToAdd 2-2 @2", "added 2-2 @3",
                                              "changed 1-1 @3"}));
}

TEST(StoreObserver, DeletingAnnouncesABlockOrAResetForScatteredRows) {
  struct Case {
    const char* what;
    std::vector<int> selected;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"one row", {1}, {"aboutToDelete 1-1 @3", "deleted 1-1 @2"}},
      {"a block", {1, 2}, {"aboutToDelete 1-2 @3", "deleted 1-2 @1"}},
      {"scattered", {0, 2}, {"aboutToReset @3", "reset @1"}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDataList s;
    fill(s);
    for (int row : c.selected) s.SetSelected(row, true);
    Recorder r(s);
    s.DeleteSelected();
    EXPECT_EQ(r.log, c.expected);
  }
  TDataList s;
  fill(s);
  Recorder r(s);
  EXPECT_FALSE(s.Delete(7));
  EXPECT_TRUE(s.Delete(0));
  EXPECT_EQ(r.log, (std::vector<std::string>{"aboutToDelete 0-0 @3", "deleted 0-0 @2"}));
}

TEST(StoreObserver, SortingAnnouncesAReorderOnlyWhenRowsMove) {
  TDataList s;
  fill(s);
  Recorder r(s);
  s.SortDefault();
  s.SortDefault();  // already in order: nothing moves
  EXPECT_EQ(r.log, (std::vector<std::string>{"aboutToReorder @3", "reordered @3"}));
  EXPECT_EQ(s.Record(0).Title, "A");
}

TEST(StoreObserver, ClearingAndLoadingTheLogAreOneResetEach) {
  testing::TempDir dir;
  const std::string log = dir.file("TVLog.dat");
  TDataList s;
  fill(s);
  s.LogFileName = log;
  ASSERT_TRUE(s.SaveLog());
  Recorder r(s);
  ASSERT_TRUE(s.LoadLog(log));
  s.Clear();
  EXPECT_EQ(r.log, (std::vector<std::string>{"aboutToReset @3", "reset @3", "aboutToReset @3",
                                              "reset @0"}));
  r.log.clear();
  EXPECT_TRUE(s.LoadLog(dir.file("missing.dat")));  // no file: nothing changes
  EXPECT_TRUE(r.log.empty());
}

}  // namespace
}  // namespace mirabo
