/*
 * Builds the compile-error message from a fixed heading, the line number, a fixed separator and
 * the detail; the fixed parts are converted once.
 */
#include "script/compiler/compile_error.h"

#include "common/jtext.h"

namespace mirabo::script {

std::string compileErrorMessage(std::int32_t line, const std::string& detail) {
  static const std::string head = sj("構文エラー\r\n");
  static const std::string tail = sj("行目:");
  return head + std::to_string(line) + tail + detail;
}

}  // namespace mirabo::script
