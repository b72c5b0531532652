/*
 * Carries out the program actions on the controller's store and engine. Each action first checks
 * idle(), meaning no run holds the controller's lock, then works on the store's selected flags or
 * on currentProgram(). The focused row is kept in focused_ and dropped to -1 when the store is
 * reset or reordered. selectProgram sets the selected flags itself before signalling, so
 * toggleReservation and recordAgain can call record() right after it.
 */
#include "app/gui/bridge/program_actions.h"

#include <exception>

#include "app/core/program_rows.h"
#include "app/gui/bridge/colors.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/bridge/text.h"
#include "common/datetime.h"

namespace mirabo::gui {
namespace {

// The exclusion text is cut to this length both when proposed and again after the user edits it.
constexpr int kExcludeMaxLength = 255;

// The dialog caption for each mark colour; a value outside the enum gives an empty caption.
QString colorCaption(MarkColor which) {
  switch (which) {
    case MarkColor::Reserved: return QStringLiteral("予約番組色");
    case MarkColor::Hit: return QStringLiteral("抽出番組色");
    case MarkColor::Attention: return QStringLiteral("注目番組色");
  }
  return {};
}

}  // namespace

ProgramActions::ProgramActions(RunController& controller) : QObject(&controller), c_(controller) {
  // A reset or reorder leaves no row selected.
  connect(&c_, &RunController::storeReset, this, [this] { setFocusedProgram(-1); });
  connect(&c_, &RunController::storeReordered, this, [this] { setFocusedProgram(-1); });
}

bool ProgramActions::idle() const { return !c_.locked(); }

QWidget* ProgramActions::dialogParent() const { return c_.host().dialogParent(); }

void ProgramActions::setFocusedProgram(int index) {
  // An index past the end becomes -1; the early return keeps an unchanged index from emitting
  // programFocused again.
  if (index >= c_.store().Count()) index = -1;
  if (index == focused_) return;
  focused_ = index;
  Q_EMIT programFocused(index);
}

int ProgramActions::currentProgram() const {
  TDataList& s = c_.store();
  // The focused row wins only while it is still selected; otherwise the lowest selected index is
  // found, e.g. focus 3 unselected and rows 5 and 7 selected gives 5.
  if (focused_ >= 0 && focused_ < s.Count() && s.Record(focused_).Selected) return focused_;
  if (s.SelectedCount() == 0) return -1;
  for (int i = 0; i < s.Count(); ++i)
    if (s.Record(i).Selected) return i;
  return -1;
}

bool ProgramActions::currentReserved() const {
  const int i = currentProgram();
  return i >= 0 && c_.store().GetMark(i) == kMarkReserved;
}

bool ProgramActions::currentHasWebLink() const {
  const int i = currentProgram();
  return i >= 0 && app::isWebLink(c_.store().Record(i).Url);
}

// Returns a reference into the settings so chooseColor can write the new value in place; note that
// Reserved maps to recordColor and Hit to reservColor.
std::uint32_t& ProgramActions::colorSetting(MarkColor which) const {
  app::TInitParam& s = c_.settings();
  switch (which) {
    case MarkColor::Reserved: return s.recordColor;
    case MarkColor::Hit: return s.reservColor;
    case MarkColor::Attention: break;
  }
  return s.attenColor;
}

void ProgramActions::showWriteError(const QString& text) {
  c_.dialogs().message(dialogParent(), QStringLiteral("データが書込めません!\n") + text,
                       QString::fromUtf8(script::kAppTitle), MessageButtons::Ok);
}

void ProgramActions::record() {
  if (!idle() || c_.store().SelectedCount() == 0) return;
  // A write error ends recordSelected and is shown in a dialog; the channel-map notes are reported
  // afterwards in either case.
  try {
    c_.engine().recordSelected(true);
  } catch (const std::exception& e) {
    showWriteError(QString::fromUtf8(e.what()));
  }
  c_.reportChannelMap();
}

void ProgramActions::cancel() {
  if (idle()) c_.engine().cancelSelected();
}

void ProgramActions::recorded() {
  if (idle()) c_.engine().recordedSelected();
}

void ProgramActions::exclude() {
  const int i = currentProgram();
  if (!idle() || i < 0) return;
  // The proposal is trimmed here, and editing may lengthen it, so the text is cut again before
  // excludeTitle.
  QString text = fromSjis(c_.store().Record(i).Title).left(kExcludeMaxLength);
  if (!c_.dialogs().inputText(dialogParent(), QStringLiteral("除外対象を入力"),
                              QStringLiteral("番組名"), text))
    return;
  c_.engine().excludeTitle(toSjis(text.left(kExcludeMaxLength)));
}

void ProgramActions::openInBrowser() {
  const int i = currentProgram();
  if (!idle() || i < 0) return;
  const std::string& url = c_.store().Record(i).Url;
  // Anything that is not an http/https link is ignored without a message.
  if (app::isWebLink(url)) c_.shell().open(fromSjis(url));
}

void ProgramActions::deleteSelected() {
  if (idle() && c_.store().SelectedCount() > 0) c_.store().DeleteSelected();
}

void ProgramActions::deleteOld() {
  if (idle()) c_.store().DeleteBefore(nowLocalSeconds());
}

void ProgramActions::deleteAll() {
  if (idle()) c_.store().Clear();
}

void ProgramActions::chooseColor(MarkColor which) {
  if (!idle()) return;
  std::uint32_t& setting = colorSetting(which);
  QColor color = colorFromWin(setting);
  if (!c_.dialogs().chooseColor(dialogParent(), colorCaption(which), color)) return;
  // Only an accepted dialog changes the setting and emits colorsChanged.
  setting = winFromColor(color);
  Q_EMIT colorsChanged();
}

void ProgramActions::selectProgram(int index) {
  TDataList& s = c_.store();
  if (index >= s.Count()) index = -1;
  // The flags are set here too, so the actions work without a list.
  s.ClearSelection();
  if (index >= 0) s.SetSelected(index, true);
  Q_EMIT selectRequested(index);
  setFocusedProgram(index);
}

void ProgramActions::toggleReservation(int index) {
  if (!idle() || index < 0 || index >= c_.store().Count()) return;
  selectProgram(index);
  // A reserved program is only unmarked here; any other mark goes through record(), which acts on
  // the selection just made.
  if (c_.store().GetMark(index) == kMarkReserved)
    c_.store().SetMark(index, kMarkNone);
  else
    record();
}

void ProgramActions::recordAgain(int index) {
  if (!idle() || index < 0 || index >= c_.store().Count()) return;
  selectProgram(index);
  // record() re-checks idle() and the selection, both already ensured above.
  record();
}

}  // namespace mirabo::gui
