#pragma once
// ARIB program genres (the table in data/arib_genres.tsv): which large and
// middle genre a site's Japanese genre text names, and the English
// categories that other software understands for it.

#include <string>
#include <string_view>
#include <vector>

namespace mirabo::app {

struct AribGenre {
  int large = -1;   // 0x0..0xF
  int middle = -1;  // 0x0..0xF, -1 for a large genre itself
  std::string name;                  // UTF-8, the table's first name
  std::string english;               // DVB-style, "" for none
  std::vector<std::string> words;    // Movie, Series, News, Sports, Kids...
};

// The genre a text names (UTF-8), or nullptr. Within `large` (when not -1)
// middle genres of that large genre are tried first.
const AribGenre* findGenre(std::string_view utf8Text, int large = -1);

// English categories for a program's genre and sub-genre texts (CP932):
// the DVB-style name of the most exact genre found, then its plain words,
// without repeats. Empty when neither text names a genre.
std::vector<std::string> englishCategories(const std::string& sjisGenre,
                                           const std::string& sjisSubGenre);

// The whole table, for tests and lists.
const std::vector<AribGenre>& aribGenres();

}  // namespace mirabo::app
