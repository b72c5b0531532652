// The HTTP family: fetching pages, sending forms, following links,
// downloading files, the browser and the status bar. Results land in the
// system variables "_" (page), "@" (header lines), "$" (cookie lines) and
// "^" (downloaded file), the result code in A and the page address (without
// query) in URL.

#include <algorithm>
#include <limits>

#include "script/runtime/builtins/builtin_families.h"
#include "script/runtime/vm/errors.h"
#include "script/runtime/builtins/http_client.h"
#include "script/runtime/html/links.h"
#include "script/runtime/builtins/run_env.h"
#include "script/runtime/text/url_resolve.h"
#include "script/runtime/text/url_text.h"
#include "script/runtime/builtins/web_builtins.h"
#include "script/runtime/builtins/web_download.h"
#include "script/runtime/builtins/web_form.h"
#include "script/runtime/vm/sub_functions.h"

namespace mirabo::script {
namespace {

// Download modes (A of DLD) and the result for a file that is kept.
enum DownloadMode : std::int32_t { kKeepExisting = 0, kReplaceExisting = 1, kCountedName = 2 };
constexpr std::int32_t kFileExists = 999;
constexpr std::int32_t kBadMode = -1;

HttpClient& client(TMachine& m) {
  if (!runEnv(m).http) throw ScriptError("web access is not available (no HTTP component)");
  return *runEnv(m).http;
}

void setText(TMachine& m, std::int32_t slot, std::string text) {
  m.slot(slot) = TValue::string(std::move(text));
}

// After a request: the header and cookie lines and the result code; the
// page variable keeps whatever it holds but as a string.
void takeResults(TMachine& m, const HttpClient& c) {
  m.slot(kSlotPage).toStr();
  setText(m, kSlotHeaders, c.rawHeaders());
  setText(m, kSlotCookies, c.cookies());
  m.A = TValue::integer(c.resultCode());
}

// GET and the fetch of a followed link: a failed request leaves "_" as it
// was.
void fetchPage(TMachine& m, HttpClient& c, const std::string& address) {
  try {
    setText(m, kSlotPage, c.get(encodeAddress(address)));
  } catch (const HttpFailure&) {
  }
  m.URL = std::string(cutQuery(c.requestUrl()));
  takeResults(m, c);
}

void httpGet(TMachine& m, const Instruction&) { fetchPage(m, client(m), m.A.asText()); }

void noPage(TMachine& m) {
  setText(m, kSlotPage, {});
  setText(m, kSlotHeaders, {});
  m.A = TValue::integer(0);
}

// SUBMIT: A the script's pairs, B the form designator, the operand the page.
void httpPost(TMachine& m, const Instruction& ins) {
  const std::string page = m.get(m.operandB(ins)).asText();
  const std::optional<WebForm> form = findForm(page, m.B.asText(), m.URL);
  if (!form) {
    noPage(m);
    setText(m, kSlotCookies, {});
    return;
  }
  HttpClient& c = client(m);
  const std::string data = formData(*form, m.A.asText(), formCharset(*form, c.lastPageCharset()));
  // A form without ACTION goes back to the page it is on; a GET form's data
  // replaces any query of the action, as browsers do.
  const std::string action = form->action.empty() ? m.URL : form->action;
  const std::string target(cutQuery(action));
  std::string body = form->post ? c.post(encodeAddress(action), data)
                                : c.get(encodeAddress(target) + "?" + data);
  setText(m, kSlotPage, std::move(body));
  m.URL = target;
  takeResults(m, c);
}

void httpHead(TMachine& m, const Instruction&) {
  HttpClient& c = client(m);
  setText(m, kSlotHeaders, c.head(encodeAddress(m.A.asText())));
  m.A = TValue::integer(c.resultCode());
}

// The first link on `page` whose text (IX 0) or address (IX not 0)
// matches the pattern.
std::string linkToFollow(const TMachine& m, const std::string& page) {
  const std::string pattern = m.A.asText();
  if (m.IX == 0) return firstLinkByText(page, m.URL, pattern);
  std::string address;
  forEachLink(page, m.URL, pattern, LinkFilter::Address, [&address](LinkItem& item) {
    address = std::move(item.address);
    return false;
  });
  return address;
}

// READLINK: A link pattern, B page text, IX address flag.
void httpFollowLink(TMachine& m, const Instruction&) {
  const std::string link = linkToFollow(m, m.B.asText());
  if (link.empty()) {
    noPage(m);
  } else {
    HttpClient& c = client(m);
    setText(m, kSlotPage, c.get(encodeAddress(link)));
    takeResults(m, c);
  }
  m.URL = std::string(cutQuery(link));
}

void httpBrowse(TMachine& m, const Instruction&) { client(m).browse(m.A.asText()); }

// The local name a download goes to under `mode`, or empty with A set
// when nothing is to be fetched.
std::string downloadTarget(TMachine& m, std::int32_t mode, const std::string& segment) {
  const std::string name = runEnv(m).dataFolder + segment;
  switch (mode) {
    case kKeepExisting:
      if (!sjisPathExists(name)) return name;
      m.A = TValue::integer(kFileExists);
      return {};
    case kReplaceExisting:
      removeSjisPath(name);
      return name;
    case kCountedName:
      return freeCountedName(runEnv(m).dataFolder, segment);
    default:
      m.A = TValue::integer(kBadMode);
      return {};
  }
}

// DOWNLOAD: A mode, B address; the file goes to the data folder.
void httpDownload(TMachine& m, const Instruction&) {
  TValue modeValue = m.A;
  modeValue.toInt();
  const std::string address = m.B.asText();
  m.slot(kSlotPage) = TValue::integer(0);
  setText(m, kSlotHeaders, {});
  setText(m, kSlotCookies, {});
  setText(m, kSlotFileName, {});
  const std::string segment = downloadSegment(address);
  if (segment.empty()) {
    m.A = TValue::integer(0);
    return;
  }
  // The program's own files are not a site's to replace.
  if (isOwnDataFileName(segment)) {
    m.A = TValue::integer(kBadMode);
    return;
  }
  std::string local = downloadTarget(m, modeValue.Number, segment);
  if (local.empty()) return;
  HttpClient& c = client(m);
  std::int64_t saved = 0;
  try {
    saved = c.download(encodeAddress(address), local);
  } catch (const HttpFailure&) {
  }
  if (!sjisPathExists(local)) local.clear();
  m.slot(kSlotPage) = TValue::integer(
      static_cast<std::int32_t>(std::min<std::int64_t>(saved, std::numeric_limits<std::int32_t>::max())));
  setText(m, kSlotHeaders, c.rawHeaders());
  setText(m, kSlotCookies, c.cookies());
  m.A = TValue::integer(c.resultCode());
  setText(m, kSlotFileName, std::move(local));
}

void httpStatus(TMachine& m, const Instruction&) {
  client(m).setStatus(m.A.asText(), m.B.asText());
}
void httpStatusUrl(TMachine& m, const Instruction&) { client(m).setStatusUrl(m.A.asText()); }
void httpStatusInfo(TMachine& m, const Instruction&) { client(m).setStatusInfo(m.A.asText()); }

// REMOVECACHE: requests are never cached; only A becomes a number.
void httpRemoveCache(TMachine& m, const Instruction&) { m.A.toInt(); }

const BuiltinEntry kHttpTable[] = {
    {HttpSub::GET, httpGet},         {HttpSub::POST, httpPost},
    {HttpSub::HEAD, httpHead},       {HttpSub::LNKA, httpFollowLink},
    {HttpSub::BOPN, httpBrowse},     {HttpSub::DLD, httpDownload},
    {HttpSub::MSG1, httpStatus},     {HttpSub::MSG2, httpStatusUrl},
    {HttpSub::INFO, httpStatusInfo}, {HttpSub::CACH, httpRemoveCache},
};

}  // namespace

void installWebBuiltins(TMachine& m) { m.registerBuiltins(Family::HTTP, kHttpTable); }

}  // namespace mirabo::script
