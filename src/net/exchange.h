#pragma once
// One request and its answer as the transfer library saw them: the bytes
// before any page text conversion, every header line of every response
// (a redirect's too) and how the transfer ended.

#include <string>
#include <vector>

namespace mirabo::net {

struct Exchange {
  // --- the request ---
  std::string method;      // "GET" or "POST" (a HEAD goes out as a GET)
  std::string url;         // the address as handed to the library
  std::string body;        // the request body (form data)
  std::string headerText;  // the request's own header lines, CR LF joined
  // --- the answer ---
  std::vector<std::string> headerLines;  // without line ends; redirects first
  std::string answer;                    // body bytes as received
  long status = 0;                       // final HTTP status (0 for file://)
  int error = 0;                         // internet library error code
  std::string errorText;                 // our own failure text
  bool stopped = false;                  // the reader stopped the transfer
  std::string charset;                   // the page encoding decided for it
};

}  // namespace mirabo::net
