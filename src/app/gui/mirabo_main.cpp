// mirabo: the desktop program.

#include "app/gui/main/desktop_app.h"

int main(int argc, char** argv) { return mirabo::gui::runMirabo(argc, argv); }
