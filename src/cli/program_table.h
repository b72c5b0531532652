#pragma once
// The store as a table for the terminal: TSV with a header line, or JSON.
// Texts are converted to UTF-8.

#include <iosfwd>

#include "store/data_list.h"

namespace mirabo::cli {

void writeProgramTable(const TDataList& store, bool json, std::ostream& out);

}  // namespace mirabo::cli
