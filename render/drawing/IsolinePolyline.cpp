#include "render/drawing/IsolinePolyline.h"

#include <cmath>
#include <cstdlib>

#include "parse/isoline/IIsolines.h"

namespace zarvo::render {
namespace {

// Screen positions of points outside the view can be far away: keep the differences in 64 bits.
float Distance(int64_t dx, int64_t dy) {
  return std::sqrt(static_cast<float>(dx) * static_cast<float>(dx) + static_cast<float>(dy) * static_cast<float>(dy));
}

}  // namespace

IsolinePolyline::IsolinePolyline(std::shared_ptr<IConvertCoordinate> converter, std::shared_ptr<parse::IIsoline> isoline,
                                 int32_t width, int32_t height, int64_t worldWidth)
    : isoline_(std::move(isoline)),
      converter_(std::move(converter)),
      width_(width),
      height_(height),
      worldWidth_(worldWidth) {}

void IsolinePolyline::addSegment(int64_t x1, int32_t y1, int64_t x2, int32_t y2) {
  points_.insert(points_.end(), {DeviceX(static_cast<float>(x1), width_), DeviceY(static_cast<float>(y1), height_),
                                 DeviceX(static_cast<float>(x2), width_), DeviceY(static_cast<float>(y2), height_)});
}

void IsolinePolyline::addWorldCopies(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const bool above = y1 < 0 && y2 < 0;
  const bool below = y1 >= height_ && y2 >= height_;
  if (above || below) {
    return;
  }
  // The converter wrapped each end on its own: take the second end to the
  // copy of the world nearest the first, so that the segment runs its own
  // short way, then draw it in every copy of the world that reaches the view.
  int64_t to = x2;
  const int64_t span = to - x1;
  if (2 * std::abs(span) > worldWidth_) {
    to -= (span + (span > 0 ? worldWidth_ / 2 : -worldWidth_ / 2)) / worldWidth_ * worldWidth_;
  }
  const int64_t left = std::min<int64_t>(x1, to);
  const int64_t right = std::max<int64_t>(x1, to);
  // The first shift that brings the right end into the view, then every
  // further world until the left end has left it.
  int64_t shift = right >= 0 ? -(right / worldWidth_) * worldWidth_ : (-right + worldWidth_ - 1) / worldWidth_ * worldWidth_;
  for (; left + shift < width_; shift += worldWidth_) {
    if (right + shift >= 0) {
      addSegment(x1 + shift, y1, to + shift, y2);
    }
  }
}

bool IsolinePolyline::insideMargins(int32_t x, int32_t y) const {
  return x > kLabelMargin && x < width_ - kLabelMargin && y > kLabelMargin && y < height_ - kLabelMargin;
}

bool IsolinePolyline::conflictsWithRegister(float level, int32_t x, int32_t y) const {
  for (const auto& [otherLevel, positions] : *labels_) {
    for (const LabelPosition& position : positions) {
      const auto dx = static_cast<int32_t>(position.column - static_cast<float>(x));
      const auto dy = static_cast<int32_t>(position.row - static_cast<float>(y));
      const bool conflict = otherLevel == level ? Distance(dx, dy) < kLabelSpacing
                                                : std::abs(dx) < kLabelMargin && std::abs(dy) < kLabelMargin;
      if (conflict) {
        return true;
      }
    }
  }
  return false;
}

void IsolinePolyline::build() {
  points_.clear();
  if (!isoline_ || !converter_) {
    return;
  }
  const std::vector<parse::IsolinePoint> points = isoline_->Points();
  const float level = isoline_->Level();
  bool ready = labels_ != nullptr;
  int32_t lastX = -1;
  int32_t lastY = -1;
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    const bool firstInView = converter_->Geo2Screen(points[i].latitude, points[i].longitude, x1, y1);
    const bool secondInView = converter_->Geo2Screen(points[i + 1].latitude, points[i + 1].longitude, x2, y2);
    if (worldWidth_ > 0) {
      addWorldCopies(x1, y1, x2, y2);
    } else if (firstInView && secondInView) {
      addSegment(x1, y1, x2, y2);
    }
    if (labels_ == nullptr || !firstInView) {
      continue;
    }
    if (!ready) {
      ready = Distance(int64_t{x2} - lastX, int64_t{y2} - lastY) > kLabelSpacing;
    } else if (insideMargins(x2, y2) && !conflictsWithRegister(level, x2, y2)) {
      (*labels_)[level].push_back(LabelPosition{static_cast<float>(y2), static_cast<float>(x2)});
      ready = false;
      lastX = x2;
      lastY = y2;
    }
  }
}

}  // namespace zarvo::render
