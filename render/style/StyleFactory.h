/*
 * Hands out styles and default units, using a shared scale factory and a table held for the
 * factory's lifetime.
 */
#ifndef ZARVO_RENDER_STYLE_FACTORY_H
#define ZARVO_RENDER_STYLE_FACTORY_H

#include <map>
#include <memory>

#include "render/interfaces/IStyle.h"

namespace zarvo::render {

class StyleFactory final : public IStyleFactory {
 public:
  // Default styles take their colour scale from the given factory.
  explicit StyleFactory(std::shared_ptr<IColorScaleFactory> colorScaleFactory);

  std::shared_ptr<IStyle> create() override;
  // Each call returns a new object, so setting a field on one default style leaves the others
  // alone.
  std::shared_ptr<IStyle> createDefault(uint64_t meteoId) override;
  uint32_t defaultMeteoUnit(uint64_t meteoId) const override;

 private:
  std::shared_ptr<IColorScaleFactory> colorScaleFactory_;
  std::map<int32_t, int32_t> defaultUnitByMeteoType_;
};

}  // namespace zarvo::render

#endif
