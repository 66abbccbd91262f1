#ifndef ZARVO_RENDER_GEO_SURFACE_H
#define ZARVO_RENDER_GEO_SURFACE_H

#include "render/surfaces/OpenGLSurface.h"

namespace zarvo::render {

// Base of the surfaces that draw geographic content.
class GeoSurface : public OpenGLSurface {
 public:
  using OpenGLSurface::OpenGLSurface;
};

}  // namespace zarvo::render

#endif
