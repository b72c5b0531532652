#pragma once
// The collation keys of the store's normalized titles, kept between sorts.
// A key depends on the normalized text alone, so keys are shared by every
// record whose title normalizes to the same text, and a change of the
// title-cut prefixes only makes records look their keys up again: ICU runs
// once per normalized text the store has ever held, not once per sort.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mirabo {

class TitleKeys {
 public:
  // The key of a normalized title (localeSortKey), made on first use. The
  // reference stays valid until clear().
  const std::string& of(std::string_view normalized);

  // Whether the records' keys were looked up under these prefixes.
  bool keyedWith(const std::vector<std::string>& cuts) const { return cuts_ == cuts; }
  void setKeyedWith(const std::vector<std::string>& cuts) { cuts_ = cuts; }

  // Whether the texts kept outnumber the records by so much that the
  // records should look their keys up in a fresh table.
  bool oversized(std::size_t records) const { return keys_.size() > 2 * records + 1024; }
  void clear() { keys_.clear(); }

 private:
  // Looked up by a view, so a title need not be copied to be found.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> keys_;
  std::vector<std::string> cuts_;
};

}  // namespace mirabo
