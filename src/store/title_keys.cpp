/*
 * Memoizes localeSortKey per normalized title, looked up by view and keyed only on a miss.
 */
#include "store/title_keys.h"

#include "common/collate.h"

namespace mirabo {

const std::string& TitleKeys::of(std::string_view normalized) {
  auto it = keys_.find(normalized);
  if (it == keys_.end()) it = keys_.emplace(std::string(normalized), localeSortKey(normalized)).first;
  return it->second;
}

}  // namespace mirabo
