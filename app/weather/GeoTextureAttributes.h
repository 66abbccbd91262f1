#pragma once

#include <QMetaType>

namespace skelvane {

// What a finished weather texture shows: its size, the geographic centre and
// the engine radius it was drawn with, the file's step it shows (-1 without a
// file), the request it answers and the key of its picture (0: none).
struct GeoTextureAttributes {
  int width = 0;
  int height = 0;
  double longitude = 0.0;
  double latitude = 0.0;
  int radius = 0;
  int step = -1;
  quint64 request = 0;
  quint64 key = 0;
};

}  // namespace skelvane

Q_DECLARE_METATYPE(skelvane::GeoTextureAttributes)
