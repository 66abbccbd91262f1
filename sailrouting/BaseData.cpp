/*
 * Appends until ten values are held, then drops further ones silently; reading outside the pushed
 * range gives 0.0.
 */
#include "sailrouting/BaseData.h"

namespace zarvo::sail_routing {

void BaseData::Push(double value) {
  if (count_ < kCapacity) {
    values_[static_cast<std::size_t>(count_++)] = value;
  }
}

double BaseData::At(std::int32_t index) const {
  return index >= 0 && index < count_ ? values_[static_cast<std::size_t>(index)] : 0.0;
}

}  // namespace zarvo::sail_routing
