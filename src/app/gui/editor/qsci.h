#pragma once
// QScintilla's headers spell Qt's signal and slot sections with the plain
// keywords, which this library switches off (QT_NO_KEYWORDS: the engine
// has functions named emit). Include QScintilla through here.

#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>
#include <Qsci/qsciscintillabase.h>
#undef signals
#undef slots
