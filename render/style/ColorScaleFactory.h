#ifndef ZARVO_RENDER_COLOR_SCALE_FACTORY_H
#define ZARVO_RENDER_COLOR_SCALE_FACTORY_H

#include <map>
#include <memory>

#include "render/interfaces/IColorScale.h"

namespace zarvo::render {

// Makes empty scales and owns the fourteen built-in ones. The built-in scales
// are filled in the constructor and never change afterwards, so they may be
// read from any thread.
class ColorScaleFactory final : public IColorScaleFactory {
 public:
  ColorScaleFactory();

  std::shared_ptr<IColorScale> create() override;
  std::shared_ptr<IColorScale> createDefault(uint64_t meteoId) override;

 private:
  std::shared_ptr<IColorScale> scaleForMaskedId(uint64_t maskedId) const;

  std::map<int32_t, std::shared_ptr<IColorScale>> scalesByMeteoType_;
  std::shared_ptr<IColorScale> currentComponent_;
  std::shared_ptr<IColorScale> precipitationRate_;
  std::shared_ptr<IColorScale> seaSurfaceTemperature_;
  std::shared_ptr<IColorScale> iceCover_;
  std::shared_ptr<IColorScale> relativeHumidity_;
  std::shared_ptr<IColorScale> cloudCover_;
  std::shared_ptr<IColorScale> visibility_;
  std::shared_ptr<IColorScale> salinity_;
};

}  // namespace zarvo::render

#endif
