#pragma once
// Page text conversion: every fetched page becomes CP932 before a script
// sees it. The page's encoding is taken from its declaration when it has
// one, else guessed from its bytes; the decision is reported so that form
// values can be sent back in the page's own encoding.

#include <string>
#include <string_view>

namespace mirabo::net {

enum class PageEncoding {
  ShiftJis,  // returned unchanged (also plain ASCII and undecidable text)
  EucJp,
  Jis,       // ISO-2022-JP style escapes
  Utf8,
};

const char* pageEncodingName(PageEncoding e);

struct ConvertedPage {
  std::string text;  // CP932
  PageEncoding encoding;
};

// `page` is read up to its first NUL byte. `contentType` is the response's
// Content-Type header value (may be empty); only a UTF-8 charset in it is
// taken as a declaration, the page's own META declaration comes first.
ConvertedPage convertPage(std::string_view page, std::string_view contentType = {});
// The same for a page the caller gives away: when it stays as it is (the
// usual Shift-JIS page) it becomes the result without a copy, which keeps
// a large page from existing three times over.
ConvertedPage convertPage(std::string&& page, std::string_view contentType = {});

// The encoding convertPage would choose, without converting.
PageEncoding decidePageEncoding(std::string_view page, std::string_view contentType = {});

}  // namespace mirabo::net
