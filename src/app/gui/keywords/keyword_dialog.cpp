/*
 * Builds the "キーワード設定" dialog as three tabs: the keyword table with its editing fields, a memo of
 * title-cut prefixes, and a list of excluded titles. The constructor copies the store's keywords
 * into keywords_, and every row command edits that copy and then redraws the tree from it. Tree
 * row i always shows entry i of the copy, which is why deleting removes the entry and the item
 * together. Selecting a row loads the fields through app::fieldsFromEntry, and entryFromControls
 * goes the other way through app::entryFromFields. All text crosses between Qt and the stored
 * strings through toSjis and fromSjis.
 */
#include "app/gui/keywords/keyword_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/core/keyword_form.h"
#include "app/gui/bridge/text.h"
#include "common/text_lines.h"
#include "store/data_list.h"

namespace mirabo::gui {
namespace {

// Header labels for the tree, one per column shown by app::keywordColumnText.
const char* const kColumns[] = {"文字列", "検索対象", "除外文字列", "録画", "放送回指定"};
// Indexed up to app::kKeywordColumns in buildKeywordPage, so this table must have at least that
// many entries.
const int kColumnWidths[] = {160, 80, 140, 40, 120};
// Each radio button's id is its index here, so QButtonGroup::checkedId() is the stored target
// value.
const char* const kTargets[] = {"番組名と解説文", "番組名", "解説文"};

// Converts the whole memo at once and then splits it, so each returned line is one line of the
// memo.
std::vector<std::string> memoLines(const QPlainTextEdit& memo) {
  return splitLines(toSjis(memo.toPlainText()));
}

// Lines are joined with '\n', so an empty vector leaves the memo empty.
void setMemoLines(QPlainTextEdit& memo, const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& l : lines) text << fromSjis(l);
  memo.setPlainText(text.join('\n'));
}

}  // namespace

// Build order matters: findIndex_, titleList_ and exListBox_ exist only after the page builders
// have run, and the lines below use them.
KeyPropForm::KeyPropForm(const TDataList& store, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("KeyPropForm"));
  setWindowTitle(QStringLiteral("キーワード設定"));
  // The dialog edits only this copy; the store changes only when the caller takes keywords() after
  // OK.
  keywords_.AssignFrom(store.Keywords);
  keywords_.SetSortMode(true);
  pages_ = new QTabWidget(this);
  pages_->addTab(buildKeywordPage(), QStringLiteral("キーワード"));
  cutPrefix_ = new QPlainTextEdit(this);
  cutPrefix_->setObjectName(QStringLiteral("CutPrefix"));
  setMemoLines(*cutPrefix_, store.TitleCuts);
  pages_->addTab(cutPrefix_, QStringLiteral("番組名ソート除外文字"));
  pages_->addTab(buildExcludedPage(), QStringLiteral("除外番組"));
  // exListBox_ was created by buildExcludedPage just above, so it can be filled only now.
  for (const std::string& t : store.ExcludeWords) exListBox_->addItem(fromSjis(t));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("設定"), QDialogButtonBox::AcceptRole)->setObjectName("OkBtn");
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);
  // Target id 1 ("番組名") is the default until a chosen row sets its own.
  findIndex_->button(1)->setChecked(true);
  fillRows();
  resize(620, 520);
}

QWidget* KeyPropForm::buildKeywordPage() {
  auto* page = new QWidget(this);
  titleList_ = new QTreeWidget(page);
  titleList_->setObjectName(QStringLiteral("TitleList"));
  titleList_->setRootIsDecorated(false);
  titleList_->setSortingEnabled(false);
  titleList_->header()->setSectionsClickable(false);
  titleList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  QStringList headers;
  for (const char* c : kColumns) headers << QString::fromUtf8(c);
  titleList_->setHeaderLabels(headers);
  for (int i = 0; i < app::kKeywordColumns; ++i) titleList_->setColumnWidth(i, kColumnWidths[i]);
  titleList_->setContextMenuPolicy(Qt::CustomContextMenu);
  rowMenu_ = new QMenu(this);
  // The menu item runs the same slot as the ×削除× button, and rowSelected enables or disables both
  // of them together.
  rowDelete_ = rowMenu_->addAction(QStringLiteral("キーワード削除"), this, &KeyPropForm::deleteEntry);
  connect(titleList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // For an item view the requested position is in viewport coordinates, so it is mapped from the
    // viewport, not from the tree.
    rowMenu_->popup(titleList_->viewport()->mapToGlobal(pos));
  });
  connect(titleList_, &QTreeWidget::itemSelectionChanged, this, &KeyPropForm::rowSelected);

  addBtn_ = new QPushButton(QStringLiteral("＋追加＋"), page);
  updateBtn_ = new QPushButton(QStringLiteral("↑更新↑"), page);
  delBtn_ = new QPushButton(QStringLiteral("×削除×"), page);
  addBtn_->setObjectName(QStringLiteral("AddBtn"));
  updateBtn_->setObjectName(QStringLiteral("UpdateBtn"));
  delBtn_->setObjectName(QStringLiteral("DelBtn"));
  connect(addBtn_, &QPushButton::clicked, this, &KeyPropForm::addEntry);
  connect(updateBtn_, &QPushButton::clicked, this, &KeyPropForm::updateEntry);
  connect(delBtn_, &QPushButton::clicked, this, &KeyPropForm::deleteEntry);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(addBtn_);
  buttonRow->addWidget(updateBtn_);
  buttonRow->addWidget(delBtn_);
  buttonRow->addStretch(1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(titleList_, 1);
  layout->addLayout(buttonRow);
  layout->addWidget(buildFieldsBox());
  return page;
}

QWidget* KeyPropForm::buildFieldsBox() {
  auto* box = new QWidget(this);
  keyword_ = new QLineEdit(box);
  keyword_->setObjectName(QStringLiteral("Keyword"));
  auto* exGroup = new QGroupBox(QStringLiteral("かつ 以下の文字列を含まない"), box);
  exList_ = new QPlainTextEdit(exGroup);
  exList_->setObjectName(QStringLiteral("ExList"));
  (new QVBoxLayout(exGroup))->addWidget(exList_);
  auto* targetBox = new QGroupBox(QStringLiteral("検索対象"), box);
  targetBox->setObjectName(QStringLiteral("FindIndex"));
  // The group is a plain QObject, not a widget, so it is parented to the dialog while its buttons
  // sit in targetBox.
  findIndex_ = new QButtonGroup(this);
  auto* targetLayout = new QVBoxLayout(targetBox);
  for (int i = 0; i < int(std::size(kTargets)); ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(kTargets[i]), targetBox);
    findIndex_->addButton(r, i);
    targetLayout->addWidget(r);
  }
  auto* recGroup = new QGroupBox(QStringLiteral("番組録画チェック"), box);
  recCheck_ = new QCheckBox(QStringLiteral("チェックする"), recGroup);
  recCheck_->setObjectName(QStringLiteral("RecCheckBox"));
  numLists_ = new QPlainTextEdit(recGroup);
  numLists_->setObjectName(QStringLiteral("NumLists"));
  auto* recLayout = new QVBoxLayout(recGroup);
  recLayout->addWidget(recCheck_);
  recLayout->addWidget(new QLabel(QStringLiteral("放送回の番号リスト"), recGroup));
  recLayout->addWidget(numLists_);

  // Row 0 holds the label and a keyword edit spanning columns 1–2. Row 1 holds the exclusions
  // (columns 0–1), the target box (column 2) and the recording box (column 3).
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("番組キーワード："), box), 0, 0);
  grid->addWidget(keyword_, 0, 1, 1, 2);
  grid->addWidget(exGroup, 1, 0, 1, 2);
  grid->addWidget(targetBox, 1, 2);
  grid->addWidget(recGroup, 1, 3);
  return box;
}

QWidget* KeyPropForm::buildExcludedPage() {
  exListBox_ = new QListWidget(this);
  exListBox_->setObjectName(QStringLiteral("ExListBox"));
  exListBox_->setContextMenuPolicy(Qt::CustomContextMenu);
  exMenu_ = new QMenu(this);
  exDelete_ = exMenu_->addAction(QStringLiteral("削除"), this, &KeyPropForm::deleteExcluded);
  connect(exListBox_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // The enabled state is checked each time the menu opens, so "削除" is greyed out when no title
    // is current.
    exDelete_->setEnabled(exListBox_->currentItem() != nullptr);
    exMenu_->popup(exListBox_->viewport()->mapToGlobal(pos));
  });
  return exListBox_;
}

// Only the keyword and the episode-number memo are overwritten; the target, recording check and
// exclusions keep whatever they already show.
void KeyPropForm::propose(const std::string& title) {
  const app::KeywordProposal p = app::proposeKeyword(title);
  keyword_->setText(fromSjis(p.keyword));
  setMemoLines(*numLists_, p.numbers);
}

std::vector<std::string> KeyPropForm::cutPrefixes() const { return memoLines(*cutPrefix_); }

// Titles are returned in list order, including any left after deleteExcluded.
std::vector<std::string> KeyPropForm::excludedTitles() const {
  std::vector<std::string> titles;
  for (int i = 0; i < exListBox_->count(); ++i) titles.push_back(toSjis(exListBox_->item(i)->text()));
  return titles;
}

// Clearing and rebuilding keeps the tree aligned with keywords_ by index. The final rowSelected
// finds no current item after clear(), so the row commands end up disabled.
void KeyPropForm::fillRows() {
  titleList_->clear();
  for (int i = 0; i < keywords_.Count(); ++i) {
    new QTreeWidgetItem(titleList_);
    fillRow(i);
  }
  rowSelected();
}

void KeyPropForm::fillRow(int row) {
  QTreeWidgetItem* item = titleList_->topLevelItem(row);
  // A row outside the tree is ignored rather than read from keywords_.
  if (!item) return;
  const TKeyword& e = keywords_.GetEntry(row);
  for (int c = 0; c < app::kKeywordColumns; ++c) item->setText(c, fromSjis(app::keywordColumnText(e, c)));
}

// A chosen row fills the fields; the row commands work only with one.
void KeyPropForm::rowSelected() {
  QTreeWidgetItem* item = titleList_->currentItem();
  // An item can be current without being selected, for example after a Ctrl-click deselects it;
  // such an item counts as no choice.
  const bool chosen = item && item->isSelected();
  updateBtn_->setEnabled(chosen);
  delBtn_->setEnabled(chosen);
  rowDelete_->setEnabled(chosen);
  if (!chosen) return;
  const app::KeywordFields f = app::fieldsFromEntry(keywords_.GetEntry(titleList_->indexOfTopLevelItem(item)));
  // A target with no matching button, for example 5, leaves the previously checked radio button as
  // it was.
  if (QAbstractButton* b = findIndex_->button(f.target)) b->setChecked(true);
  recCheck_->setChecked(f.recording);
  keyword_->setText(fromSjis(f.keyword));
  setMemoLines(*exList_, f.excludeLines);
  setMemoLines(*numLists_, f.numberLines);
}

TKeyword KeyPropForm::entryFromControls() const {
  app::KeywordFields f;
  // checkedId() is -1 when no button is checked; this falls back to 1, the same default the
  // constructor sets.
  f.target = findIndex_->checkedId() < 0 ? 1 : findIndex_->checkedId();
  f.recording = recCheck_->isChecked();
  f.keyword = toSjis(keyword_->text());
  f.excludeLines = memoLines(*exList_);
  f.numberLines = memoLines(*numLists_);
  return app::entryFromFields(f);
}

void KeyPropForm::addEntry() {
  keywords_.AddOrMerge(entryFromControls());
  // Every row is redrawn so the tree matches the copy wherever AddOrMerge placed the entry or
  // merged it.
  fillRows();
}

void KeyPropForm::updateEntry() {
  QTreeWidgetItem* item = titleList_->currentItem();
  if (!item || !item->isSelected()) return;
  const int row = titleList_->indexOfTopLevelItem(item);
  keywords_.SetEntry(row, entryFromControls());
  // Only this row is redrawn; the selection and the other rows stay as they are.
  fillRow(row);
}

void KeyPropForm::deleteEntry() {
  QTreeWidgetItem* item = titleList_->currentItem();
  if (!item || !item->isSelected()) return;
  // The entry and its tree item are removed at the same index, so the rows below still line up
  // with the copy. rowSelected then refreshes the fields and buttons for whatever item Qt makes
  // current next.
  keywords_.DeleteEntry(titleList_->indexOfTopLevelItem(item));
  delete item;
  rowSelected();
}

void KeyPropForm::deleteExcluded() {
  // Acts only on the current item and does nothing when there is none.
  if (QListWidgetItem* item = exListBox_->currentItem()) delete item;
}

}  // namespace mirabo::gui
