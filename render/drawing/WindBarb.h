#ifndef ZARVO_RENDER_WIND_BARB_H
#define ZARVO_RENDER_WIND_BARB_H

#include "render/drawing/BasePolyline.h"

namespace zarvo::render {

// A wind barb in model units: the shaft runs along y with its head at +y,
// pennants (50 kn), full barbs (10 kn) and a half barb (5 kn) on the -x side
// from the tail end on. At most three pennants are shown.
class WindBarb : public BasePolyline {
 public:
  explicit WindBarb(int32_t speedKnots) : speed_(speedKnots) {}
  void build() override;

 private:
  void segment(float x1, float y1, float x2, float y2);
  int32_t speed_;
};

}  // namespace zarvo::render

#endif
