#pragma once
// Structural changes of the program store, announced before and after they
// happen, so that a view model can keep its row count exact. Row numbers
// are 0-based positions in the store's current order; ranges are inclusive.
// Unlike the store's three events these are never switched off: a view that
// wants quiet during a run decides that itself.

namespace mirabo {

class StoreObserver {
 public:
  virtual ~StoreObserver() = default;
  // Everything may change (clearing, loading the log, a scattered delete).
  virtual void storeAboutToReset() {}
  virtual void storeReset() {}
  // New records appended at rows first..last.
  virtual void recordsAboutToBeAdded(int first, int last) { (void)first; (void)last; }
  virtual void recordsAdded(int first, int last) { (void)first; (void)last; }
  // Rows first..last are removed.
  virtual void recordsAboutToBeDeleted(int first, int last) { (void)first; (void)last; }
  virtual void recordsDeleted(int first, int last) { (void)first; (void)last; }
  // The same records in another order (a sort).
  virtual void storeAboutToReorder() {}
  virtual void storeReordered() {}
  // Rows first..last were rewritten in place (a new airing merged into one).
  virtual void recordsChanged(int first, int last) { (void)first; (void)last; }
};

}  // namespace mirabo
