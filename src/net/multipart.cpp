/*
 * Builds multipart/form-data bodies from an ordered variable list that persists between calls.
 * buildMultipartBody first merges the url-encoded form pairs into vars, turning each value from
 * CP932 into UTF-16. It then writes one part per variable, with the value converted back to CP932,
 * and closes with the final delimiter. base64WithBreaks is a separate encoder.
 */
#include "net/multipart.h"

#include <algorithm>

#include "common/encoding.h"

namespace mirabo::net {
namespace {

constexpr std::size_t kMaxNameLength = 255;

std::vector<std::string_view> splitAt(std::string_view s, char sep) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = s.find(sep, start);
    // Every separator yields a piece, empty ones included: "a&&b" gives "a", "" and "b", and an
    // empty string gives one empty piece.
    pieces.push_back(s.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

}  // namespace

void MultipartVars::set(std::string_view name, std::u16string_view value) {
  // Names are cut before comparing, so two names that agree in their first 255 bytes share one
  // variable.
  name = name.substr(0, std::min(name.size(), kMaxNameLength));
  for (auto& var : vars_) {
    if (var.first == name) {
      var.second = std::u16string(value);
      return;
    }
  }
  // New names go to the end, so the body keeps the order in which names were first set.
  vars_.emplace_back(std::string(name), std::u16string(value));
}

std::string base64WithBreaks(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string plain;
  plain.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
    // Each 3 bytes become 4 characters. "Ma" gives v = 0x4D6100 and so "TWE=", with the missing
    // third byte written as '='.
    plain.push_back(kAlphabet[v >> 18 & 63]);
    plain.push_back(kAlphabet[v >> 12 & 63]);
    plain.push_back(n > 1 ? kAlphabet[v >> 6 & 63] : '=');
    plain.push_back(n > 2 ? kAlphabet[v & 63] : '=');
  }
  std::string out;
  out.reserve(plain.size() + plain.size() / 64);
  for (std::size_t i = 0; i < plain.size(); i += 64) {
    out.append(plain, i, 64);
    // A CR follows every full 64-character line, so a 128-character text ends with a CR and a
    // 130-character one does not.
    if (i + 64 <= plain.size()) out.push_back('\r');
  }
  return out;
}

std::string buildMultipartBody(std::string_view formBody, MultipartVars& vars, std::string& error) {
  if (!formBody.empty() && formBody[0] == '&') formBody.remove_prefix(1);
  if (!formBody.empty()) {
    for (std::string_view piece : splitAt(formBody, '&')) {
      const auto parts = splitAt(piece, '=');
      // A piece such as "a=b=c" or "flag" is refused, but pairs set before it stay in vars.
      if (parts.size() != 2) {
        error = "could not convert " + std::string(piece) + " to multipart";
        return {};
      }
      vars.set(parts[0], sjisToUtf16(parts[1]));
    }
  }
  // vars may still hold variables from earlier calls, so an empty formBody still posts them.
  if (vars.empty()) {
    error = "multipart error: no variables to post";
    return {};
  }
  std::string body;
  for (const auto& [name, value] : vars.items()) {
    body.append(kMultipartDelimiter).append("\r\n");
    body.append("Content-Disposition: form-data; name=\"").append(name).append("\"\r\n");
    body.append("\r\n");
    body.append(utf16ToSjis(value)).append("\r\n");
  }
  body.append(kMultipartDelimiter).append("--\r\n");
  return body;
}

}  // namespace mirabo::net
