#pragma once
// The install functions of the built-in families; builtins.cpp calls each.
// Each registers the table of its own file (builtins_<family>.cpp).

namespace mirabo::script {

class TMachine;

void installRecordBuiltins(TMachine& m);  // DSET, DGET, XBLT 0-4
void installWebBuiltins(TMachine& m);     // HTTP 0-9
void installClipBuiltins(TMachine& m);    // clipping: FSTR, BLT, XBLT 6-7, LIST
void installStringBuiltins(TMachine& m);  // FSTR text work, FMTSTR, STRCONV
void installUrlBuiltins(TMachine& m);     // DECODEURL, URLNUM, ENCODEURL
void installCsvBuiltins(TMachine& m);     // comma-text lists
void installDateBuiltins(TMachine& m);    // DATEFORMAT, FORMATDATE, DECODEDATE
void installFileBuiltins(TMachine& m);    // LOADF, SAVEF, DELETEFILE, RENAMEFILE
void installDialogBuiltins(TMachine& m);  // dialogs, window, clipboard, SLEEP, PRINT

}  // namespace mirabo::script
