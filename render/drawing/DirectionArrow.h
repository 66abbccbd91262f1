#ifndef ZARVO_RENDER_DIRECTION_ARROW_H
#define ZARVO_RENDER_DIRECTION_ARROW_H

#include "render/drawing/BasePolyline.h"

namespace zarvo::render {

// The outline of a block arrow pointing to +y, in model units.
class DirectionArrow : public BasePolyline {
 public:
  void build() override;
};

}  // namespace zarvo::render

#endif
