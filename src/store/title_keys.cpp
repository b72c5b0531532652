#include "store/title_keys.h"

#include "common/collate.h"

namespace mirabo {

const std::string& TitleKeys::of(const std::string& normalized) {
  auto it = keys_.find(normalized);
  if (it == keys_.end()) it = keys_.emplace(normalized, localeSortKey(normalized)).first;
  return it->second;
}

}  // namespace mirabo
