#include "script/compiler/emitter.h"

namespace mirabo::script {

std::int32_t Emitter::emit(Op op, std::uint8_t a, std::uint8_t b, std::uint8_t step,
                           std::int32_t arg) {
  code_.push_back(Instruction{static_cast<std::uint8_t>(op), a, b, step, arg});
  return static_cast<std::int32_t>(code_.size()) - 1;
}

void Emitter::patch(std::int32_t index, std::int32_t target) {
  if (index >= 0 && index < count()) code_[index].arg = target;
}

void Emitter::patchCond(std::int32_t index, Cond c) {
  if (index >= 0 && index < count()) code_[index].a = c;
}

void Emitter::syncPoolIndex() {
  if (pool_.size() < indexed_) {
    poolIndex_.clear();
    indexed_ = 0;
  }
  for (; indexed_ < pool_.size(); ++indexed_)
    poolIndex_.emplace(pool_[indexed_], static_cast<std::int32_t>(indexed_));
}

std::int32_t Emitter::intern(const std::string& s) {
  syncPoolIndex();
  if (const auto it = poolIndex_.find(s); it != poolIndex_.end()) return it->second;
  pool_.push_back(s);
  return static_cast<std::int32_t>(pool_.size()) - 1;
}

}  // namespace mirabo::script
