#pragma once
// The one compile-error exception: the message shown to the user
// ("構文エラー\r\n" + line + "行目:" + detail, CP932) and the failing
// token's position in the compiled text.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace mirabo::script {

class CompileError : public std::runtime_error {
 public:
  CompileError(const std::string& message, std::int32_t atOffset, std::int32_t atLength,
               std::int32_t atLine, std::string detailText)
      : std::runtime_error(message), offset(atOffset), length(atLength), line(atLine),
        detail(std::move(detailText)) {}

  std::int32_t offset;  // byte offset of the failing token in the compiled text
  std::int32_t length;  // read position minus token start
  std::int32_t line;    // the line shown in the message
  std::string detail;   // the detail text alone (CP932)
};

// The message form of every compile error.
std::string compileErrorMessage(std::int32_t line, const std::string& detail);

}  // namespace mirabo::script
