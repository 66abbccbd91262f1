#ifndef ZARVO_COMMON_LONGITUDE_H
#define ZARVO_COMMON_LONGITUDE_H

#include <cmath>
#include <cstdint>

namespace zarvo {

// A full circle in thousandths of a degree, the unit of grid and region edges.
constexpr int64_t kFullCircleThousandths = 360000;

// Brings a longitude in degrees into -180 to 180, as repeated steps of 360
// degrees would (540 gives 180, 181 gives -179), in one step however far out
// it lies: fmod is exact. Values that are not finite stay as they are.
inline double NormalizeLongitude(double longitude) {
  if (!std::isfinite(longitude)) {
    return longitude;
  }
  if (longitude > 180.0) {
    longitude = std::fmod(longitude, 360.0);
    if (longitude > 180.0) {
      longitude -= 360.0;
    }
  } else if (longitude < -180.0) {
    longitude = std::fmod(longitude, 360.0);
    if (longitude < -180.0) {
      longitude += 360.0;
    }
  }
  return longitude;
}

// Brings a longitude in thousandths of a degree into 0 to 359999.
constexpr int64_t WrapThousandths(int64_t longitude) {
  const int64_t wrapped = longitude % kFullCircleThousandths;
  return wrapped < 0 ? wrapped + kFullCircleThousandths : wrapped;
}

}  // namespace zarvo

#endif
