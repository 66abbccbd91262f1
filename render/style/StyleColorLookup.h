#ifndef ZARVO_RENDER_STYLE_COLOR_LOOKUP_H
#define ZARVO_RENDER_STYLE_COLOR_LOOKUP_H

#include <cstdint>

#include "render/interfaces/IColorScale.h"
#include "render/interfaces/IMeasureEntry.h"
#include "render/interfaces/IStyle.h"

namespace zarvo::render {

// The stop whose colour a base-unit value takes: stepped, the lower stop of
// the interval; below the second stop the first, above the last (or not a
// number) the last. The scale must hold at least one stop.
int32_t SteppedStopIndex(const IColorScale& scale, double value);

// The colour (as the C interface packs it) of a value given in the style's
// meteo unit; 0 for an unknown unit or a style without stops.
int32_t StyleValueColor(const IStyle& style, IMeasureEntryFactory& measures, double value);

}  // namespace zarvo::render

#endif
