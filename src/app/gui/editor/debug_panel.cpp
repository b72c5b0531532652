/*
 * Builds the debugger's widgets and fills them from the TScript's machine, using
 * script::DebugViews for the register, stack and variable texts. The views are passive: the caller
 * calls setListing after a compile and update after each stop or reset. setLines reuses existing
 * list items instead of recreating them, and DumpPages remembers what its two text pages show, so
 * that they are set again only when the page, the strip mode or the tag table changed. Template
 * browsing keeps its own index, which update resets to the first template.
 */
#include "app/gui/editor/debug_panel.h"

#include <QFontDatabase>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStringListModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/gui/bridge/colors.h"
#include "app/gui/bridge/text.h"
#include "script/script_tools.h"

namespace mirabo::gui {
namespace {

// Background colours of the views (Windows colour values).
constexpr std::uint32_t kCodeListColor = 15654348;
constexpr std::uint32_t kStackListColor = 14544605;
constexpr std::uint32_t kRegisterListColor = 13430493;
constexpr std::uint32_t kHtmlColor = 15654365;
constexpr std::uint32_t kStrippedColor = 14540270;

// Text is forced to black as well as the base being set, so the fixed light backgrounds stay
// readable whatever palette the style brings.
void paint(QWidget& w, std::uint32_t color) {
  QPalette p = w.palette();
  p.setColor(QPalette::Base, colorFromWin(color));
  p.setColor(QPalette::Text, Qt::black);
  w.setPalette(p);
}

// Uniform item sizes let the view skip measuring each row; the object name lets the list be found
// by objectName().
QListWidget* makeList(const char* name, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setFont(debugFont());
  list->setUniformItemSizes(true);
  return list;
}

QPlainTextEdit* makeMemo(const char* name, std::uint32_t color, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(debugFont());
  paint(*memo, color);
  return memo;
}

// Refills a list with new lines, keeping its items where the count stays.
void setLines(QListWidget& list, const QStringList& lines) {
  while (list.count() > lines.size()) delete list.takeItem(list.count() - 1);
  // Extra trailing items are deleted first; then each remaining item is re-texted only when it
  // differs, and missing ones are appended. Example: 5 items and 3 lines delete items 4 and 3 and
  // compare items 0 to 2.
  for (int i = 0; i < lines.size(); ++i) {
    if (i < list.count()) {
      if (list.item(i)->text() != lines[i]) list.item(i)->setText(lines[i]);
    } else {
      list.addItem(lines[i]);
    }
  }
}

}  // namespace

// The style hint and fixed pitch ask for a monospace face in case the system's fixed font does not
// provide one.
QFont debugFont() {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  return f;
}

// Only CR LF splits lines, so a lone LF stays inside a line; the empty piece after a final CR LF
// is dropped, so "a\r\nb\r\n" gives two lines and "" gives none.
QStringList linesOf(const std::string& sjisText) {
  QStringList lines = fromSjis(sjisText).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Q_EMIT clicked();
  // The base handler still runs for every button, so the label's usual press handling is kept.
  QLabel::mousePressEvent(event);
}

DebugPanel::DebugPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DebugPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName(QStringLiteral("DebugSplitter"));
  // A model-backed view, because setListing replaces the whole listing at once rather than line by
  // line.
  codeList_ = new QListView(splitter_);
  codeList_->setObjectName(QStringLiteral("CodeList"));
  codeList_->setFont(debugFont());
  codeList_->setUniformItemSizes(true);
  codeList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  codeModel_ = new QStringListModel(this);
  codeList_->setModel(codeModel_);
  paint(*codeList_, kCodeListColor);
  stackList_ = makeList("StackList", splitter_);
  paint(*stackList_, kStackListColor);
  lowerPages_ = new QTabWidget(splitter_);
  lowerPages_->setObjectName(QStringLiteral("RegPages"));
  lowerPages_->setTabPosition(QTabWidget::South);
  registerList_ = makeList("RegList", lowerPages_);
  paint(*registerList_, kRegisterListColor);
  lowerPages_->addTab(registerList_, QStringLiteral("レジスタ"));
  auto* templatePage = new QWidget(lowerPages_);
  auto* templateLayout = new QVBoxLayout(templatePage);
  templateLayout->setContentsMargins(0, 0, 0, 0);
  templateList_ = makeList("ListBox1", templatePage);
  templateLabel_ = new ClickLabel(templatePage);
  templateLabel_->setObjectName(QStringLiteral("VarLabel"));
  templateLabel_->setCursor(Qt::PointingHandCursor);
  templateLabel_->setFrameShape(QFrame::Panel);
  templateLabel_->setFrameShadow(QFrame::Raised);
  templateLayout->addWidget(templateList_);
  templateLayout->addWidget(templateLabel_);
  lowerPages_->addTab(templatePage, QStringLiteral("テンプレート変数"));
  // Only the code list takes extra height when the splitter grows; the stack and lower pages keep
  // theirs.
  splitter_->setStretchFactor(0, 1);
  layout->addWidget(splitter_);
}

void DebugPanel::setListing(const std::string& sjisListing) {
  // update() selects row machine().PC, so row i of the listing is taken as instruction i.
  codeModel_->setStringList(linesOf(sjisListing));
}

void DebugPanel::update(const script::TScript& driver) {
  const script::DebugViews views(driver.machine(), &driver.symbols());
  setLines(*registerList_, linesOf(views.registerView()));
  setLines(*stackList_, linesOf(views.stackView()));
  // The index is invalid when PC is negative or past the listing's last row; then nothing is
  // selected.
  const QModelIndex pc = codeModel_->index(driver.machine().PC, 0);
  if (pc.isValid()) {
    codeList_->setCurrentIndex(pc);
    codeList_->scrollTo(pc);
  } else {
    codeList_->clearSelection();
  }
  // Each update starts template browsing again at the first template.
  showTemplate(driver, 0);
}

void DebugPanel::nextTemplate(const script::TScript& driver) {
  const int count = static_cast<int>(driver.machine().env ? driver.machine().env->templates.count() : 0);
  // Wraps to 0 after the last template and also when there is no run environment or no templates;
  // with 3 templates, index 2 goes to 0.
  showTemplate(driver, count == 0 || templateIndex_ + 1 >= count ? 0 : templateIndex_ + 1);
}

void DebugPanel::showTemplate(const script::TScript& driver, int index) {
  templateIndex_ = index;
  const script::RunEnv* env = driver.machine().env;
  // Without a run environment the label is cleared and the list emptied.
  const std::string name = env ? env->templates.nameOf(static_cast<std::size_t>(index)) : std::string();
  templateLabel_->setText(fromSjis(name));
  setLines(*templateList_, env ? linesOf(env->templates.displayText(name)) : QStringList());
}

DumpPages::DumpPages(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DumpPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("DumpPage"));
  tabs_->setTabPosition(QTabWidget::West);
  variableList_ = makeList("VarList", tabs_);
  html_ = makeMemo("HTMLText", kHtmlColor, tabs_);
  stripped_ = makeMemo("HTMLRawText", kStrippedColor, tabs_);
  tabs_->addTab(variableList_, QStringLiteral("変数一覧"));
  tabs_->addTab(html_, QStringLiteral("HTML"));
  tabs_->addTab(stripped_, QStringLiteral("抽出テキスト"));
  // Every tab whole: the pane keeps the height of its tabs' texts rather
  // than cutting the last one down to scroll arrows.
  tabs_->setUsesScrollButtons(false);
  tabs_->setElideMode(Qt::ElideNone);
  layout->addWidget(tabs_);
}

void DumpPages::update(const script::TScript& driver) {
  const script::TMachine& m = driver.machine();
  const script::DebugViews views(m, &driver.symbols());
  setLines(*variableList_, linesOf(views.variableView()));
  // Only a string in slot 0 counts as a page; any other value shows as an empty page.
  const script::TValue& slot0 = m.slotValue(0);
  const std::string html = slot0.isString() ? slot0.Text : std::string();
  // A page is set (and stripped) again only when it or the way it is
  // stripped changed: stepping through a script leaves it alone mostly.
  Shown now{html, m.SMR, m.env ? m.env->clip.tagTable.rows() : TagRows()};
  // Equal to what is shown: both pages are left as they are and the page is not converted or
  // stripped again.
  if (now == shown_) return;
  shown_ = std::move(now);
  html_->setPlainText(fromSjis(html));
  // Without a run environment there is no tag table, so the stripped page is empty.
  const std::string text = m.env ? script::stripHtml(html, m.env->clip.tagTable, m.SMR) : std::string();
  stripped_->setPlainText(fromSjis(text));
}

}  // namespace mirabo::gui
