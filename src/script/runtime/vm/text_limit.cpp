/*
 * Raises the ScriptError that ends a run whose text would grow past kMaxTextBytes, naming the size
 * and the limit.
 */
#include "script/runtime/vm/text_limit.h"

#include <string>

#include "common/jtext.h"
#include "script/runtime/vm/errors.h"

namespace mirabo::script {

void throwTextTooLong(std::size_t bytes) {
  throw ScriptError(sj("文字列が長すぎます (") + std::to_string(bytes) + sj(" バイト、上限 ") +
                    std::to_string(kMaxTextBytes) + ")");
}

}  // namespace mirabo::script
