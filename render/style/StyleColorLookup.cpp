/*
 * Turns a value in the style's unit into a packed colour; the value is converted to the base unit
 * first, because the scale's stops are compared in that unit.
 */
#include "render/style/StyleColorLookup.h"

#include "render/interfaces/Color.h"

namespace zarvo::render {

int32_t SteppedStopIndex(const IColorScale& scale, double value) {
  const int32_t count = scale.count();
  if (count == 1 || value < static_cast<double>(scale.entry(1).value)) {
    return 0;
  }
  // Relies on stops in ascending order. With stops 0, 10 and 20, the value 15 gives 1, while 25
  // matches no interval and gives 2.
  for (int32_t i = 1; i < count - 1; ++i) {
    if (static_cast<double>(scale.entry(i).value) <= value && value <= static_cast<double>(scale.entry(i + 1).value)) {
      return i;
    }
  }
  return count - 1;
}

int32_t StyleValueColor(const IStyle& style, IMeasureEntryFactory& measures, double value) {
  auto entry = measures.create(static_cast<uint32_t>(style.meteoUnit()), 0);
  if (!entry) {
    return 0;
  }
  const double base = entry->toBase(value);
  auto scale = style.colorScale();
  if (!scale || scale->count() == 0) {
    return 0;
  }
  const ColorScaleEntry& stop = scale->entry(SteppedStopIndex(*scale, base));
  return ColorToInt(Color{stop.red, stop.green, stop.blue, stop.alpha});
}

}  // namespace zarvo::render
