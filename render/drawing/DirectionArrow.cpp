/*
 * Fills the point list with seven separate segments, shaft first, then head; shared corners are
 * repeated because nothing joins the segments.
 */
#include "render/drawing/DirectionArrow.h"

namespace zarvo::render {

void DirectionArrow::build() {
  points_ = {-0.8f, -2.4f, -0.8f, 0.8f,  //
             0.8f,  -2.4f, 0.8f,  0.8f,  //
             -0.8f, -2.4f, 0.8f,  -2.4f,  //
             0.0f,  3.2f,  1.6f,  0.8f,  //
             1.6f,  0.8f,  0.8f,  0.8f,  //
             0.0f,  3.2f,  -1.6f, 0.8f,  //
             -1.6f, 0.8f,  -0.8f, 0.8f};
}

}  // namespace zarvo::render
