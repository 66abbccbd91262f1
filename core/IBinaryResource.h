#ifndef ZARVO_CORE_IBINARY_RESOURCE_H
#define ZARVO_CORE_IBINARY_RESOURCE_H

namespace zarvo::core {

// A read-only global raster: the value at a position and the flood direction
// (a bearing derived from the local slope of the values). Safe to call from
// several threads at once.
class IBinaryResource {
 public:
  virtual ~IBinaryResource() = default;
  virtual double GetValue(double latitude, double longitude) = 0;
  // Degrees in (0, 360], or 0 where the values are flat.
  virtual double GetFloodDirection(double latitude, double longitude) = 0;
};

}  // namespace zarvo::core

#endif
