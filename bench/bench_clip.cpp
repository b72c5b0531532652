// Clipping speed: STRIP of a 5 MB Shift-JIS listing page and a clip of
// 10,000 records, so bench/clip_vs_peers.sh can set the figures beside
// w3m/lynx (text form) and Lua/Python (record extraction). The pages are
// generated (fixed seed); with MIRABO_CLIP_PAGE / MIRABO_CLIP_RECORDS =
// path they are read from there, or written there first when missing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/jtext.h"
#include "script/runtime/html/clipping.h"
#include "script/runtime/html/links.h"
#include "script/runtime/html/strip.h"

namespace {

using mirabo::sj;
using namespace mirabo::script;

// Writes the last two decimal digits of n, zero-padded, so 7 gives "07" and 123 gives "23"; it
// keeps the clock fields fixed-width.
std::string twoDigits(unsigned n) {
  std::string s(1, static_cast<char>('0' + n / 10 % 10));
  s += static_cast<char>('0' + n % 10);
  return s;
}

std::string pageHead(const std::string& title) {
  return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
         "<title>" + title + "</title></head>\r\n<body>\r\n";
}

// A day listing: a table per channel, rows with time, linked title and a
// description with a little markup and character references.
std::string generateListing(std::size_t bytes) {
  // The fixed seed below makes the page identical on every run, so timings and counts stay
  // comparable between runs and across the peer scripts.
  const std::vector<std::string> words = {
      sj("ドラマ"), sj("ニュース"), sj("天気"), sj("映画"), sj("アニメ"), sj("料理"),
      sj("旅番組"), sj("スポーツ"), sj("音楽"), sj("再放送"), sj("字幕"), sj("特集"),
      sj("表現"), sj("ソフト"), "live", "talk", "&amp;", "&lt;2&gt;", sj("「名作」")};
  std::mt19937 rng(7);
  auto pick = [&] { return words[rng() % words.size()]; };
  std::string page = pageHead(sj("番組表"));
  // The size is checked only between tables, so the page overshoots `bytes` by up to one 40-row
  // table plus the closing tags.
  for (unsigned ch = 1; page.size() < bytes; ++ch) {
    page += "<table class=\"ch\" border=\"1\">\r\n<tr><th colspan=\"3\">" + sj("チャンネル") +
            std::to_string(ch) + "</th></tr>\r\n";
    for (unsigned row = 0; row < 40; ++row) {
      // Row 5 of channel 3 gets hour "05" and links to prog/305.html; with fewer than 100 rows per
      // channel, every href is distinct.
      page += "<tr><td class=\"time\">" + twoDigits(row % 24) + ":" + twoDigits(rng() % 60) +
              "</td>\r\n<td class=\"title\"><a href=\"prog/" + std::to_string(ch * 100 + row) +
              ".html\">";
      for (int i = 0; i < 3; ++i) page += pick();
      page += "</a></td>\r\n<td class=\"desc\"><font color=\"#336699\">";
      // Each description has 8 to 19 words; after every fourth word (i % 4 == 3) a <br> and CR LF
      // break the line, and every other word is followed by a space.
      for (int i = 0, n = 8 + static_cast<int>(rng() % 12); i < n; ++i)
        page += pick() + (i % 4 == 3 ? "<br>\r\n" : " ");
      page += "</font></td></tr>\r\n";
    }
    page += "</table>\r\n<!-- ch end -->\r\n";
  }
  return page + "</body></html>\r\n";
}

// 10,000 rows of time, link and title.
std::string generateRecords(unsigned records) {
  // A separate seed from the listing keeps this page stable on its own.
  std::mt19937 rng(11);
  const std::vector<std::string> titles = {sj("おはよう列島"), sj("ソフト工房の朝"),
                                           sj("名作映画劇場「雪の駅」"), "Live Music Hall",
                                           sj("世界の車窓散歩")};
  std::string page = pageHead(sj("番組一覧")) + "<table>\r\n";
  // The " #i" suffix makes every title distinct, even though only five base titles are drawn.
  for (unsigned i = 0; i < records; ++i) {
    page += "<tr><td class=\"time\">" + twoDigits(rng() % 24) + ":" + twoDigits(rng() % 60) +
            "</td><td class=\"title\"><a href=\"prog/" + std::to_string(i) + ".html\">" +
            titles[rng() % titles.size()] + " #" + std::to_string(i) + "</a></td></tr>\r\n";
  }
  return page + "</table>\r\n</body></html>\r\n";
}

// The page at the path in `env`, written there first when missing.
std::string pageFrom(const char* env, std::string (*generate)()) {
  // With the variable unset, nothing touches the disk; an existing file is read back byte for
  // byte, whatever it holds.
  const char* path = std::getenv(env);
  if (path == nullptr) return generate();
  std::ifstream in(path, std::ios::binary);
  if (in) return std::string(std::istreambuf_iterator<char>(in), {});
  // The page is written only when the file could not be opened, so later runs and the peer tools
  // read the same bytes.
  std::string page = generate();
  std::ofstream(path, std::ios::binary) << page;
  return page;
}

const std::string& listingPage() {
  // The function-local static builds the page once, on first use, and shares it with every
  // benchmark. The captureless lambda converts to the function pointer pageFrom takes, and 5u <<
  // 20 is 5,242,880 bytes.
  static const std::string page =
      pageFrom("MIRABO_CLIP_PAGE", [] { return generateListing(5u << 20); });
  return page;
}
const std::string& recordsPage() {
  static const std::string page = pageFrom("MIRABO_CLIP_RECORDS", [] { return generateRecords(10000); });
  return page;
}

void strip_5mb(benchmark::State& state) {
  const TTagActions tags;
  std::size_t out = 0;
  for (auto _ : state) {
    // Every iteration strips the whole page afresh from the unchanged source.
    std::string text = stripHtml(listingPage(), tags, 0);
    out = text.size();
    benchmark::DoNotOptimize(text);
  }
  // Throughput counts input bytes, while "items" reports the output size of the last iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * listingPage().size()));
  state.counters["items"] = static_cast<double>(out);  // bytes of text
}
BENCHMARK(strip_5mb)->Unit(benchmark::kMillisecond);

void links_5mb(benchmark::State& state) {
  std::size_t n = 0;
  for (auto _ : state) {
    auto links = extractLinks(listingPage(), "http://tv.example/day/list.html", "", LinkFilter::Address);
    n = links.size();
    benchmark::DoNotOptimize(links);
  }
  // "items" is the number of links found in the last iteration.
  state.counters["items"] = static_cast<double>(n);
}
BENCHMARK(links_5mb)->Unit(benchmark::kMillisecond);

void clip_10k(benchmark::State& state) {
  // The placeholders follow the cell layout generateRecords writes for each row, so each generated
  // row can yield one record.
  const TListNode tpl{"row", parseTemplate("<td class=\"time\">${start}</td><td class=\"title\">"
                                           "<a href=\"${link}\">${title}</a>")};
  std::size_t n = 0;
  for (auto _ : state) {
    auto records = clipRecords(recordsPage(), tpl);
    n = records.size();
    benchmark::DoNotOptimize(records);
  }
  state.counters["items"] = static_cast<double>(n);
}
BENCHMARK(clip_10k)->Unit(benchmark::kMillisecond);

}  // namespace
