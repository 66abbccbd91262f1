#ifndef ZARVO_COMMON_TESTING_QIMAGE_PICTURE_H
#define ZARVO_COMMON_TESTING_QIMAGE_PICTURE_H

#include <QImage>

#include <cstring>

#include "common/testing/RenderChecker.h"

namespace zarvo::test_support {

// A Qt image as the render checker compares it.
inline Picture PictureOf(const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  Picture picture;
  picture.width = rgba.width();
  picture.height = rgba.height();
  const size_t row = static_cast<size_t>(rgba.width()) * 4;
  picture.rgba.resize(row * static_cast<size_t>(rgba.height()));
  for (int y = 0; y < rgba.height(); ++y) {
    std::memcpy(&picture.rgba[row * static_cast<size_t>(y)], rgba.constScanLine(y), row);
  }
  return picture;
}

}  // namespace zarvo::test_support

#endif
