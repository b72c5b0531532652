#pragma once
// The parts of a request built from the component's state before it is
// sent: the path with its query, the body and the header text.

#include <string>
#include <string_view>

#include "net/multipart.h"
#include "net/url.h"

namespace mirabo::net {

enum class HttpMethod { Get = 0, Post = 1, Head = 2 };

inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

struct RequestParts {
  std::string pathAndQuery;
  std::string body;
  std::string headerText;
  std::string errorText;  // set when the body cannot be built
};

// `getStr` and `postStr` are consumed (emptied) as the request uses them.
RequestParts buildRequestParts(HttpMethod method, const UrlParts& url, std::string& getStr,
                               std::string& postStr, std::string_view contentType,
                               MultipartVars& multipartVars);

}  // namespace mirabo::net
