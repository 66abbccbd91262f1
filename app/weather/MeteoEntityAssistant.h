#pragma once

#include "base/IMeteoEntityAssistant.h"

namespace skelvane {

// Meteo ids named in the tables of the assistant.
namespace meteo_ids {
inline constexpr uint64_t kWindU = 0x20267000aULL;
inline constexpr uint64_t kWindV = 0x20367000aULL;
inline constexpr uint64_t kTotalPrecipitation = 0x108010000ULL;
inline constexpr uint64_t kPressureMsl = 0x301650000ULL;
inline constexpr uint64_t kTemperature2m = 0x670002ULL;
inline constexpr uint64_t kSst = 0x10000ULL;
inline constexpr uint64_t kPrecipitationRate = 0x107010000ULL;
inline constexpr uint64_t kRelativeHumidity = 0x101670002ULL;
inline constexpr uint64_t kDewPoint = 0x6670002ULL;
inline constexpr uint64_t kSalinity = 0xa0403a00005ULL;
inline constexpr uint64_t kGroundPressure = 0x300010000ULL;
inline constexpr uint64_t kIceCoverage = 0xa0200010000ULL;
inline constexpr uint64_t kTotalCloudCover = 0x6010a0000ULL;
inline constexpr uint64_t kVisibility = 0x130066000aULL;
inline constexpr uint64_t kBuoy = 0x7777777777777777ULL;
inline constexpr uint64_t kNone = ~0ULL;
// Sea-surface temperature as oceanographic products code it.
inline constexpr uint64_t kOceanSst = 0xa0300010000ULL;
// Total cloud cover of the entire atmosphere as one layer, as NCEP codes it.
inline constexpr uint64_t kTotalCloudCoverLayer = 0x601c80000ULL;

// The field that shows an entity when the file holds the entity's own field:
// a file of many fields may list others of the same type first (humidity
// before precipitation, surface pressure before sea-level pressure), and a
// field at the surface is a sea temperature only when it is a temperature.
// Pressure is mean sea-level pressure first, then the surface pressure or any
// other pressure, in the order the reader draws isobars from.
// kNone when the file holds none of them.
uint64_t exactMeteoId(GribFileHandle file, int entity);
// The field whose colours show a single-field entity (for Combo its
// precipitation, an amount: no other moisture field), the same that is read
// under the pointer. kNone when the file has none.
uint64_t fieldMeteoId(GribFileHandle file, int entity);
}  // namespace meteo_ids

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
