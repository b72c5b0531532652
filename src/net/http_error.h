#pragma once
// The one exception type the HTTP component raises; its text is the
// message the user sees ("tiehttp error: ...", "wininet error # ...",
// "tie: ...").

#include <stdexcept>

namespace mirabo::net {

class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace mirabo::net
