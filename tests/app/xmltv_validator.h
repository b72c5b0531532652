#pragma once
// Runs tv_validate_file (Debian xmltv-util) on an XMLTV document.

#include <optional>
#include <string>

namespace mirabo::app::testing {

struct Validation {
  int status = -1;     // the tool's exit status
  std::string output;  // what it printed ("Validated ok.\n" when all is well)
};

// nullopt when the tool is not installed. The DTD comes from the local
// supplement folder, so nothing is fetched from the network.
std::optional<Validation> validateXmltv(const std::string& document, const std::string& name);

}  // namespace mirabo::app::testing
