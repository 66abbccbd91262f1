/*
 * Chooses the unit family by code range and builds a new entry, or returns nullptr for a code in
 * no range, such as 0 or 6. The ranges must match the codes handled in MeasureEntry.cpp, where an
 * unlisted code falls into a default branch.
 */
#include "render/style/MeasureEntryFactory.h"

#include "render/style/MeasureEntry.h"

namespace zarvo::render {

std::shared_ptr<IMeasureEntry> MeasureEntryFactory::create(uint32_t unitCode, int32_t baseUnitCode) {
  const auto code = static_cast<int32_t>(unitCode);
  if (unitCode >= 1 && unitCode <= 5) return std::make_shared<SpeedMeasureEntry>(code);
  if (unitCode >= 17 && unitCode <= 22) return std::make_shared<PressureMeasureEntry>(code);
  if (unitCode >= 33 && unitCode <= 34) return std::make_shared<TemperatureMeasureEntry>(code);
  if (unitCode >= 49 && unitCode <= 50) return std::make_shared<PrecipitationMeasureEntry>(code);
  if (unitCode >= 51 && unitCode <= 53) return std::make_shared<WavesMeasureEntry>(code);
  if (unitCode >= 65 && unitCode <= 66) return std::make_shared<PrecipitationRateMeasureEntry>(code);
  if (unitCode >= 67 && unitCode <= 69) return std::make_shared<DistanceMeasureEntry>(code);
  // The one family that needs baseUnitCode; the others ignore it.
  if (unitCode >= 70 && unitCode <= 72) return std::make_shared<FractionalMeasureEntry>(code, baseUnitCode);
  return nullptr;
}

}  // namespace zarvo::render
