#pragma once
// Run-time errors: one exception type carrying the message (CP932) that the
// driver's caller shows. The run ends cleanly.

#include <stdexcept>
#include <string>
#include <string_view>

namespace mirabo::script {

class ScriptError : public std::runtime_error {
 public:
  explicit ScriptError(const std::string& sjisMessage) : std::runtime_error(sjisMessage) {}
};

// The conversion error of a text that is not an integer (a lone "-", or
// digits beyond 64 bits): "'text' は整数ではありません".
[[noreturn]] void throwNotAnInteger(std::string_view text);

}  // namespace mirabo::script
