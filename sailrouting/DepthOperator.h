#ifndef ZARVO_SAILROUTING_DEPTH_OPERATOR_H
#define ZARVO_SAILROUTING_DEPTH_OPERATOR_H

#include "sailrouting/IOperator.h"

namespace zarvo::sail_routing {

// Reads the depth mask value of a depth map's record (10.0 water, 0.0 land);
// passable at 10.0 and above.
class DepthOperator : public IOperator {
 public:
  bool IsPassable(const std::shared_ptr<IData>& data) const override;
  double Value(const std::shared_ptr<IData>& data) const override;
};

}  // namespace zarvo::sail_routing

#endif
