#pragma once
// Run-time errors: one exception type carrying the message (CP932) that the
// driver's caller shows. The run ends cleanly.

#include <stdexcept>
#include <string>

namespace mirabo::script {

class ScriptError : public std::runtime_error {
 public:
  explicit ScriptError(const std::string& sjisMessage) : std::runtime_error(sjisMessage) {}
};

}  // namespace mirabo::script
