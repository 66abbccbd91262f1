#include "weather/MeteoEntityAssistant.h"

#include "weather/WindMeteoIds.h"
#include "zarvoParse.h"

namespace skelvane {

using namespace meteo_ids;

namespace {

constexpr uint32_t kTypeMomentum = 2;
constexpr uint32_t kTypeMass = 3;
constexpr uint32_t kTypeWaves = 2560;
constexpr uint32_t kTypeCurrents = 2561;

const std::vector<uint64_t> kWaveRequest = {0xa000a010000ULL, 0xa0003010000ULL, 0xa000b010000ULL,
                                            0xa0004010000ULL, 0xa0005010000ULL, 0xa0006010000ULL,
                                            0xa0007f10000ULL, 0xa0008f10000ULL, 0xa0009f10000ULL};
const std::vector<uint64_t> kCurrentIds = {0xa0102a00000ULL, 0xa0103a00000ULL, 0xa0102a00005ULL, 0xa0103a00005ULL};

bool present(GribFileHandle file, uint64_t id) { return zarvoIsMeteoIdPresentInFile(file, id) > 0; }

std::vector<uint64_t> ifPresent(GribFileHandle file, uint64_t id) {
  return present(file, id) ? std::vector<uint64_t>{id} : std::vector<uint64_t>{};
}

std::vector<uint64_t> firstOfType(GribFileHandle file, uint32_t type) {
  uint64_t id = kNone;
  if (zarvoGetMeteoIdByType(file, type, &id) > 0 && id != kNone) return {id};
  return {};
}

std::vector<uint64_t> concat(std::initializer_list<std::vector<uint64_t>> parts) {
  std::vector<uint64_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

uint64_t ifPresentId(GribFileHandle file, uint64_t id) { return present(file, id) ? id : kNone; }

// A pressure field: parameter number with an optional level type and value (-1: any).
struct PressureCandidate {
  uint32_t parameter;
  int32_t levelType;
  int32_t levelValue;
};

// Most wanted first; the reader's isobars take the same order. A pressure
// of another level (the tropopause, cloud tops) is not the one a sailor reads.
constexpr PressureCandidate kPressureFields[] = {
    {1, 101, 0}, {0, 101, 0}, {1, -1, -1}, {0, 1, 0},
};

bool matches(const PressureCandidate& candidate, uint64_t id) {
  const uint32_t parameter = static_cast<uint32_t>((id >> 24) & 0xffu);
  const int32_t levelType = static_cast<int32_t>((id >> 16) & 0xffu);
  const int32_t levelValue = static_cast<int32_t>(id & 0xffffu);
  return zarvoGetMeteoType(id) == kTypeMass && parameter == candidate.parameter &&
         (candidate.levelType < 0 || levelType == candidate.levelType) &&
         (candidate.levelValue < 0 || levelValue == candidate.levelValue);
}

// A file of many levels lists heights of pressure surfaces (also of the mass
// type) long before its sea-level pressure.
uint64_t pressureMeteoId(GribFileHandle file) {
  const int32_t count = zarvoGetMeteoIdCount(file);
  for (const PressureCandidate& candidate : kPressureFields) {
    for (int32_t index = 0; index < count; ++index) {
      const uint64_t id = zarvoGetMeteoIdByIndex(file, index);
      if (matches(candidate, id)) return id;
    }
  }
  return kNone;
}

constexpr uint32_t kHeightAboveGround = 103;
constexpr uint32_t kGroundOrWaterSurface = 1;

// The reader's air temperature when it is one near the ground (2 m, another
// height above ground, or the surface), never one of the upper air.
uint64_t airTemperatureMeteoId(GribFileHandle file) {
  const uint64_t id = zarvoGetAirTemperatureMeteoId(file);
  const uint32_t levelType = static_cast<uint32_t>((id >> 16) & 0xffu);
  return id != kNone && (levelType == kHeightAboveGround || levelType == kGroundOrWaterSurface) ? id : kNone;
}

}  // namespace

namespace meteo_ids {

uint64_t exactMeteoId(GribFileHandle file, int entity) {
  const auto firstPresent = [file](std::initializer_list<uint64_t> ids) {
    for (const uint64_t id : ids)
      if (present(file, id)) return id;
    return kNone;
  };
  switch (entity) {
    case 2: case 4: return firstPresent({kTotalPrecipitation});
    case 3: return pressureMeteoId(file);
    case 8: return firstPresent({kSst, kOceanSst});
    case 19: return firstPresent({kTotalCloudCover, kTotalCloudCoverLayer});
    default: return kNone;
  }
}

uint64_t fieldMeteoId(GribFileHandle file, int entity) {
  switch (entity) {
    case 2: case 3: case 4: return exactMeteoId(file, entity);
    case 5: return airTemperatureMeteoId(file);
    case 8: case 19: return exactMeteoId(file, entity);
    case 10: return ifPresentId(file, kPrecipitationRate);
    case 12: return ifPresentId(file, kSalinity);
    case 16: return ifPresentId(file, kIceCoverage);
    case 17: return ifPresentId(file, kRelativeHumidity);
    case 18: return ifPresentId(file, kDewPoint);
    case 20: return ifPresentId(file, kVisibility);
    default: return kNone;
  }
}

}  // namespace meteo_ids

std::vector<uint64_t> MeteoEntityAssistant::meteoIdsToRequest(int entity) const {
  switch (entity) {
    case 1: return {kWindU, kWindV};
    case 2: return {kTotalPrecipitation};
    case 3: return {kPressureMsl};
    case 4: return {kWindU, kWindV, kTotalPrecipitation, kPressureMsl, kTemperature2m};
    case 5: return {kTemperature2m};
    case 6: return concat({kWaveRequest, {kWindU, kWindV}});
    case 7: return kWaveRequest;
    case 8: return {kSst};
    case 9: return {0xa0301010000ULL, 0xa0100010000ULL, 0xa0102010000ULL, 0xa0103010000ULL, 0xa0101010000ULL};
    case 10: return {kPrecipitationRate};
    case 11: return kCurrentIds;
    case 12: return {kSalinity};
    case 15: return {kGroundPressure};
    case 16: return {kIceCoverage};
    case 17: return {kRelativeHumidity};
    case 18: return {kDewPoint};
    case 19: return {kTotalCloudCover};
    case 20: return {kVisibility};
    case 21: return {kBuoy};
    default: return {};
  }
}

int MeteoEntityAssistant::meteoEntityOf(uint64_t meteoId) const {
  switch (meteoId) {
    case kWindU: case kWindV: return 1;
    case kTotalPrecipitation: return 2;
    case kPressureMsl: return 3;
    case kTemperature2m: return 5;
    case 0xa0003010000ULL: case 0xa0005010000ULL: case 0xa0008f10000ULL: return 7;
    case kSst: return 8;
    case 0xa0100010000ULL: case 0xa0101010000ULL: return 9;
    case kPrecipitationRate: return 10;
    case 0xa0102a00000ULL: case 0xa0102a00005ULL: case 0xa0103a00000ULL: case 0xa0103a00005ULL: return 11;
    case kSalinity: return 12;
    case kGroundPressure: return 15;
    case kIceCoverage: return 16;
    case kRelativeHumidity: return 17;
    case kDewPoint: return 18;
    case kTotalCloudCover: return 19;
    case kVisibility: return 20;
    case kBuoy: return 21;
    default: return zarvoGetMeteoType(meteoId) == kTypeMomentum ? 1 : 0;
  }
}

QString MeteoEntityAssistant::meteoEntityName(int entity) const {
  switch (entity) {
    case 1: return QStringLiteral("Wind");
    case 2: return QStringLiteral("Precipitation");
    case 3: return QStringLiteral("Pressure");
    case 5: return QStringLiteral("Temperature");
    case 7: return QStringLiteral("Wave");
    case 8: return QStringLiteral("SST");
    case 9: return QStringLiteral("Tidal");
    case 10: return QStringLiteral("Nexrad");
    case 11: return QStringLiteral("Ocean currents");
    case 12: return QStringLiteral("Salinity");
    case 13: return QStringLiteral("Plankton:");
    case 14: return QStringLiteral("Clorophill");
    case 15: return QStringLiteral("Ground Pressure");
    case 16: return QStringLiteral("Ice Coverage");
    case 17: return QStringLiteral("Relative Humidity");
    case 18: return QStringLiteral("Dew Point");
    case 19: return QStringLiteral("Total Cloud Coverage");
    case 20: return QStringLiteral("Visibility");
    default: return {};
  }
}

std::vector<uint64_t> MeteoEntityAssistant::meteoIdsInFile(GribFileHandle file, int entity) const {
  switch (entity) {
    case 1: {
      uint64_t u = kNone, v = kNone;
      windMeteoIds(file, u, v);
      if (u != kNone && v != kNone) return {u, v};
      return {};
    }
    case 2: return ifPresent(file, exactMeteoId(file, 2));
    case 3: return ifPresent(file, exactMeteoId(file, 3));
    case 4: {
      const auto wind = meteoIdsInFile(file, 1);
      const auto pressure = meteoIdsInFile(file, 3);
      const auto precipitation = meteoIdsInFile(file, 2);
      if (wind.empty() || pressure.empty() || precipitation.empty()) return {};
      return concat({wind, pressure, precipitation});
    }
    case 5: {
      const uint64_t id = airTemperatureMeteoId(file);
      if (id == kNone || id == kDewPoint) return {};
      return {id};
    }
    case 6: {
      const auto wind = meteoIdsInFile(file, 1);
      const auto wave = meteoIdsInFile(file, 7);
      if (wind.empty() || wave.empty()) return {};
      return concat({wind, wave});
    }
    case 7: return firstOfType(file, kTypeWaves);
    case 8: {
      const uint64_t id = exactMeteoId(file, 8);
      if (id == kNone) return {};
      return {id};
    }
    case 9: {
      const auto ids = firstOfType(file, kTypeCurrents);
      if (ids.empty()) return {};
      const auto currents = meteoIdsInFile(file, 11);
      for (uint64_t current : currents)
        if (current == ids.front()) return {};
      return ids;
    }
    case 10: return ifPresent(file, kPrecipitationRate);
    case 11: {
      std::vector<uint64_t> ids;
      for (uint64_t id : kCurrentIds)
        if (present(file, id)) ids.push_back(id);
      return ids;
    }
    case 12: return ifPresent(file, kSalinity);
    case 15: return ifPresent(file, kGroundPressure);
    case 16: return ifPresent(file, kIceCoverage);
    case 17: return ifPresent(file, kRelativeHumidity);
    case 18: return ifPresent(file, kDewPoint);
    case 19: {
      const uint64_t id = exactMeteoId(file, 19);
      if (id == kNone) return {};
      return {id};
    }
    case 20: return ifPresent(file, kVisibility);
    default: return {};
  }
}

std::vector<int> MeteoEntityAssistant::meteoEntitiesInFile(GribFileHandle file) const {
  std::vector<int> entities;
  for (int entity = 1; entity <= 20; ++entity)
    if (!meteoIdsInFile(file, entity).empty()) entities.push_back(entity);
  return entities;
}

std::shared_ptr<IMeteoEntityAssistant> MeteoEntityAssistantFactory::create() {
  return std::make_shared<MeteoEntityAssistant>();
}

}  // namespace skelvane
