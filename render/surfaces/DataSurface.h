#ifndef ZARVO_RENDER_DATA_SURFACE_H
#define ZARVO_RENDER_DATA_SURFACE_H

#include <memory>

#include "core/IBinaryResource.h"
#include "parse/message/IGribMessage.h"
#include "render/projection/MercatorConvertCoordinate.h"
#include "render/surfaces/BaseDataSurface.h"
#include "render/surfaces/GridField.h"

namespace zarvo::render {

// Draws one GRIB field, or the two components of a vector, as a colour field
// (view style 1), wind barbs (2) or direction arrows (3).
class DataSurface : public BaseDataSurface {
 public:
  // Components below this are treated as calm.
  static constexpr float kCalm = 1.1920928955078125e-7f;
  // A colour field's values are computed and drawn in bands of rows of at
  // most this size.
  static constexpr int64_t kValueBandBytes = int64_t{8} << 20;

  DataSurface(std::shared_ptr<core::IBinaryResource> mask, std::shared_ptr<parse::IGribMessage> message,
              std::shared_ptr<parse::IGribMessage> secondMessage, std::shared_ptr<IStyle> style, int32_t width,
              int32_t height, int32_t radius, double centerLatitude, double centerLongitude, bool multisampled,
              bool slideShow, ViewBand band = ViewBand{0, 0});
  ~DataSurface() override;

  void render() override;
  void RenderGlyphs();

  // The grid a message describes, for the interpolation.
  static GridField GridOf(const std::shared_ptr<parse::IGribMessage>& message,
                          const std::shared_ptr<parse::IGribMessage>& secondMessage);
  // Direction of the glyph for a wind (u, v), degrees counter-clockwise from up.
  static float WindAngle(float u, float v);
  // Whole knots of a speed in metres per second.
  static int32_t Knots(float metresPerSecond);
  // False when the result of the last render was not drawn (bad grid, bad view).
  bool Drawn() const { return drawn_; }
  // The rows of a band of a colour field's values for a view `width` pixels wide.
  static int32_t ValueBandRows(int32_t width);

 private:
  bool RenderColorField();
  int32_t GlyphStride();

  std::shared_ptr<MercatorConvertCoordinate> converter_;
  std::shared_ptr<parse::IGribMessage> message_;
  std::shared_ptr<parse::IGribMessage> secondMessage_;
  double centerLongitude_;
  std::shared_ptr<core::IBinaryResource> mask_;
  bool drawn_ = false;
};

}  // namespace zarvo::render

#endif
