#ifndef ZARVO_RENDER_ISTYLE_H
#define ZARVO_RENDER_ISTYLE_H

#include <cstdint>
#include <memory>

#include "IColorScale.h"
#include "Color.h"

namespace zarvo::render {

// How a field is drawn.
namespace view_style {
constexpr int32_t kColorField = 1;
constexpr int32_t kWindBarbs = 2;
constexpr int32_t kDirectionArrows = 3;
}  // namespace view_style

class IStyle {
 public:
  virtual ~IStyle() = default;
  virtual void setColorScale(std::shared_ptr<IColorScale> scale) = 0;
  virtual std::shared_ptr<IColorScale> colorScale() const = 0;
  virtual void setViewStyle(int32_t viewStyle) = 0;
  virtual int32_t viewStyle() const = 0;
  virtual void setSymbolColor(Color color) = 0;
  virtual Color symbolColor() const = 0;
  virtual void setIsolineColor(Color color) = 0;
  virtual Color isolineColor() const = 0;
  virtual void setIsolineLabelBackgroundColor(Color color) = 0;
  virtual Color isolineLabelBackgroundColor() const = 0;
  virtual void setIsolineLabelFrameColor(Color color) = 0;
  virtual Color isolineLabelFrameColor() const = 0;
  virtual void setIsolineLabelTextColor(Color color) = 0;
  virtual Color isolineLabelTextColor() const = 0;
  virtual void setIsolineLabelVisibility(int32_t visible) = 0;
  virtual int32_t isolineLabelVisibility() const = 0;
  virtual void setMeteoUnit(int32_t unit) = 0;
  virtual int32_t meteoUnit() const = 0;
  virtual void setBaseMeteoUnit(int32_t unit) = 0;
  virtual int32_t baseMeteoUnit() const = 0;
  // What the field's quantity can be, in its own units: a colour field holds
  // its interpolated values within them.
  virtual void setValueBounds(double lowest, double highest) = 0;
  virtual double lowestValue() const = 0;
  virtual double highestValue() const = 0;
};

class IStyleFactory {
 public:
  virtual ~IStyleFactory() = default;
  virtual std::shared_ptr<IStyle> create() = 0;
  // A style with the field's built-in colour scale (possibly empty) and default unit.
  virtual std::shared_ptr<IStyle> createDefault(uint64_t meteoId) = 0;
  virtual uint32_t defaultMeteoUnit(uint64_t meteoId) const = 0;
};

}  // namespace zarvo::render

#endif
