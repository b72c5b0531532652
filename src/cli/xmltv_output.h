#pragma once
// Where an XMLTV document of the store goes: to standard output a piece at
// a time as it is made, or through a temporary file that replaces the
// output file at the end (a failed write leaves the old file whole).

#include <iosfwd>
#include <string>

#include "app/core/xmltv.h"

namespace mirabo::cli {

// `output` "" is `out`. Throws FileError when the file cannot be written.
void writeXmltvOutput(TDataList& store, const app::XmltvOptions& options,
                      const std::string& output, std::ostream& out);

}  // namespace mirabo::cli
