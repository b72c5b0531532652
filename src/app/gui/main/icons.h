#pragma once
// The program's icons, drawn in code so that no image files are needed:
// "mirabo" (the program), "idle" and "active" (tray), "frame0".."frame7"
// (tray animation during runs) and the tool-bar icons "exit", "hide",
// "round", "stop", "skip", "run", "setup". An unknown name gives an empty
// icon.

#include <QIcon>
#include <QString>

namespace mirabo::gui {

QIcon drawnIcon(const QString& name);
inline constexpr int kTrayFrames = 8;

}  // namespace mirabo::gui
