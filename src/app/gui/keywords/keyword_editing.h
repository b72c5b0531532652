#pragma once
// The keyword dialog as the window uses it.

class QWidget;

namespace mirabo::gui {

class KeyPropForm;
class RunController;

// Shows "キーワード設定" with the current program's title proposed; on OK
// the store takes the dialog's lists, saves "KeyProps.dat", "TitleCut.dat"
// and "Exclude.dat", marks every program again and sorts by marks. False
// on Cancel (nothing changes).
bool editKeywords(RunController& c, QWidget* parent);
void applyKeywordForm(RunController& c, const KeyPropForm& form);

}  // namespace mirabo::gui
