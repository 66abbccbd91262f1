/*
 * Builds styles, either bare or filled with the colour scale and unit that suit a meteo id. The
 * unit comes from a table keyed by the meteo type taken from the id, with one id handled ahead of
 * the table.
 */
#include "render/style/StyleFactory.h"

#include "render/style/Style.h"
#include "render/interfaces/IMeasureEntry.h"
#include "render/interfaces/MeteoId.h"

namespace zarvo::render {

StyleFactory::StyleFactory(std::shared_ptr<IColorScaleFactory> colorScaleFactory)
    : colorScaleFactory_(std::move(colorScaleFactory)),
      defaultUnitByMeteoType_{{meteo_type::kTemperature, unit::kCelsius},
                              {meteo_type::kMoisture, unit::kMillimetres},
                              {meteo_type::kMomentum, unit::kKnots},
                              {meteo_type::kMass, unit::kHectopascal},
                              {meteo_type::kCloud, unit::kNone},
                              {meteo_type::kWaves, unit::kMetres},
                              {meteo_type::kCurrents, unit::kMetresPerSecond},
                              {meteo_type::kIce, unit::kMetres}} {}

std::shared_ptr<IStyle> StyleFactory::create() { return std::make_shared<Style>(); }

std::shared_ptr<IStyle> StyleFactory::createDefault(uint64_t meteoId) {
  auto style = std::make_shared<Style>();
  // Without a scale factory the default style keeps a null scale, but its view style and unit are
  // still set.
  if (colorScaleFactory_) {
    style->setColorScale(colorScaleFactory_->createDefault(meteoId));
  }
  style->setViewStyle(view_style::kColorField);
  style->setMeteoUnit(static_cast<int32_t>(defaultMeteoUnit(meteoId)));
  return style;
}

uint32_t StyleFactory::defaultMeteoUnit(uint64_t meteoId) const {
  // Tested before the table, because a lookup by type alone would give this id the unit of its
  // whole type.
  if (meteoId == kPrecipitationRateId) {
    return unit::kMillimetresPerHour;
  }
  const auto found = defaultUnitByMeteoType_.find(MeteoTypeOf(meteoId));
  return found != defaultUnitByMeteoType_.end() ? static_cast<uint32_t>(found->second) : unit::kNone;
}

}  // namespace zarvo::render
