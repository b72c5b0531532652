/*
 * Builds the main window around the shared action table and wires its controls to the
 * RunController. The constructor fills the table from mainActionSpecs, builds the status bar and
 * tool bar, then makes WindowParts, which needs the tab style box, before buildPages hands those
 * parts to each area, and connects signals last. Controller signals then drive the caption, the
 * script drop-down, the status panels and the lock, which disables the pages and boxes and shows a
 * busy cursor while it is held. A close request during a run becomes a stop plus a close retried
 * once runFinished arrives.
 */
#include "app/gui/main/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/icons.h"
#include "app/gui/main/status_panels.h"

#ifndef MIRABO_VERSION4
// Used when the build defines no version, so the caption then reads "(v.0.0.0)".
#define MIRABO_VERSION4 "0.0.0.0"
#endif

namespace mirabo::gui {

QString captionPrefix() {
  QString version = QString::fromLatin1(MIRABO_VERSION4);
  version.truncate(version.lastIndexOf('.'));
  return QString::fromLatin1(script::kAppTitle) + "(v." + version + ")";
}

MainWindow::MainWindow(RunController& controller, QWidget* parent)
    : QMainWindow(parent), controller_(controller) {
  setObjectName(QStringLiteral("ClipForm"));
  setWindowIcon(drawnIcon(QStringLiteral("mirabo")));
  int count = 0;
  // Every spec goes into actions_ before the tool bar is built, because buildToolBar and the parts
  // look actions up by name.
  const ActionSpec* specs = mainActionSpecs(&count);
  for (int i = 0; i < count; ++i) actions_.add(specs[i]);
  status_ = new StatusPanels(this);
  setStatusBar(status_);
  buildToolBar();
  // Made after buildToolBar, since it holds a reference to tabStyleBox_, and before buildPages,
  // which passes *parts_ to every area.
  parts_ = std::make_unique<WindowParts>(WindowParts{controller_, actions_, *tabStyleBox_, *this});
  buildPages();
  connectController();
  // Hands this window to the host as the parent for the dialogs it opens.
  controller_.host().setDialogParent(this);
  // An empty name leaves the caption as the prefix alone; this also syncs the drop-down and Setup
  // once at start.
  updateCaption({});
  resize(1000, 680);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("MainBar"));
  bar->setObjectName(QStringLiteral("MainBar"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->addAction(actions_["AppEnd"]);
  bar->addAction(actions_["HideAction"]);
  tabStyleBox_ = new QComboBox(bar);
  tabStyleBox_->setObjectName(QStringLiteral("TabType"));
  tabStyleBox_->addItems({QStringLiteral("マルチタブ"), QStringLiteral("１行タブ"),
                          QStringLiteral("非表示")});
  bar->addWidget(tabStyleBox_);
  bar->addSeparator();
  bar->addAction(actions_["RoundAction"]);
  bar->addAction(actions_["StopAction"]);
  bar->addAction(actions_["SkipAction"]);
  bar->addSeparator();
  bar->addAction(actions_["SwitchAction"]);
  scriptBox_ = new QComboBox(bar);
  scriptBox_->setObjectName(QStringLiteral("PssList"));
  scriptBox_->setMinimumContentsLength(14);
  bar->addWidget(scriptBox_);
  bar->addAction(actions_["ExecBtn"]);
  bar->addAction(actions_["SetupAction"]);
  auto* help = new QToolButton(bar);
  help->setObjectName(QStringLiteral("HelpButton"));
  help->setText(QStringLiteral("ヘルプ"));
  help->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(help);
  menu->addAction(actions_["DispVersion"]);
  menu->addAction(actions_["HelpAction"]);
  help->setMenu(menu);
  bar->addWidget(help);
}

void MainWindow::buildPages() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl"));
  auto* dataPage = new QWidget(pages_);
  dataPage->setObjectName(QStringLiteral("DataPage"));
  auto* dataLayout = new QVBoxLayout(dataPage);
  dataLayout->setContentsMargins(0, 0, 0, 0);
  dataSplitter_ = new QSplitter(Qt::Vertical, dataPage);
  dataSplitter_->setObjectName(QStringLiteral("DataSplitter"));
  dataSplitter_->addWidget(createProgramArea(*parts_, dataSplitter_));
  dataSplitter_->addWidget(createWeekArea(*parts_, dataSplitter_));
  connectKeywordDialog(*parts_);
  dataSplitter_->setStretchFactor(1, 1);
  dataLayout->addWidget(dataSplitter_);
  pages_->addTab(dataPage, QStringLiteral("データログ"));
  pages_->addTab(createScriptPage(*parts_, pages_), QStringLiteral("スクリプト"));
  setCentralWidget(pages_);
}

void MainWindow::connectController() {
  RunController& c = controller_;
  connect(actions_["AppEnd"], &QAction::triggered, this, &QWidget::close);
  connect(actions_["HideAction"], &QAction::triggered, this, &MainWindow::hideOrMinimize);
  connect(actions_["DispVersion"], &QAction::triggered, this, &MainWindow::showVersion);
  connect(&c.host(), &GuiHost::windowStateRequested, this, &MainWindow::applyScriptWindowState);
  connect(actions_["RoundAction"], &QAction::triggered, &c, &RunController::round);
  connect(actions_["StopAction"], &QAction::triggered, &c, &RunController::stop);
  connect(actions_["SkipAction"], &QAction::triggered, &c, &RunController::skip);
  connect(actions_["SwitchAction"], &QAction::triggered, &c, &RunController::switchScript);
  connect(actions_["ExecBtn"], &QAction::triggered, &c, &RunController::execute);
  connect(actions_["ResetAction"], &QAction::triggered, &c, &RunController::reset);
  // Setup has no controller slot; the channel dialog is opened through the parts.
  connect(actions_["SetupAction"], &QAction::triggered, this, [this] { openChannelSetup(*parts_); });
  // A refused change (unsaved edits kept) puts the drop-down back.
  connect(scriptBox_, &QComboBox::activated, this, [this](int index) {
    controller_.selectScript(index);
    // After a refusal currentScript() still returns the old index, so the box goes back to it.
    scriptBox_->setCurrentIndex(controller_.currentScript());
  });
  connect(&c, &RunController::lockChanged, this, &MainWindow::applyLock);
  connect(&c, &RunController::scriptListChanged, this, &MainWindow::refillScriptBox);
  connect(&c, &RunController::scriptChanged, this, &MainWindow::updateCaption);
  connect(&c, &RunController::statusChanged, status_, &StatusPanels::setPanel);
  connect(&c, &RunController::statusNotes, status_, &StatusPanels::setNotes);
  connect(&c, &RunController::runFinished, this, &MainWindow::runFinished);
  connect(&c, &RunController::programsChanged, this, [this] {
    // "%4d " pads the count to four places, so 37 filtered programs show as "  37 番組".
    status_->setPanel(3, QString::asprintf("%4d ", controller_.store().FilteredCount()) +
                             QStringLiteral("番組"));
  });
  // Both start unavailable; updateCaption turns Setup on whenever the current script has channels,
  // while Help is never turned on in this file.
  actions_.setAvailable(QStringLiteral("SetupAction"), false);
  actions_.setAvailable(QStringLiteral("HelpAction"), false);
}

// The caption names the current script; the drop-down and Setup follow it.
void MainWindow::updateCaption(const QString& scriptName) {
  setWindowTitle(scriptName.isEmpty() ? captionPrefix()
                                      : captionPrefix() + " - [ " + scriptName + " ]");
  scriptBox_->setCurrentIndex(controller_.currentScript());
  // Setup follows the script: only a script with channels gives the channel dialog something to
  // show.
  actions_.setAvailable(QStringLiteral("SetupAction"), controller_.hasChannels());
}

void MainWindow::refillScriptBox() {
  scriptBox_->clear();
  scriptBox_->addItems(controller_.scriptNames());
  scriptBox_->setCurrentIndex(controller_.currentScript());
}

// One lock flag: actions through the table, the other controls here.
void MainWindow::applyLock(bool locked) {
  actions_.setLocked(locked);
  pages_->setEnabled(!locked);
  scriptBox_->setEnabled(!locked);
  tabStyleBox_->setEnabled(!locked);
  // Qt keeps override cursors on a stack, so each lock must be followed by exactly one unlock or
  // the busy cursor stays.
  if (locked)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

void MainWindow::runFinished(const RunReport& /*report*/) {
  // The close is queued to the event loop instead of being called inside the signal handler;
  // closeEvent checks the lock again when it runs.
  if (closeAfterRun_) QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::hideOrMinimize() {
  // trayAvailable_ returns false until setTrayAvailable is called, so by default this only
  // minimises.
  if (trayAvailable_())
    hide();
  else
    showMinimized();
}

void MainWindow::showAndRaise() {
  // show() alone does not undo a minimise, so the flag is cleared first to bring the window back
  // at its previous size.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

// A script's SHOWWINDOW: shown, hidden (to the tray only when there is
// one), maximised, minimised.
void MainWindow::applyScriptWindowState(script::WindowState state) {
  switch (state) {
    case script::WindowState::Normal:
      // Normal also leaves a maximised state, whereas Shown keeps the state and only brings the
      // window forward.
      showNormal();
      break;
    case script::WindowState::Shown:
      showAndRaise();
      break;
    case script::WindowState::Hidden:
      hideOrMinimize();
      break;
    case script::WindowState::Maximized:
      showMaximized();
      break;
    case script::WindowState::Minimized:
      showMinimized();
      break;
  }
}

void MainWindow::showVersion() {
  QString version = QString::fromLatin1(MIRABO_VERSION4);
  controller_.dialogs().message(
      this,
      QStringLiteral("Mirabo ") + version +
          QStringLiteral("\nテレビ番組表を取得し、番組を一覧・週間表で表示して、"
                         "キーワードで印を付け、iEPG ファイルで録画ソフトに渡します。"),
      QStringLiteral("バージョン情報"), MessageButtons::Ok);
}

// Minimising goes to the tray when there is one.
void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The hide is deferred to the event loop, after this state change has been handled.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && trayAvailable_())
    QTimer::singleShot(0, this, &QWidget::hide);
}

// Closing during a run stops it; the window closes once the run has
// returned, so the engine is never torn down under a running script.
void MainWindow::closeEvent(QCloseEvent* event) {
  // While locked the close is refused: the flag makes runFinished close again, and stop asks the
  // run to end.
  if (controller_.locked()) {
    closeAfterRun_ = true;
    controller_.stop();
    event->ignore();
    return;
  }
  event->accept();
  // Emitted only for an accepted close, never for the refused one during a run.
  Q_EMIT closed();
}

}  // namespace mirabo::gui
