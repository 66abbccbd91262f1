#ifndef ZARVO_RENDER_ISOLINE_POLYLINE_H
#define ZARVO_RENDER_ISOLINE_POLYLINE_H

#include <map>
#include <memory>
#include <vector>

#include "render/drawing/BasePolyline.h"
#include "render/interfaces/IConvertCoordinate.h"

namespace zarvo::parse {
class IIsoline;
}  // namespace zarvo::parse

namespace zarvo::render {

// Where one isoline label goes: pixels from the top-left corner of the view.
struct LabelPosition {
  float row = 0.0f;
  float column = 0.0f;
};

// Label positions per isoline level, shared by all isolines of one drawing.
using LabelRegister = std::map<float, std::vector<LabelPosition>>;

// The segments of one isoline that lie in the view, in device coordinates,
// and, with a label register, the label positions chosen along the way:
// labels of one level at least 250 pixels apart, away from other levels'
// labels and 50 pixels inside the view's edges.
// A view wider than the world shows it more than once, and the converter
// puts each point into the view on its own: the two ends of a segment that
// crosses where one copy of the world meets the next land a world apart.
// With the world's width known, each segment is drawn as it runs (never
// across the whole view) in every copy of the world the view shows, also
// where the converter put neither end.
class IsolinePolyline : public BasePolyline {
 public:
  static constexpr float kLabelSpacing = 250.0f;
  static constexpr int32_t kLabelMargin = 50;

  // worldWidth: the pixels of 360 degrees of longitude (4 x the radius); 0
  // when the view never repeats the world.
  IsolinePolyline(std::shared_ptr<IConvertCoordinate> converter, std::shared_ptr<parse::IIsoline> isoline, int32_t width,
                  int32_t height, int64_t worldWidth = 0);
  void setLabelRegister(LabelRegister* labels) { labels_ = labels; }
  void build() override;

 private:
  bool insideMargins(int32_t x, int32_t y) const;
  bool conflictsWithRegister(float level, int32_t x, int32_t y) const;
  void addSegment(int64_t x1, int32_t y1, int64_t x2, int32_t y2);
  // The segment between two converted ends as it runs on the map, in each
  // copy of the world that the view shows.
  void addWorldCopies(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  std::shared_ptr<parse::IIsoline> isoline_;
  std::shared_ptr<IConvertCoordinate> converter_;
  int32_t width_;
  int32_t height_;
  int64_t worldWidth_;
  LabelRegister* labels_ = nullptr;
};

}  // namespace zarvo::render

#endif
