#pragma once
// The machine's clipping state: the tag table of the text form and the
// chain of iteration lists. Both go back to their start at every run reset.

#include "script/runtime/html/iter_list.h"
#include "script/runtime/html/tagtable.h"

namespace mirabo::script {

struct ClipState {
  TTagActions tagTable;
  TListChain lists;

  void reset() {
    tagTable.setDefaults();
    lists.clear();
  }
};

}  // namespace mirabo::script
