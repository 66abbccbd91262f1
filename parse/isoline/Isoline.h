/*
 * Collects the line segments of one contour level as a flat list of points for readers of
 * IIsoline.
 */
#ifndef ZARVO_PARSE_ISOLINE_ISOLINE_H
#define ZARVO_PARSE_ISOLINE_ISOLINE_H

#include "parse/isoline/IIsolines.h"

namespace zarvo::parse {

// The segments of one level, two points per segment.
class Isoline : public IIsoline {
 public:
  explicit Isoline(float level) : level_(level) {}
  const std::vector<IsolinePoint>& Points() const override { return points_; }
  float Level() const override { return level_; }
  // Both ends are appended together, which keeps the point count even, as readers of pairs need.
  void AddSegment(const IsolinePoint& from, const IsolinePoint& to) {
    points_.push_back(from);
    points_.push_back(to);
  }

 private:
  std::vector<IsolinePoint> points_;
  float level_;
};

}  // namespace zarvo::parse

#endif
