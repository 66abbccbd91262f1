/*
 * Turns a depth record into a verdict; a null or empty record reads as 0.0 and so blocks.
 */
#include "sailrouting/DepthOperator.h"

namespace zarvo::sail_routing {

double DepthOperator::Value(const std::shared_ptr<IData>& data) const {
  return data && data->Count() > 0 ? data->At(0) : 0.0;
}

bool DepthOperator::IsPassable(const std::shared_ptr<IData>& data) const { return Value(data) >= 10.0; }

}  // namespace zarvo::sail_routing
