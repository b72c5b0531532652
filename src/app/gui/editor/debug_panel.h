#pragma once
// The debugger's views of the machine: the debug panel (code listing with
// the current instruction selected, stack, registers, clip templates) and
// the dump pages above the editor (variables, the page in stack slot 0 and
// its text form). Both are filled from the driver after every reset and
// every stop, never while a run is going.

#include <QLabel>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include <QWidget>

class QListView;
class QListWidget;
class QPlainTextEdit;
class QSplitter;
class QStringListModel;
class QTabWidget;

namespace mirabo::script {
class TScript;
}

namespace mirabo::gui {

// A label that acts as a button.
class ClickLabel final : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 Q_SIGNALS:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class DebugPanel final : public QWidget {
  Q_OBJECT
 public:
  explicit DebugPanel(QWidget* parent = nullptr);

  // The code listing, after a compile or a script change.
  void setListing(const std::string& sjisListing);
  // Registers, stack, the current instruction and the first template.
  void update(const script::TScript& driver);
  // The next template (back to the first after the last).
  void nextTemplate(const script::TScript& driver);

  QListView& codeList() { return *codeList_; }
  QListWidget& stackList() { return *stackList_; }
  QListWidget& registerList() { return *registerList_; }
  QListWidget& templateList() { return *templateList_; }
  ClickLabel& templateLabel() { return *templateLabel_; }
  QSplitter& splitter() { return *splitter_; }  // code list | stack | lower pages
  int templateIndex() const { return templateIndex_; }

 private:
  void showTemplate(const script::TScript& driver, int index);

  QSplitter* splitter_;
  QListView* codeList_;
  QStringListModel* codeModel_;
  QListWidget* stackList_;
  QTabWidget* lowerPages_;
  QListWidget* registerList_;
  QListWidget* templateList_;
  ClickLabel* templateLabel_;
  int templateIndex_ = 0;
};

class DumpPages final : public QWidget {
  Q_OBJECT
 public:
  explicit DumpPages(QWidget* parent = nullptr);

  // Variables, the page in stack slot 0 and its text form by the tag table
  // and strip mode the script set.
  void update(const script::TScript& driver);

  QTabWidget& tabs() { return *tabs_; }
  QListWidget& variableList() { return *variableList_; }
  QPlainTextEdit& htmlText() { return *html_; }
  QPlainTextEdit& strippedText() { return *stripped_; }

 private:
  QTabWidget* tabs_;
  QListWidget* variableList_;
  QPlainTextEdit* html_;
  QPlainTextEdit* stripped_;
  using TagRows = std::vector<std::pair<std::string, std::uint16_t>>;
  struct Shown {
    std::string html;
    std::uint16_t mode = 0;
    TagRows tags;
    bool operator==(const Shown&) const = default;
  };
  Shown shown_;  // what the two pages show now
};

// A list's lines from a CP932 text with CR LF line ends.
QStringList linesOf(const std::string& sjisText);
// Fixed-pitch font of the debug views.
QFont debugFont();

}  // namespace mirabo::gui
