/*
 * Draws isolines first and their labels second, because building the lines is what chooses the
 * label positions. Each polyline adds its positions to the shared register labels_. layoutCells()
 * then gives every level in it a cell, drawLabels() renders the texts into an atlas, and
 * blitLabels() copies the cells to the target and frames them. A missing unit, a missing text
 * renderer or labels hidden by the style end the work after the lines.
 */
#include "render/drawing/IsolineDrawing.h"

#include <GL/glew.h>

#include <algorithm>

#include "common/LogDebugMessage.h"
#include "parse/isoline/IIsolines.h"
#include "render/gl/GlErrorCheck.h"
#include "render/gl/TextureFrameBuffer.h"
#include "render/style/MeasureEntryFactory.h"
#include "render/projection/MercatorConvertCoordinate.h"
#include "render/surfaces/CompoundSurface.h"
#include "render/drawing/FramePolyline.h"
#include "render/drawing/PolylineRenderer.h"
#include "render/drawing/TextRenderer.h"

namespace zarvo::render {
namespace {

constexpr const char* kIsolineDrawingSource = "Source/Internal/Implementation/Surfaces/IsolineDrawing";
// Used both for measuring and for drawing, so that the cells fit their texts.
constexpr float kLabelScale = 0.25f;
constexpr int32_t kPressureKind = 1;

float Channel(uint8_t value) { return static_cast<float>(value) / 255.0f; }

}  // namespace

// The line renderer is held by reference and must outlive this object.
IsolineDrawing::IsolineDrawing(std::shared_ptr<ISurface> target, IsolineView view, std::shared_ptr<IStyle> style,
                               PolylineRenderer& lines, std::shared_ptr<TextRenderer> text)
    : target_(std::move(target)), view_(view), style_(std::move(style)), lines_(lines), text_(std::move(text)) {}

double IsolineDrawing::labelValue(int32_t kind, float level) {
  // A pressure level of 101300 is shown as 1013.
  return kind == kPressureKind ? static_cast<double>(level / 100.0f) : static_cast<double>(level);
}

std::map<float, LabelCell> IsolineDrawing::layoutCells(const LabelRegister& labels, int32_t kind,
                                                       const IMeasureEntry& measure, TextRenderer& text) {
  std::map<float, LabelCell> cells;
  int32_t x = 0;
  for (const auto& entry : labels) {
    int32_t width = 0;
    int32_t height = 0;
    text.measure(measure.format(labelValue(kind, entry.first)), kLabelScale, &width, &height);
    // Leaves a margin around the text: one measured as 40 x 12 gets a 43 x 24 cell, and the next
    // cell starts 43 pixels further right.
    const LabelCell cell{x, width + 3, 2 * height};
    cells[entry.first] = cell;
    x += cell.width;
  }
  return cells;
}

bool IsolineDrawing::draw(const parse::IIsolinesContainer& container) {
  glBindFramebuffer(GL_FRAMEBUFFER, target_->GetFrameBuffer());
  glViewport(0, 0, view_.width, view_.height);
  LogDebugMessage("Start render polyline");
  const bool drawn = drawLines(container);
  auto measure = MeasureEntryFactory().create(static_cast<uint32_t>(style_->meteoUnit()), style_->baseMeteoUnit());
  // Without a unit there is no label text, and without a font nothing to draw it with.
  if (style_->isolineLabelVisibility() == 0 || !measure || !text_) {
    // This path does not bind framebuffer 0, as blitLabels() does at its end.
    return drawn;
  }
  drawLabels(container.Kind(), *measure);
  return drawn;
}

bool IsolineDrawing::drawLines(const parse::IIsolinesContainer& container) {
  auto converter = std::make_shared<MercatorConvertCoordinate>(view_.width, view_.height, view_.radius,
                                                               view_.centerLatitude, view_.centerLongitude);
  const std::vector<std::shared_ptr<parse::IIsoline>> isolines = container.Isolines();
  bool drawn = false;
  for (const auto& isoline : isolines) {
    // The world width is computed in 64 bits, since four times a large radius does not fit in
    // int32. A radius of 256 gives 1024 pixels.
    auto polyline =
        std::make_shared<IsolinePolyline>(converter, isoline, view_.width, view_.height, 4 * int64_t{view_.radius});
    // Must precede build(), which chooses labels only when it has a register. Sharing one register
    // lets later isolines keep clear of labels placed by earlier ones.
    polyline->setLabelRegister(&labels_);
    polyline->build();
    lines_.setColor(style_->isolineColor());
    lines_.setPolyline(polyline);
    lines_.draw(PolylineRenderer::kSegments, 1.0f);
    drawn = drawn || !polyline->points().empty();
  }
  return drawn;
}

void IsolineDrawing::drawLabels(int32_t kind, const IMeasureEntry& measure) {
  LogDebugMessage("Calc labels altas size");
  const std::map<float, LabelCell> cells = layoutCells(labels_, kind, measure, *text_);
  // No label position in the view: an empty atlas would only be an incomplete framebuffer.
  if (cells.empty()) {
    return;
  }
  int32_t atlasWidth = 0;
  int32_t atlasHeight = 0;
  // The cells lie in one row, so widths add up and the tallest sets the height: 43 x 24 and 50 x
  // 24 need 93 x 24.
  for (const auto& entry : cells) {
    atlasWidth += entry.second.width;
    atlasHeight = std::max(atlasHeight, entry.second.height);
  }
  LogDebugMessage("Allocate labels atlas resources");
  TextureFrameBuffer atlas(atlasWidth, atlasHeight, kIsolineDrawingSource);
  glBindFramebuffer(GL_FRAMEBUFFER, atlas.frameBuffer());
  // The viewport now fits the atlas; blitLabels() sets it back to the view before it draws frames.
  glViewport(0, 0, atlasWidth, atlasHeight);
  const Color background = style_->isolineLabelBackgroundColor();
  // The clear colour becomes the label background, as whole cells are copied later.
  glClearColor(Channel(background.red), Channel(background.green), Channel(background.blue), Channel(background.alpha));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  LogDebugMessage("Render labels atlas");
  const Color textColor = style_->isolineLabelTextColor();
  for (const auto& [level, cell] : cells) {
    TextItem item;
    item.text = measure.format(labelValue(kind, level));
    item.x = static_cast<float>(cell.x + 2);
    // A quarter of the cell height is half the measured text height: 6 for a 24-pixel cell.
    item.y = static_cast<float>(cell.height / 4);
    item.scale = kLabelScale;
    item.red = Channel(textColor.red);
    item.green = Channel(textColor.green);
    item.blue = Channel(textColor.blue);
    // Bound for each text, so the loop does not rely on what the previous text draw left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, atlas.frameBuffer());
    text_->draw(item);
    LogDebugMessage("Render labels atlas w: %d h: %d", cell.width, cell.height);
  }
  CompoundSurface::FlushOpenGL();
  LogDebugMessage("Render isoline label");
  blitLabels(cells, atlas.frameBuffer());
}

void IsolineDrawing::blitLabels(const std::map<float, LabelCell>& cells, uint32_t atlasFrameBuffer) {
  // One frame serves all labels: the renderer keeps the same object, and setRect() moves it before
  // each draw.
  auto frame = std::make_shared<FramePolyline>(view_.width, view_.height, 0, 0, 0, 0);
  lines_.setColor(style_->isolineLabelFrameColor());
  lines_.setPolyline(frame);
  const auto height = static_cast<float>(view_.height);
  for (const auto& [level, positions] : labels_) {
    const auto found = cells.find(level);
    if (found == cells.end()) {
      continue;
    }
    const LabelCell& cell = found->second;
    // Halved as integers, so a width of 43 gives 21 and the copy covers 42 columns, scaled by
    // GL_LINEAR. Heights are even and halve exactly.
    const auto halfWidth = static_cast<float>(cell.width / 2);
    const auto halfHeight = static_cast<float>(cell.height / 2);
    for (const LabelPosition& position : positions) {
      // Has to be repeated for each label, because binding GL_FRAMEBUFFER below replaces both the
      // read and the draw binding.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, atlasFrameBuffer);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_->GetFrameBuffer());
      // Label rows count from the top and blit rows from the bottom. In a view 600 high, row 100
      // with half height 12 lands on 488 to 512.
      glBlitFramebuffer(cell.x, 0, cell.x + cell.width, cell.height,
                        static_cast<GLint>(position.column - halfWidth),
                        static_cast<GLint>(height - (position.row + halfHeight)),
                        static_cast<GLint>(position.column + halfWidth),
                        static_cast<GLint>(height - (position.row - halfHeight)), GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, target_->GetFrameBuffer());
      glViewport(0, 0, view_.width, view_.height);
      // No flip here, since the frame takes its top-left corner with y downwards.
      frame->setRect(static_cast<int32_t>(position.column - halfWidth), static_cast<int32_t>(position.row - halfHeight),
                     cell.width, cell.height);
      lines_.draw(PolylineRenderer::kStrip, 1.0f);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ZARVO_CHECK_GL(kIsolineDrawingSource);
}

}  // namespace zarvo::render
