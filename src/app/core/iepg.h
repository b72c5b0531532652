#pragma once
// iEPG reservation files (".tvpi"): one small Shift-JIS text file per
// reserved program, handed to the recording software through the shell.

#include <string>
#include <vector>

#include "app/core/channel_map.h"
#include "store/data_info.h"

namespace mirabo::app {

// The file's text for one program, lines ending in CR LF (line breaks in
// the description become CR LF too; the text always ends with CR LF). The
// station is the channel's iEPG station in `channels` (Channels.map) when it
// names one, else the channel's name.
std::string iepgText(const TDataInfo& program, const ChannelMap* channels = nullptr);

// File name number n: data folder + "mirabo<n>.tvpi".
std::string iepgFileName(const std::string& dataFolder, int n);

// The first file name numbered `n` or higher that names no file yet; `n`
// moves past it. The recording software may not have read the files of an
// earlier reservation, so they are never overwritten.
std::string freeIepgFileName(const std::string& dataFolder, int& n);

}  // namespace mirabo::app
