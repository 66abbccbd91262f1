#ifndef ZARVO_SAILROUTING_IOPERATOR_H
#define ZARVO_SAILROUTING_IOPERATOR_H

#include <memory>

#include "sailrouting/IData.h"

namespace zarvo::sail_routing {

// Turns a map's record into an answer: whether the position can be sailed,
// and the value that applies there (depth mask value, or boat speed in m/s).
// Operators do not change once made and are shared between threads.
class IOperator {
 public:
  virtual ~IOperator() = default;
  virtual bool IsPassable(const std::shared_ptr<IData>& data) const = 0;
  virtual double Value(const std::shared_ptr<IData>& data) const = 0;
};

}  // namespace zarvo::sail_routing

#endif
