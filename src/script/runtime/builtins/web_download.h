#pragma once
// Local file names for DOWNLOAD: the last path segment of the address,
// kept inside the data folder, and the counted names of the "find a free
// name" mode.

#include <cstdint>
#include <string>
#include <string_view>

namespace mirabo::script {

// The address's last path segment (after the last "/" of the address
// without query and fragment). Empty when there is none, and when it is
// "." or ".." or, after its last "\", would be: a segment never names a
// file outside the folder it is saved in.
std::string downloadSegment(std::string_view address);

// `segment` with `counter` inserted before its extension (the part from
// its last "."): "a.zip", 2 gives "a2.zip"; "a" gives "a2".
std::string countedName(std::string_view segment, std::int32_t counter);

// The first of folder + countedName(segment, 0), 1, 2, ... that names no
// existing file.
std::string freeCountedName(const std::string& folder, std::string_view segment);

// True when `segment` names one of the program's own files in the data
// folder (the log, keyword, exclusion, title-cut and channel-filter files,
// the settings and lock files, the channel map, the round's record, a
// ".set" file), letter case ignored: a
// download must never replace them.
bool isOwnDataFileName(std::string_view segment);

// True when the CP932 path names an existing file (or folder).
bool sjisPathExists(const std::string& sjisPath);
// Deletes the file when it exists.
void removeSjisPath(const std::string& sjisPath);

}  // namespace mirabo::script
