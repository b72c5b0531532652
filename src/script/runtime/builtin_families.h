#pragma once
// The install functions of the built-in families; builtins.cpp calls each.

namespace mirabo::script {

class TMachine;

void installRecordBuiltins(TMachine& m);  // DSET, DGET, XBLT 0-4
void installWebBuiltins(TMachine& m);     // HTTP 0-9
void installClipBuiltins(TMachine& m);    // clipping: FSTR, BLT, XBLT 6-7, LIST

}  // namespace mirabo::script
