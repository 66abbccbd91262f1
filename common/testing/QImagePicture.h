#ifndef ZARVO_COMMON_TESTING_QIMAGE_PICTURE_H
#define ZARVO_COMMON_TESTING_QIMAGE_PICTURE_H

#include <QImage>
#include <QString>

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

// A whole window of the real program: text may be rasterised a shade apart
// and a few small map features a pixel off between runs.
constexpr PictureTolerance kWindowTolerance{16, 0.003};

// Whether a picture matches the reference of its name (".png" may end it).
inline ::testing::AssertionResult MatchesReference(const QString& name, const QImage& image,
                                                   const PictureTolerance& tolerance = kWindowTolerance) {
  QString stem = name;
  if (stem.endsWith(QStringLiteral(".png"))) stem.chop(4);
  return RenderChecker().Check(stem.toStdString(), PictureOf(image), tolerance);
}

}  // namespace zarvo::test_support

#endif
