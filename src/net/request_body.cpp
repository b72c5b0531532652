/*
 * Builds a request's path, body and header text from the URL parts and the pending GET and POST
 * strings. pathFor appends the query, bodyFor builds the POST body, and contentTypeLine makes the
 * header, which is empty unless the method is POST. A multipart type then turns the body into a
 * multipart body. Both pending strings are emptied once used.
 */
#include "net/request_body.h"

#include "common/sjis.h"

namespace mirabo::net {
namespace {

std::string pathFor(HttpMethod method, const UrlParts& url, std::string& getStr) {
  std::string path = url.path;
  // For a POST the URL's extra part goes to the body instead; with extra "?a=1" and postStr "b=2"
  // the body becomes "a=1&b=2".
  if (method != HttpMethod::Post) path += url.extra;
  if (!getStr.empty()) {
    path = joinQuery(path, getStr);
    getStr.clear();
  }
  return path;
}

// POST bodies start with the address' query (without "?"); form data
// follows after "&". Form data for a GET or HEAD is refused (and dropped,
// so it cannot block later requests).
std::string bodyFor(HttpMethod method, const UrlParts& url, std::string& postStr,
                    std::string& errorText) {
  if (method != HttpMethod::Post) {
    if (!postStr.empty()) errorText = "No poststr allowed in GET method";
    postStr.clear();
    return {};
  }
  std::string body = url.extra.empty() ? std::string() : url.extra.substr(1);
  if (!postStr.empty()) {
    if (!body.empty()) body += '&';
    body += postStr;
    postStr.clear();
  }
  return body;
}

std::string contentTypeLine(HttpMethod method, std::string_view contentType) {
  if (method != HttpMethod::Post) return {};
  std::string type(contentType.empty() ? kFormContentType : contentType);
  // The prefix is added only when missing, so a full header line passes unchanged.
  if (type.find("Content-Type:") == std::string::npos) type = "Content-Type: " + type;
  return type;
}

}  // namespace

RequestParts buildRequestParts(HttpMethod method, const UrlParts& url, std::string& getStr,
                               std::string& postStr, std::string_view contentType,
                               MultipartVars& multipartVars) {
  RequestParts parts;
  parts.pathAndQuery = pathFor(method, url, getStr);
  parts.body = bodyFor(method, url, postStr, parts.errorText);
  // On a refused body the parts are returned with no header text.
  if (!parts.errorText.empty()) return parts;
  parts.headerText = contentTypeLine(method, contentType);
  if (asciiLower(parts.headerText).find("multipart") != std::string::npos)
    parts.body = buildMultipartBody(parts.body, multipartVars, parts.errorText);
  return parts;
}

}  // namespace mirabo::net
