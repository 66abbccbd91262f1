#pragma once

#include "base/IMeteoEntityAssistant.h"
#include "zarvoMeteoIds.h"

namespace skelvane {

// Meteo ids named by the program's tests and callers, from the reader's list.
namespace meteo_ids {
inline constexpr uint64_t kWindU = ZARVO_METEO_ID_WIND_U_10M;
inline constexpr uint64_t kWindV = ZARVO_METEO_ID_WIND_V_10M;
inline constexpr uint64_t kTotalPrecipitation = ZARVO_METEO_ID_TOTAL_PRECIPITATION;
inline constexpr uint64_t kPressureMsl = ZARVO_METEO_ID_PRESSURE_MSL;
inline constexpr uint64_t kTemperature2m = ZARVO_METEO_ID_TEMPERATURE_2M;
inline constexpr uint64_t kSst = ZARVO_METEO_ID_SURFACE_TEMPERATURE;
inline constexpr uint64_t kPrecipitationRate = ZARVO_METEO_ID_PRECIPITATION_RATE;
inline constexpr uint64_t kRelativeHumidity = ZARVO_METEO_ID_RELATIVE_HUMIDITY_2M;
inline constexpr uint64_t kDewPoint = ZARVO_METEO_ID_DEW_POINT_2M;
inline constexpr uint64_t kSalinity = ZARVO_METEO_ID_SALINITY;
inline constexpr uint64_t kGroundPressure = ZARVO_METEO_ID_PRESSURE_SURFACE;
inline constexpr uint64_t kIceCoverage = ZARVO_METEO_ID_ICE_COVER;
inline constexpr uint64_t kTotalCloudCover = ZARVO_METEO_ID_TOTAL_CLOUD_COVER;
inline constexpr uint64_t kVisibility = ZARVO_METEO_ID_VISIBILITY;
inline constexpr uint64_t kBuoy = ZARVO_METEO_ID_BUOY;
inline constexpr uint64_t kNone = ZARVO_NO_METEO_ID;
inline constexpr uint64_t kOceanSst = ZARVO_METEO_ID_OCEAN_SURFACE_TEMPERATURE;
inline constexpr uint64_t kTotalCloudCoverLayer = ZARVO_METEO_ID_TOTAL_CLOUD_COVER_LAYER;

// The field whose values show an entity in a file, the one its colours are
// drawn from and its readout reads (for Combo its precipitation, for a pair
// its first component): entityValueFields of the entity table. kNone when the
// file has none.
uint64_t fieldMeteoId(GribFileHandle file, int entity);
}  // namespace meteo_ids

// Answers from the entity table (MeteoEntityTable.h).
class MeteoEntityAssistant : public IMeteoEntityAssistant {
 public:
  std::vector<int> meteoEntitiesInFile(GribFileHandle file) const override;
  int meteoEntityOf(uint64_t meteoId) const override;
  QString meteoEntityName(int entity) const override;
  std::vector<uint64_t> meteoIdsInFile(GribFileHandle file, int entity) const override;
  std::vector<uint64_t> meteoIdsToRequest(int entity) const override;
};

class MeteoEntityAssistantFactory : public IMeteoEntityAssistantFactory {
 public:
  std::shared_ptr<IMeteoEntityAssistant> create() override;
};

}  // namespace skelvane
