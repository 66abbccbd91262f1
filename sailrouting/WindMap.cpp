#include "sailrouting/WindMap.h"

#include <cmath>
#include <utility>

#include "sailrouting/BaseData.h"
#include "sailrouting/Geodesy.h"

namespace zarvo::sail_routing {
namespace {

// The cell value of a message at a position in thousandths of a degree;
// false outside the grid and where the grid has no value.
bool cellValue(const GribMessage& message, std::int32_t latitude, std::int32_t longitude, float& value) {
  return message.NearestValue(latitude, longitude, &value) == 1 && !IsMissingValue(value) && std::isfinite(value);
}

// Degrees to thousandths, truncated towards zero; positions that do not fit
// the grid's integer range are outside every grid.
bool toThousandths(double degrees, std::int32_t& out) {
  const double scaled = degrees * 1000.0;
  if (!(std::fabs(scaled) < 2147483647.0)) {
    return false;
  }
  out = static_cast<std::int32_t>(scaled);
  return true;
}

}  // namespace

WindMap::WindMap(std::shared_ptr<GribCompound> compound, const MapArea& area, double firstValue, double secondValue)
    : BaseWeatherMap(area, firstValue, secondValue), compound_(std::move(compound)) {}

std::shared_ptr<IData> WindMap::DataAt(double latitude, double longitude, std::int32_t) {
  if (!compound_) {
    return nullptr;
  }
  const std::shared_ptr<GribMessage> uMessage = compound_->GetMessage(kWindUMeteoId);
  const std::shared_ptr<GribMessage> vMessage = compound_->GetMessage(kWindVMeteoId);
  std::int32_t lat = 0;
  std::int32_t lon = 0;
  float u = 0.0f;
  float v = 0.0f;
  if (!uMessage || !vMessage || !toThousandths(latitude, lat) || !toThousandths(longitude, lon) ||
      !cellValue(*uMessage, lat, lon, u) || !cellValue(*vMessage, lat, lon, v)) {
    return nullptr;
  }
  auto data = std::make_shared<BaseData>();
  data->Push(static_cast<double>(std::sqrt(u * u + v * v)));
  // The bearing the wind blows towards is 90 - atan2(v, u) degrees; it comes
  // from the opposite side.
  const double towards = std::atan2(1.0, 0.0) - static_cast<double>(std::atan2(v, u));
  data->Push(towards * kRadToDeg - 180.0);
  return data;
}

}  // namespace zarvo::sail_routing
