/*
 * Keeps the colours, units, label switch and value range of one drawing request behind the IStyle
 * interface. Setters store what they are given without checking it and getters return it
 * unchanged, so keeping the fields consistent with one another is the caller's task. A fresh
 * object already has a value for each setting except the colour scale, which stays null until
 * setColorScale is called.
 */
#ifndef ZARVO_RENDER_STYLE_H
#define ZARVO_RENDER_STYLE_H

#include <limits>

#include "render/interfaces/IStyle.h"

namespace zarvo::render {

// The drawing settings that travel with one request to draw a field.
class Style final : public IStyle {
 public:
  // The scale is shared, not copied: a change made to it through another pointer shows up in this
  // style too. Null is a legal state, so readers have to test colorScale() before using it.
  void setColorScale(std::shared_ptr<IColorScale> scale) override { colorScale_ = std::move(scale); }
  std::shared_ptr<IColorScale> colorScale() const override { return colorScale_; }
  void setViewStyle(int32_t viewStyle) override { viewStyle_ = viewStyle; }
  int32_t viewStyle() const override { return viewStyle_; }
  void setSymbolColor(Color color) override { symbolColor_ = color; }
  Color symbolColor() const override { return symbolColor_; }
  void setIsolineColor(Color color) override { isolineColor_ = color; }
  Color isolineColor() const override { return isolineColor_; }
  void setIsolineLabelBackgroundColor(Color color) override { isolineLabelBackgroundColor_ = color; }
  Color isolineLabelBackgroundColor() const override { return isolineLabelBackgroundColor_; }
  void setIsolineLabelFrameColor(Color color) override { isolineLabelFrameColor_ = color; }
  Color isolineLabelFrameColor() const override { return isolineLabelFrameColor_; }
  void setIsolineLabelTextColor(Color color) override { isolineLabelTextColor_ = color; }
  Color isolineLabelTextColor() const override { return isolineLabelTextColor_; }
  void setIsolineLabelVisibility(int32_t visible) override { isolineLabelVisibility_ = visible; }
  int32_t isolineLabelVisibility() const override { return isolineLabelVisibility_; }
  void setMeteoUnit(int32_t unit) override { meteoUnit_ = unit; }
  int32_t meteoUnit() const override { return meteoUnit_; }
  void setBaseMeteoUnit(int32_t unit) override { baseMeteoUnit_ = unit; }
  int32_t baseMeteoUnit() const override { return baseMeteoUnit_; }
  // Stores both ends as given, without ordering them: (5, 2) gives a lowestValue of 5 and a
  // highestValue of 2.
  void setValueBounds(double lowest, double highest) override {
    lowestValue_ = lowest;
    highestValue_ = highest;
  }
  double lowestValue() const override { return lowestValue_; }
  double highestValue() const override { return highestValue_; }

 private:
  std::shared_ptr<IColorScale> colorScale_;
  int32_t viewStyle_ = view_style::kColorField;
  Color symbolColor_{0, 0, 0, 255};
  Color isolineColor_{128, 192, 255, 255};
  Color isolineLabelBackgroundColor_{153, 217, 230, 255};
  Color isolineLabelTextColor_{0, 0, 0, 255};
  Color isolineLabelFrameColor_{0, 0, 0, 255};
  int32_t meteoUnit_ = 0;
  // Tells label entries in which fractional unit (70-72) base values come.
  int32_t baseMeteoUnit_ = 0;
  int32_t isolineLabelVisibility_ = 1;
  // Infinite ends mean no limit until setValueBounds is called, since every finite value lies
  // between them.
  double lowestValue_ = -std::numeric_limits<double>::infinity();
  double highestValue_ = std::numeric_limits<double>::infinity();
};

}  // namespace zarvo::render

#endif
