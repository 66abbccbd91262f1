#include "render/Source/Internal/Implementation/GribDrawingChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "parse/message/IGribMessage.h"

namespace zarvo::render {
namespace {

// Each grid point becomes two 32-bit floats of a texture and a set of bicubic
// coefficients; keep every byte count well inside 32 bits.
constexpr int64_t kMaxGridPoints = int64_t{1} << 26;
// More levels than any chart can show; a step this fine would only stall the caller.
constexpr double kMaxIsolineLevels = 10000.0;

}  // namespace

bool IsDrawableGrid(const IGribMessage& message) {
  const int64_t columns = message.Ni();
  const int64_t rows = message.Nj();
  if (columns < 2 || rows < 2 || message.LonStep() <= 0 || message.LatStep() <= 0) {
    return false;
  }
  return columns * rows <= kMaxGridPoints && message.Values() != nullptr;
}

bool HaveSameGrid(const IGribMessage& first, const IGribMessage& second) {
  const GribRegion a = first.Region();
  const GribRegion b = second.Region();
  return first.Ni() == second.Ni() && first.Nj() == second.Nj() && first.LonStep() == second.LonStep() &&
         first.LatStep() == second.LatStep() && a.north == b.north && a.south == b.south && a.west == b.west &&
         a.east == b.east;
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
