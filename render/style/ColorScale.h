#ifndef ZARVO_RENDER_COLOR_SCALE_H
#define ZARVO_RENDER_COLOR_SCALE_H

#include <vector>

#include "render/interfaces/IColorScale.h"

namespace zarvo::render {

// Keeps stops exactly in the order they were added: no sorting, no merging.
class ColorScale final : public IColorScale {
 public:
  void addEntry(const ColorScaleEntry& entry) override;
  void clear() override;
  int32_t count() const override;
  const ColorScaleEntry& entry(int32_t index) const override;

 private:
  std::vector<ColorScaleEntry> entries_;
};

}  // namespace zarvo::render

#endif
