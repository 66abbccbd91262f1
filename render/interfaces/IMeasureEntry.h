#ifndef ZARVO_RENDER_IMEASURE_ENTRY_H
#define ZARVO_RENDER_IMEASURE_ENTRY_H

#include <cstdint>
#include <memory>
#include <string>

namespace zarvo::render {

// Meteo unit codes shared by the engine and the program.
namespace unit {
constexpr uint32_t kNone = 0;
constexpr uint32_t kFeetPerSecond = 1;
constexpr uint32_t kMetresPerSecond = 2;
constexpr uint32_t kKilometresPerHour = 3;
constexpr uint32_t kMilesPerHour = 4;
constexpr uint32_t kKnots = 5;
constexpr uint32_t kHectopascal = 17;
constexpr uint32_t kKilopascal = 18;
constexpr uint32_t kMillibar = 19;
constexpr uint32_t kBar = 20;
constexpr uint32_t kMillimetresOfMercury = 21;
constexpr uint32_t kInchesOfMercury = 22;
constexpr uint32_t kCelsius = 33;
constexpr uint32_t kFahrenheit = 34;
constexpr uint32_t kMillimetres = 49;
constexpr uint32_t kInches = 50;
constexpr uint32_t kMetres = 51;
constexpr uint32_t kFeet = 52;
constexpr uint32_t kFathoms = 53;
constexpr uint32_t kMillimetresPerHour = 65;
constexpr uint32_t kInchesPerHour = 66;
constexpr uint32_t kKilometres = 67;
constexpr uint32_t kMiles = 68;
constexpr uint32_t kNauticalMiles = 69;
constexpr uint32_t kPlainNumber = 70;
constexpr uint32_t kPercent = 71;
constexpr uint32_t kPerMille = 72;
}  // namespace unit

// Converts between the base unit of a quantity and one display unit.
class IMeasureEntry {
 public:
  virtual ~IMeasureEntry() = default;
  virtual double fromBase(const double& value) const = 0;
  virtual double toBase(const double& value) const = 0;
  // fromBase of the value, printed with the unit's number format.
  virtual std::string format(const double& value) const = 0;
  virtual uint32_t unitCode() const = 0;
  virtual std::string unitName() const = 0;
};

class IMeasureEntryFactory {
 public:
  virtual ~IMeasureEntryFactory() = default;
  // Empty for a code without a unit. The base-unit code matters only for the
  // fractional units 70-72.
  virtual std::shared_ptr<IMeasureEntry> create(uint32_t unitCode, int32_t baseUnitCode) = 0;
};

}  // namespace zarvo::render

#endif
