/*
 * Holds up to ten doubles inside the object itself, in the order pushed, with no way to remove
 * one.
 */
#ifndef ZARVO_SAILROUTING_BASE_DATA_H
#define ZARVO_SAILROUTING_BASE_DATA_H

#include <array>
#include <cstdint>

#include "sailrouting/IData.h"

namespace zarvo::sail_routing {

class BaseData : public IData {
 public:
  static constexpr std::int32_t kCapacity = 10;

  std::int32_t Count() const override { return count_; }
  void Push(double value) override;
  double At(std::int32_t index) const override;

 private:
  std::array<double, kCapacity> values_{};
  // Slots in use, and the index Push writes next.
  std::int32_t count_ = 0;
};

}  // namespace zarvo::sail_routing

#endif
