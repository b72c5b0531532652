#pragma once
// iEPG reservation files (".tvpi"): one small Shift-JIS text file per
// reserved program, handed to the recording software through the shell.

#include <string>
#include <vector>

#include "store/data_info.h"

namespace mirabo::app {

// The file's text for one program, lines ending in CR LF (line breaks in
// the description become CR LF too; the text always ends with CR LF).
std::string iepgText(const TDataInfo& program);

// The n-th file name of one Record action: data folder + "mirabo<n>.tvpi".
std::string iepgFileName(const std::string& dataFolder, int n);

}  // namespace mirabo::app
