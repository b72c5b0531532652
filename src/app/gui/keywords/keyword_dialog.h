#pragma once
// "キーワード設定": edits a private copy of the keyword list (rows of
// keyword, target, exclusions, recording check and episode numbers), the
// title-cut prefixes ("番組名ソート除外文字") and the excluded titles
// ("除外番組"). Nothing reaches the store until the caller takes the lists
// after OK.

#include <QDialog>
#include <string>
#include <vector>

#include "store/key_list.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace mirabo {
class TDataList;
}

namespace mirabo::gui {

class KeyPropForm final : public QDialog {
  Q_OBJECT
 public:
  // Copies the store's keywords (sorted by keyword), prefixes and exclusions.
  explicit KeyPropForm(const TDataList& store, QWidget* parent = nullptr);

  // A program's title (CP932) as the proposed keyword and episode numbers.
  void propose(const std::string& title);

  const TKeyList& keywords() const { return keywords_; }
  std::vector<std::string> cutPrefixes() const;
  std::vector<std::string> excludedTitles() const;

  QTreeWidget& titleList() { return *titleList_; }
  QLineEdit& keywordEdit() { return *keyword_; }
  QPlainTextEdit& excludeMemo() { return *exList_; }
  QPlainTextEdit& numberMemo() { return *numLists_; }
  QCheckBox& recordCheck() { return *recCheck_; }
  QButtonGroup& targetGroup() { return *findIndex_; }
  QPushButton& addButton() { return *addBtn_; }
  QPushButton& updateButton() { return *updateBtn_; }
  QPushButton& deleteButton() { return *delBtn_; }
  QPlainTextEdit& cutPrefixMemo() { return *cutPrefix_; }
  QListWidget& excludedList() { return *exListBox_; }
  QTabWidget& pages() { return *pages_; }
  QMenu& excludedMenu() { return *exMenu_; }

 public Q_SLOTS:
  void addEntry();
  void updateEntry();
  void deleteEntry();
  void deleteExcluded();

 private:
  QWidget* buildKeywordPage();
  QWidget* buildFieldsBox();
  QWidget* buildExcludedPage();
  void fillRows();
  void fillRow(int row);
  void rowSelected();
  TKeyword entryFromControls() const;

  TKeyList keywords_;
  QTabWidget* pages_ = nullptr;
  QTreeWidget* titleList_ = nullptr;
  QPushButton *addBtn_ = nullptr, *updateBtn_ = nullptr, *delBtn_ = nullptr;
  QLineEdit* keyword_ = nullptr;
  QPlainTextEdit* exList_ = nullptr;
  QButtonGroup* findIndex_ = nullptr;
  QCheckBox* recCheck_ = nullptr;
  QPlainTextEdit* numLists_ = nullptr;
  QPlainTextEdit* cutPrefix_ = nullptr;
  QListWidget* exListBox_ = nullptr;
  QMenu* rowMenu_ = nullptr;
  QMenu* exMenu_ = nullptr;
  QAction* rowDelete_ = nullptr;
  QAction* exDelete_ = nullptr;
};

}  // namespace mirabo::gui
