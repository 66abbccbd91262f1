#include "render/surfaces/GribDrawingChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "parse/GribLimits.h"
#include "parse/message/IGribMessage.h"

namespace zarvo::render {
namespace {

// Each grid point becomes two 32-bit floats of a texture and a set of bicubic
// coefficients; the reader's point cap keeps every byte count well inside 32
// bits, and the engine draws every grid the reader reads.
constexpr int64_t kMaxGridPoints = parse::kGribMaxDataPoints;
// More levels than any chart can show; a step this fine would only stall the caller.
constexpr double kMaxIsolineLevels = 10000.0;

}  // namespace

bool IsDrawableGrid(const parse::IGribMessage& message) {
  const parse::GribGeometry& geometry = message.Geometry();
  const int64_t columns = geometry.Columns();
  const int64_t rows = geometry.Rows();
  if (columns < 2 || rows < 2 || message.LonStep() <= 0 || message.LatStep() <= 0) {
    return false;
  }
  return columns * rows <= kMaxGridPoints && message.Values() != nullptr;
}

bool HaveSameGrid(const parse::IGribMessage& first, const parse::IGribMessage& second) {
  return first.Geometry() == second.Geometry() && first.Region().south == second.Region().south &&
         first.Region().east == second.Region().east;
}

bool IsUsableIsolineStep(double step, float lowestLevel, float highestLevel) {
  if (!std::isfinite(step) || step <= 0.0) {
    return false;
  }
  const float narrowed = static_cast<float>(step);
  // Levels advance in single precision: the step must still move the largest level.
  const float largest = std::max(std::fabs(lowestLevel), std::fabs(highestLevel));
  if (!(largest + narrowed > largest)) {
    return false;
  }
  return (static_cast<double>(highestLevel) - lowestLevel) / narrowed <= kMaxIsolineLevels;
}

}  // namespace zarvo::render
