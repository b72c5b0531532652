#pragma once
// The program store as a table: row i is the store's program i in the
// store's current order, seven columns as the list shows them. Nothing is
// copied; data() reads the record in place.
//
// The store announces every structural change, and the model passes each on
// as the matching model signal, so the row count is always exact. While a
// run is going the model keeps serving the row count it announced (the
// script may add and delete freely) and resets once when the run has ended;
// rows past the store's end read as empty meanwhile.

#include <QAbstractTableModel>

#include "store/data_info.h"

namespace mirabo::gui {

class RunController;

class ProgramModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ProgramModel(RunController& controller, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The program of a row, nullptr when the store has no such row (a run
  // shortened it).
  const TDataInfo* program(int row) const;

  // The column a header click sorted by: its caption carries the arrow
  // while the store stays sorted by it (-1: none).
  void setArrowColumn(int column);
  int arrowColumn() const { return arrowColumn_; }

  // Marks or colours changed: every cell may look different.
  void refreshAll();

 private:
  void connectStore();
  void setFrozen(bool frozen);
  bool live() const { return !frozen_; }

  RunController& c_;
  int rows_ = 0;
  bool frozen_ = false;
  int arrowColumn_ = -1;
};

}  // namespace mirabo::gui
