#ifndef ZARVO_RENDER_GRIB_DRAWING_CHECKS_H
#define ZARVO_RENDER_GRIB_DRAWING_CHECKS_H

#include <cstdint>

namespace zarvo::parse {
class IGribMessage;
}  // namespace zarvo::parse

namespace zarvo::render {

// A grid the colour field and the glyphs can be drawn from: at least 2 x 2
// points, positive steps, values present, and a point count that fits the
// engine's 32-bit sizes and byte counts.
bool IsDrawableGrid(const parse::IGribMessage& message);

// The two grids of a vector field must share their layout.
bool HaveSameGrid(const parse::IGribMessage& first, const parse::IGribMessage& second);

// An isoline step that reaches the next level from every level of the kind's
// range (lowest to highest), with a bounded number of levels.
bool IsUsableIsolineStep(double step, float lowestLevel, float highestLevel);

}  // namespace zarvo::render

#endif
