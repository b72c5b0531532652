#pragma once
// What the clipping fuzz targets run on one input. Shared by the libFuzzer
// targets and the unit test that replays their seed corpora.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/runtime/html/clipping.h"
#include "script/runtime/html/links.h"
#include "script/runtime/html/list_items.h"
#include "script/runtime/html/strip.h"
#include "script/runtime/html/tag_case.h"
#include "script/runtime/text/text_cut.h"
#include "script/runtime/text/url_resolve.h"

namespace mirabo::fuzzing {

// Splits at byte 0x01: the pieces before the last are parameters, the last
// is the page.
inline std::vector<std::string_view> pieces(std::string_view in, std::size_t maxPieces) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < maxPieces) {
    const std::size_t at = in.find('\x01');
    if (at == std::string_view::npos) break;
    out.push_back(in.substr(0, at));
    in.remove_prefix(at + 1);
  }
  out.push_back(in);
  return out;
}

// First byte: strip mode and a tag-table change; the rest: the page.
inline void fuzzStrip(std::string_view in) {
  if (in.empty()) return;
  const auto flags = static_cast<std::uint8_t>(in[0]);
  in.remove_prefix(1);
  script::TTagActions tags;
  if (flags & 0x80) tags.set("SPAN:B:FONT:I", flags & 0x3F, (flags >> 2) & 0x1F);
  (void)script::stripHtml(in, tags, flags & 7);
  (void)script::changeTagCase(in, flags & 8);
  (void)script::tidyStrippedText(in);
}

// Pieces: pattern, base address, page.
inline void fuzzLinks(std::string_view in) {
  const auto p = pieces(in, 3);
  const std::string_view pattern = p.size() == 3 ? p[0] : std::string_view{};
  const std::string_view base = p.size() == 3 ? p[1] : "http://h/a/b/c.html";
  const std::string_view page = p.back();
  (void)script::extractLinks(page, base, pattern, script::LinkFilter::Address);
  (void)script::extractLinks(page, base, pattern, script::LinkFilter::Text);
  (void)script::extractSources(page, base, pattern, script::kImageTag);
  (void)script::firstSource(page, base, "", script::kFrameTag);
  (void)script::hrefValue(pattern, page, 0);
  (void)script::absoluteUrl(page.substr(0, 512), base);
}

// First byte: which steps capture; second: which are patterns; then up to
// eight delimiters and the text.
inline void fuzzClip(std::string_view in) {
  if (in.size() < 2) return;
  const auto captures = static_cast<std::uint8_t>(in[0]);
  const auto patterns = static_cast<std::uint8_t>(in[1]);
  const auto p = pieces(in.substr(2), 9);
  script::TListNode tpl{"f", {}};
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const bool cap = (captures >> i) & 1;
    tpl.steps.push_back(script::TVariable{
        static_cast<std::uint8_t>(cap ? script::TVariable::kCapture : script::TVariable::kSkip),
        static_cast<std::uint8_t>((patterns >> i) & 1), static_cast<std::int32_t>(i),
        cap ? "v" : "", std::string(p[i])});
  }
  const std::string_view text = p.back();
  (void)script::clipRecords(text, tpl);
  const std::string_view a = p.size() > 1 ? p[0] : "";
  const std::string_view b = p.size() > 2 ? p[1] : "";
  (void)script::splitItems(text, a, patterns & 1);
  (void)script::wrapItems(text, a, b, false);
  (void)script::lineItems(text, true);
  (void)script::csvItems(text, false);
  (void)script::cutBetween(text, a, b, captures & 1);
  (void)script::skipTo(text, a);
}

}  // namespace mirabo::fuzzing
