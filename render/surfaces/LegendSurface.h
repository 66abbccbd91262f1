#ifndef ZARVO_RENDER_LEGEND_SURFACE_H
#define ZARVO_RENDER_LEGEND_SURFACE_H

#include <memory>

#include "render/surfaces/OpenGLSurface.h"
#include "render/drawing/TextRenderer.h"
#include "render/interfaces/IStyle.h"

namespace zarvo::render {

// A picture of a style's colour scale: one box per stop, lowest stop at the
// bottom just above a caption row, each stop's value printed at the lower edge
// of its box in the style's unit, and the unit's name in brackets below.
class LegendSurface : public OpenGLSurface {
 public:
  static constexpr int32_t kTextColumn = 40;

  // Width box width + 40, height row height x (stops + 1).
  LegendSurface(std::shared_ptr<IStyle> style, uint32_t boxWidth, int32_t rowHeight);
  ~LegendSurface() override;

  // The size a legend of the style would have; false when it cannot be a surface.
  static bool SizeOf(const std::shared_ptr<IStyle>& style, uint32_t boxWidth, int32_t rowHeight, int32_t& width,
                     int32_t& height);

  void render() override;
  void CopyFrom(const std::shared_ptr<ISurface>& source, int32_t x, int32_t y, int32_t width, int32_t height,
                bool flipVertically, bool blend) override;
  void setFont(const char* fontPath);

 private:
  void DrawLabel(const std::string& text, float baseline);

  std::shared_ptr<IStyle> style_;
  uint32_t boxWidth_;
  int32_t rowHeight_;
  int32_t stops_;
  std::shared_ptr<TextRenderer> textRenderer_;
};

}  // namespace zarvo::render

#endif
