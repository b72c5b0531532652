/*
 * Builds the debugger's value dialog text, computing the filled Base64 form once and using it for
 * both its own line and the decoded line.
 */
#include "app/core/value_text.h"

#include "common/base64.h"

namespace mirabo::app {

std::string valueDialogText(const script::TValue& value) {
  if (!value.isString()) return std::to_string(value.Number);
  const std::string filled = base64EncodeFilled(value.Text);
  return value.Text + "\r\n" + base64Encode(value.Text) + "\r\n" + filled + "\r\n" +
         base64Decode(filled);
}

}  // namespace mirabo::app
