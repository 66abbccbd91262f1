/*
 * Draws a buffer of point values as colours with the Compound shader, which receives the style's
 * colour scale as a table of uniforms. RenderPointValues checks the sizes, binds the values as a
 * buffer texture on unit 1, uploads the scale through SetColorMap and draws a quad clipped to the
 * rows concerned. It draws into whatever framebuffer is bound, so the caller has to bind the
 * target and set the viewport first.
 */
#include "render/surfaces/BaseDataSurface.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "common/LogDebugMessage.h"
#include "render/gl/GlErrorCheck.h"
#include "render/shaders/ShaderRegistry.h"

namespace zarvo::render {

namespace {
constexpr const char* kBaseDataSurfaceSource = "Source/Internal/Implementation/Surfaces/BaseDataSurface";

// Each field goes out as its own named uniform. The longest name in use, colorMap[49].value, has
// 18 characters and fits the buffer.
void SetEntry(IShader& program, int32_t index, float value, const ColorScaleEntry& color) {
  char name[40];
  auto set = [&](const char* field, int32_t channel) {
    std::snprintf(name, sizeof name, "colorMap[%i].%s", static_cast<int>(index), field);
    program.setUniform1i(name, channel);
  };
  std::snprintf(name, sizeof name, "colorMap[%i].value", static_cast<int>(index));
  program.setUniform1f(name, value);
  set("r", color.red);
  set("g", color.green);
  set("b", color.blue);
  set("a", color.alpha);
}
}  // namespace

// With a band, the surface is only band.count rows high while viewHeight_ keeps the full height. A
// count of 0 becomes {0, height}, so later code needs no special case for the whole view.
BaseDataSurface::BaseDataSurface(int32_t width, int32_t height, bool multisampled, bool slideShow,
                                 std::shared_ptr<IStyle> style, ViewBand band)
    : GeoSurface(width, band.count > 0 ? band.count : height, multisampled),
      slideShow_(slideShow),
      style_(std::move(style)),
      viewHeight_(height),
      band_(band.count > 0 ? band : ViewBand{0, height}) {}

void BaseDataSurface::BindViewport() {
  glBindFramebuffer(GL_FRAMEBUFFER, GetFrameBuffer());
  // The negative origin shifts the view down: with a band starting at row 300, row 300 of the view
  // lands on row 0 of this surface.
  glViewport(0, -band_.first, GetWidth(), viewHeight_);
}

BaseDataSurface::Region BaseDataSurface::ComputedRegion() const {
  const int32_t width = GetWidth();
  const int32_t height = viewHeight_;
  if (!slideShow_) return {0, width, 0, height};
  // A view of 800 x 600 gives columns 200 to 599 and rows 150 to 449, in step with the 0.5f passed
  // to DrawQuad.
  return {width / 4, 3 * width / 4, height / 4, 3 * height / 4};
}

bool BaseDataSurface::SetColorMap(IShader& program) const {
  const auto scale = style_ ? style_->colorScale() : nullptr;
  const int32_t stops = scale ? std::min(scale->count(), kMaxStops) : 0;
  if (stops < 1) {
    program.setUniform1i("ColorMapSize", 0);
    return false;
  }
  if (scale->count() > kMaxStops) {
    LogDebugMessage("DataSurface::RenderPointValues: %d stops, the first %d are used", scale->count(), kMaxStops);
  }
  // Three stops give a size of 5: entries 1 to 3 hold the stops, 0 repeats the first colour and 4
  // the last.
  program.setUniform1i("ColorMapSize", stops + 2);
  // Sentinels below the first and above the last stop keep their colours.
  SetEntry(program, 0, FLT_MIN, scale->entry(0));
  for (int32_t i = 1; i <= stops; ++i) SetEntry(program, i, scale->entry(i - 1).value, scale->entry(i - 1));
  SetEntry(program, stops + 1, FLT_MAX, scale->entry(stops - 1));
  return true;
}

void BaseDataSurface::RenderPointValues(PointValuesTexture& values, int32_t firstRow) {
  LogDebugMessage("--->DataSurface::RenderPointValues");
  const int32_t width = GetWidth();
  const int32_t height = values.Height();
  // The values are read by pixel: their rows must lie within this surface.
  if (width <= 0 || height <= 0 || values.Width() != width || firstRow < 0 ||
      int64_t{firstRow} + height > GetHeight()) {
    return;
  }
  const auto program = GetShader(ShaderId::Compound);
  if (!program) return;
  program->use();
  const float* points = values.Data();
  // Each point takes two floats, value then opacity. For 4 x 4 points the index is (2 + 1 * 4) * 2
  // = 12.
  const size_t centre = (static_cast<size_t>(width / 2) + static_cast<size_t>(height - height / 2 - 1) * width) * 2;
  LogDebugMessage("--->DataSurface::RenderPointValues center point value: '%f' opaque: '%f'",
                  static_cast<double>(points[centre]), static_cast<double>(points[centre + 1]));
  const bool bound = values.Bind(GL_TEXTURE1);
  ZARVO_CHECK_GL(kBaseDataSurfaceSource);
  program->setUniform1i("dataTexture", 1);
  program->setUniform1i("dataWidth", width);
  program->setUniform1i("dataFirstRow", firstRow);
  program->setUniform1i("dataRows", height);
  program->setUniform1i("OverrideColorsCount", 0);
  ZARVO_CHECK_GL(kBaseDataSurfaceSource);
  // When the bind or the colour map fails, only the quad is skipped; the texture state is still
  // reset below.
  if (bound && SetColorMap(*program)) {
    // Only the rows of the values are shaded.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, firstRow, width, height);
    DrawQuad(false, slideShow_ ? 0.5f : 1.0f);
    glDisable(GL_SCISSOR_TEST);
    ZARVO_CHECK_GL(kBaseDataSurfaceSource);
  }
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
  ZARVO_CHECK_GL(kBaseDataSurfaceSource);
  LogDebugMessage("<---DataSurface::RenderPointValues");
}

}  // namespace zarvo::render
