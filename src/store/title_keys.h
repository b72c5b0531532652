#pragma once
// The collation keys of the store's normalized titles, kept between sorts.
// A key depends on the normalized text alone, so keys are shared by every
// record whose title normalizes to the same text, and a change of the
// title-cut prefixes only makes records look their keys up again: ICU runs
// once per normalized text the store has ever held, not once per sort.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace mirabo {

class TitleKeys {
 public:
  // The key of a normalized title (localeSortKey), made on first use. The
  // reference stays valid until clear().
  const std::string& of(const std::string& normalized);

  // Whether the records' keys were looked up under these prefixes.
  bool keyedWith(const std::vector<std::string>& cuts) const { return cuts_ == cuts; }
  void setKeyedWith(const std::vector<std::string>& cuts) { cuts_ = cuts; }

  // Whether the texts kept outnumber the records by so much that the
  // records should look their keys up in a fresh table.
  bool oversized(std::size_t records) const { return keys_.size() > 2 * records + 1024; }
  void clear() { keys_.clear(); }

 private:
  std::unordered_map<std::string, std::string> keys_;
  std::vector<std::string> cuts_;
};

}  // namespace mirabo
