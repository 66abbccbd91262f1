#ifndef ZARVO_SAILROUTING_IDATA_H
#define ZARVO_SAILROUTING_IDATA_H

#include <cstdint>

namespace zarvo::sail_routing {

// A short list of numbers a weather map answers for one position: the depth
// mask value, or the wind speed and direction (the caller appends a heading).
class IData {
 public:
  virtual ~IData() = default;
  virtual std::int32_t Count() const = 0;
  // Appends a value; a full record (10 values) ignores it.
  virtual void Push(double value) = 0;
  // The value at `index`; 0.0 when the index is negative or not below the count.
  virtual double At(std::int32_t index) const = 0;
};

}  // namespace zarvo::sail_routing

#endif
