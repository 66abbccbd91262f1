#ifndef ZARVO_RENDER_ISOLINE_DRAWING_H
#define ZARVO_RENDER_ISOLINE_DRAWING_H

#include <map>
#include <memory>
#include <string>

#include "render/drawing/IsolinePolyline.h"
#include "render/interfaces/IMeasureEntry.h"
#include "render/interfaces/IStyle.h"
#include "render/interfaces/ISurface.h"

namespace zarvo::parse {
class IIsolinesContainer;
}  // namespace zarvo::parse

namespace zarvo::render {

class PolylineRenderer;
class TextRenderer;

// One label text's cell in the label atlas, in atlas pixels.
struct LabelCell {
  int32_t x = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The view an isoline drawing lays its lines out in.
struct IsolineView {
  int32_t width = 0;
  int32_t height = 0;
  int32_t radius = 0;
  double centerLatitude = 0.0;
  double centerLongitude = 0.0;
};

// Draws the isolines of one container onto a target: every line as thin
// segments in the style's isoline colour, then a framed label at each
// position the lines chose. Each level's text is rendered once into an
// off-screen atlas and blitted to all of its positions.
class IsolineDrawing {
 public:
  IsolineDrawing(std::shared_ptr<ISurface> target, IsolineView view, std::shared_ptr<IStyle> style,
                 PolylineRenderer& lines, std::shared_ptr<TextRenderer> text);

  // False when no line crosses the view: nothing was drawn.
  bool draw(const parse::IIsolinesContainer& container);

  // The value a label shows for a level, in the base unit of its quantity:
  // hectopascals for pressure (kind 1), the level itself otherwise.
  static double labelValue(int32_t kind, float level);
  // Cells side by side from the left in ascending order of level.
  static std::map<float, LabelCell> layoutCells(const LabelRegister& labels, int32_t kind,
                                                const IMeasureEntry& measure, TextRenderer& text);

  const LabelRegister& labels() const { return labels_; }

 private:
  bool drawLines(const parse::IIsolinesContainer& container);
  void drawLabels(int32_t kind, const IMeasureEntry& measure);
  void blitLabels(const std::map<float, LabelCell>& cells, uint32_t atlasFrameBuffer);

  std::shared_ptr<ISurface> target_;
  IsolineView view_;
  std::shared_ptr<IStyle> style_;
  PolylineRenderer& lines_;
  std::shared_ptr<TextRenderer> text_;
  LabelRegister labels_;
};

}  // namespace zarvo::render

#endif
