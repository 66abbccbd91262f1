#ifndef ZARVO_RENDER_BASE_DATA_SURFACE_H
#define ZARVO_RENDER_BASE_DATA_SURFACE_H

#include <memory>

#include "render/surfaces/GeoSurface.h"
#include "render/surfaces/PointValuesTexture.h"
#include "render/interfaces/IShader.h"
#include "render/interfaces/IStyle.h"

namespace zarvo::render {

// A surface that draws a field as colours: a per-pixel buffer of values and
// opacities, written in place into a float buffer texture, and the Compound
// program looks every opaque value up in the style's colour scale.
class BaseDataSurface : public GeoSurface {
 public:
  // The Compound program holds 50 colour-map entries, two of them sentinels.
  static constexpr int32_t kMaxStops = 48;

  // The rows of a view of width x height pixels that a surface holds: `count`
  // framebuffer rows from row `first` (rows counted from the bottom, as
  // OpenGL does); a count of 0 is the whole view. A band keeps the memory
  // of a large view's multisample surface small: the view is drawn band by
  // band, each into a surface of the band's size.
  struct ViewBand {
    int32_t first;
    int32_t count;
  };

  BaseDataSurface(int32_t width, int32_t height, bool multisampled, bool slideShow, std::shared_ptr<IStyle> style,
                  ViewBand band = ViewBand{0, 0});

  // Draws the values into the rows of the bound framebuffer from row
  // `firstRow` (counted from the bottom) that they cover. Nothing is drawn
  // without a style whose scale has stops, nor from values of another width
  // or beyond the surface.
  void RenderPointValues(PointValuesTexture& values, int32_t firstRow = 0);

 protected:
  // The pixels computed and drawn: the whole surface, or its centre half
  // during a slide show. Ends exclusive.
  struct Region {
    int32_t xStart, xEnd, yStart, yEnd;
  };
  Region ComputedRegion() const;
  // The height of the whole view; GetHeight is the band's.
  int32_t ViewHeight() const { return viewHeight_; }
  // Binds this surface's framebuffer with a viewport over the whole view, so
  // that drawing in view coordinates lands in the band.
  void BindViewport();
  // The view's pixel row (from the top) of the band's top row.
  int32_t BandTopRow() const { return viewHeight_ - band_.first - GetHeight(); }

  bool slideShow_;
  std::shared_ptr<IStyle> style_;
  int32_t viewHeight_;
  ViewBand band_;

 private:
  // False when the style gives no colours.
  bool SetColorMap(IShader& program) const;
};

}  // namespace zarvo::render

#endif
