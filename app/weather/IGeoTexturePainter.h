#pragma once

#include <QtGlobal>

#include "weather/GeoTextureAttributes.h"
#include "weather/ITexturePainter.h"

namespace skelvane {

// Paints one frame and says which view it shows. Frames of the same picture
// share a key (attributes.key, 0: a picture never drawn again), so that a
// frame drawn before or ahead can stand for a new one.
class IGeoTexturePainter : public ITexturePainter {
 public:
  virtual ~IGeoTexturePainter() = default;
  // Draws the frame asked for last and fills in what it shows.
  virtual bool paintWithAttributes(unsigned fbo, unsigned texture, GeoTextureAttributes& attributes) = 0;
  // Whether frames draw the margins around the map, which a frame at the
  // map's own size leaves out to come sooner; without margins a frame is as
  // quick as that.
  virtual bool framesHaveMargins() const { return true; }
  // What the frame asked for last would show, without drawing it; its key.
  virtual quint64 requestedFrame(GeoTextureAttributes& /*attributes*/) { return 0; }
  // A frame worth drawing while nothing is asked for (the step after the one
  // asked for last): what it would show and its key; 0 when there is none.
  virtual quint64 frameAhead(GeoTextureAttributes& /*attributes*/) { return 0; }
  // Draws the frame frameAhead described; false when it no longer fits what
  // is asked for.
  virtual bool paintAhead(unsigned /*fbo*/, unsigned /*texture*/, GeoTextureAttributes& /*attributes*/) {
    return false;
  }
};

}  // namespace skelvane
