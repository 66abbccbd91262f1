#ifndef ZARVO_RENDER_ICOLOR_SCALE_H
#define ZARVO_RENDER_ICOLOR_SCALE_H

#include <cstdint>
#include <memory>

namespace zarvo::render {

// One stop of a colour scale: a field value and the colour that begins there.
struct ColorScaleEntry {
  float value = 0.0f;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 0;
};

// Stops in the order they were added; consumers expect ascending values.
class IColorScale {
 public:
  virtual ~IColorScale() = default;
  virtual void addEntry(const ColorScaleEntry& entry) = 0;
  virtual void clear() = 0;
  virtual int32_t count() const = 0;
  // No range check: callers keep 0 <= index < count().
  virtual const ColorScaleEntry& entry(int32_t index) const = 0;
};

class IColorScaleFactory {
 public:
  virtual ~IColorScaleFactory() = default;
  virtual std::shared_ptr<IColorScale> create() = 0;
  // The shared built-in scale for the field, or empty when none applies.
  virtual std::shared_ptr<IColorScale> createDefault(uint64_t meteoId) = 0;
};

}  // namespace zarvo::render

#endif
