#pragma once
// The week grid's table: one column per broadcast day, one row per hour
// (04:00 to 03:00 of the next calendar day). The day headers and the hour
// headers are the header data; a cell's programs are the store's hour list
// for the cell's start, read when the cell is painted.

#include <QAbstractTableModel>
#include <cstdint>

#include "app/core/week_layout.h"

namespace mirabo::gui {

class RunController;

class WeekModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kHourRows = app::WeekGridSizes::kRows - 1;

  explicit WeekModel(RunController& controller, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // Tool tip: the cell's programs while hints are on.
  QVariant data(const QModelIndex& index, int role) const override;
  // "5月3日(金)" across, the hour (4 .. 23, 0 .. 3) down.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The days again from the store's range (its programs changed).
  void rebuild();
  const app::WeekDays& days() const { return days_; }

  std::uint32_t cellStart(const QModelIndex& index) const;
  // The cell a time falls in (invalid outside the shown days).
  QModelIndex indexOf(std::uint32_t seconds) const;
  // The cell's programs, one line each, blanks trimmed.
  QString hintText(const QModelIndex& index) const;

  bool showHint() const { return showHint_; }
  void setShowHint(bool on) { showHint_ = on; }

 private:
  RunController& c_;
  app::WeekDays days_;
  bool showHint_ = false;
};

}  // namespace mirabo::gui
