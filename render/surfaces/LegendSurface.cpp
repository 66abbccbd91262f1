/*
 * Draws a colour scale as a column of boxes with value labels beside them and the unit in a row of
 * its own. The size follows from the number of stops and is fixed at construction; setFont must
 * run before render for labels to appear. render paints every box in a small work framebuffer,
 * copies it into the legend and then writes the text on top.
 */
#include "render/surfaces/LegendSurface.h"

#include <algorithm>

#include "common/LogDebugMessage.h"
#include "render/gl/GlErrorCheck.h"
#include "render/gl/TextureFrameBuffer.h"
#include "render/style/MeasureEntryFactory.h"

namespace zarvo::render {

namespace {
constexpr const char* kLegendSurfaceSource = "Source/Internal/Implementation/Surfaces/LegendSurface";
constexpr float kTextScale = 0.25f;

// A missing style, a missing scale and a negative count all become zero stops.
int32_t StopCount(const std::shared_ptr<IStyle>& style) {
  const auto scale = style ? style->colorScale() : nullptr;
  return scale ? std::max(scale->count(), 0) : 0;
}

}  // namespace

// Works in 64 bits so that a size too large for int32_t is refused instead of wrapping; width and
// height are then left unchanged. The extra row holds the unit: 10 stops of 18 pixels give a
// height of 198. The constructor does the same sums in 32 bits, so check the size here first.
bool LegendSurface::SizeOf(const std::shared_ptr<IStyle>& style, uint32_t boxWidth, int32_t rowHeight,
                           int32_t& width, int32_t& height) {
  const int64_t w = static_cast<int64_t>(boxWidth) + kTextColumn;
  const int64_t h = static_cast<int64_t>(rowHeight) * (static_cast<int64_t>(StopCount(style)) + 1);
  if (rowHeight <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

// The base is initialised while the style parameter is still intact. stops_ counts from the member
// because the parameter has been moved from by then, so style_ must be declared before stops_.
LegendSurface::LegendSurface(std::shared_ptr<IStyle> style, uint32_t boxWidth, int32_t rowHeight)
    : OpenGLSurface(static_cast<int32_t>(boxWidth) + kTextColumn, rowHeight * (StopCount(style) + 1), false),
      style_(std::move(style)),
      boxWidth_(boxWidth),
      rowHeight_(rowHeight),
      stops_(StopCount(style_)) {}

LegendSurface::~LegendSurface() {
  textRenderer_.reset();
  style_.reset();
}

void LegendSurface::setFont(const char* fontPath) {
  textRenderer_ = std::make_shared<TextRenderer>(GetWidth(), GetHeight(), fontPath, false);
}

// Uses textRenderer_ without a test, so callers check it first. The legend's framebuffer is bound
// again because render also works with a second one.
void LegendSurface::DrawLabel(const std::string& text, float baseline) {
  glBindFramebuffer(GL_FRAMEBUFFER, GetFrameBuffer());
  TextItem item;
  item.text = text;
  item.x = static_cast<float>(GetWidth() - 36);
  item.y = baseline;
  item.scale = kTextScale;
  textRenderer_->draw(item);
  ZARVO_CHECK_GL(kLegendSurfaceSource);
}

void LegendSurface::render() {
  const auto scale = style_ ? style_->colorScale() : nullptr;
  if (!scale) return;
  // The size was fixed when the legend was made; stops added since do not fit.
  const int32_t stops = std::min(scale->count(), stops_);
  const auto boxWidth = static_cast<int32_t>(boxWidth_);
  Clear(Color{255, 255, 255, 0});

  // With no stops the work surface still gets one row, which avoids a framebuffer of zero height.
  TextureFrameBuffer work(boxWidth, std::max(stops, 1) * rowHeight_, kLegendSurfaceSource);
  work.clear(1.0f, 1.0f, 1.0f, 1.0f);
  work.blitTo(GetFrameBuffer(), boxWidth, std::max(stops, 1) * rowHeight_, 0, boxWidth - 1, boxWidth,
              (stops + 1) * rowHeight_);

  const auto entry = MeasureEntryFactory().create(static_cast<uint32_t>(style_->meteoUnit()), style_->baseMeteoUnit());
  for (int32_t i = 0; i < stops; ++i) {
    const ColorScaleEntry& stop = scale->entry(i);
    // The first row is left for the unit: with 18 pixel rows, stop 0 starts at 18 and stop 1 at
    // 36.
    const int32_t y = (i + 1) * rowHeight_;
    // Recolours the whole work surface, which is reused for the next stop once this box has been
    // copied out.
    work.clear(stop.red / 255.0f, stop.green / 255.0f, stop.blue / 255.0f, stop.alpha / 255.0f);
    // One pixel narrower and lower than its cell: the backdrop shows between boxes.
    work.blitTo(GetFrameBuffer(), boxWidth, rowHeight_, 0, y, boxWidth - 1, y + rowHeight_ - 1);
    // Without a font or a measure entry the boxes are still drawn, just without text.
    if (entry && textRenderer_) {
      const std::string text = entry->format(static_cast<double>(stop.value));
      LogDebugMessage("Try to Render: '%s' on frame buffer: '%d'", text.c_str(), static_cast<int>(GetFrameBuffer()));
      DrawLabel(text, static_cast<float>(y - 3));
    } else {
      LogDebugMessage("measureEntry == nullptr unit = '%d'", static_cast<int>(style_->meteoUnit()));
    }
  }
  if (entry && textRenderer_ && !entry->unitName().empty()) DrawLabel("[" + entry->unitName() + "]", 3.0f);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Stretches the whole source to width x height from the origin; position, flip and blend are
// ignored. A null source leaves the legend as it was.
void LegendSurface::CopyFrom(const std::shared_ptr<ISurface>& source, int32_t /*x*/, int32_t /*y*/, int32_t width,
                             int32_t height, bool /*flipVertically*/, bool /*blend*/) {
  if (!source) return;
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source->GetFrameBuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GetFrameBuffer());
  glBlitFramebuffer(0, 0, source->GetWidth(), source->GetHeight(), 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  // Binding GL_FRAMEBUFFER resets the read and draw bindings together.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFlush();
  ZARVO_CHECK_GL(kLegendSurfaceSource);
}

}  // namespace zarvo::render
