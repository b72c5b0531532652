#pragma once
// Multipart form posting: the variables collected for the next POST and the
// body built from them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirabo::net {

inline constexpr std::string_view kMultipartContentType =
    "multipart/form-data; boundary=-----------------------------7cf87224d2020a";
// The delimiter line in the body carries two more dashes than the boundary.
inline constexpr std::string_view kMultipartDelimiter = "-------------------------------7cf87224d2020a";

// Ordered (name, value) pairs; values are UTF-16 and are sent in CP932.
class MultipartVars {
 public:
  // A variable with the byte-equal name gets the new value, else one is
  // appended. Names are cut to 255 bytes.
  void set(std::string_view name, std::u16string_view value);
  void clear() { vars_.clear(); }
  bool empty() const { return vars_.empty(); }
  const std::vector<std::pair<std::string, std::u16string>>& items() const { return vars_; }

 private:
  std::vector<std::pair<std::string, std::u16string>> vars_;
};

// Standard Base64 with "=" fill, a CR after every 64 characters (also at
// the end when the length is a multiple of 64).
std::string base64WithBreaks(std::string_view bytes);

// Adds the url-encoded pairs of `formBody` (a leading "&" ignored; values
// are not decoded) to `vars` and builds the multipart body. Returns an
// empty text and sets `error` on a piece that is not "name=value" or when
// there is nothing to post.
std::string buildMultipartBody(std::string_view formBody, MultipartVars& vars, std::string& error);

}  // namespace mirabo::net
