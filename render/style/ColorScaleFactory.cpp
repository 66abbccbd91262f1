/*
 * Supplies the built-in colour tables for weather and sea data: a caller passes a meteo id and
 * gets the scale that fits it. The constructor turns each table into a scale once, and
 * createDefault afterwards only chooses which one to return. It goes from narrow matches (exact
 * id, surface temperature, cloud cover, id without its level bits) to the broad one, the meteo
 * type. Callers asking for the same kind of data share one object, so a default scale has to be
 * treated as read-only; create() gives an empty one to fill.
 */
#include "render/style/ColorScaleFactory.h"

#include <initializer_list>

#include "render/style/ColorScale.h"
#include "render/interfaces/MeteoId.h"

namespace zarvo::render {
namespace {

// A stop as written in the tables below: colour as 0xRRGGBBAA.
struct Stop {
  float value;
  uint32_t rgba;
};

// Each shift brings one channel into the low eight bits and the cast drops the rest: 0x256dbdff
// becomes red 37, green 109, blue 189, alpha 255.
ColorScaleEntry ToEntry(const Stop& stop) {
  return ColorScaleEntry{stop.value, static_cast<uint8_t>(stop.rgba >> 24), static_cast<uint8_t>(stop.rgba >> 16),
                         static_cast<uint8_t>(stop.rgba >> 8), static_cast<uint8_t>(stop.rgba)};
}

// Stops are added in the order written, and ColorScale does not sort, so each table has to list
// its values in ascending order itself.
std::shared_ptr<IColorScale> MakeScale(std::initializer_list<Stop> stops) {
  auto scale = std::make_shared<ColorScale>();
  for (const Stop& stop : stops) {
    scale->addEntry(ToEntry(stop));
  }
  return scale;
}

// Values are in kelvin, with 273.15 as the freezing point. Stops lie 2 K apart from 269.15 to
// 285.15 and mostly 5 K apart further out, so colours change fastest around freezing.
std::shared_ptr<IColorScale> MakeAirTemperatureScale() {
  return MakeScale({{223.15f, 0x0028faff}, {228.15f, 0x0032f0ff}, {233.15f, 0x003ce6ff}, {238.15f, 0x0546dcff},
                    {243.15f, 0x0a50d2ff}, {248.15f, 0x0f5ac8ff}, {253.15f, 0x1364c1ff}, {261.15f, 0x256dbdff},
                    {265.15f, 0x3676b9ff}, {269.15f, 0x4981b5ff}, {271.15f, 0x5c8ab2ff}, {273.15f, 0x6d94aeff},
                    {275.15f, 0x7d9cabff}, {277.15f, 0x8fa5a7ff}, {279.15f, 0xa1b0a3ff}, {281.15f, 0xb3b9a0ff},
                    {283.15f, 0xaca594ff}, {285.15f, 0xa48f7fff}, {288.15f, 0x987b6fff}, {293.15f, 0x92645dff},
                    {298.15f, 0x8a4f4cff}, {303.15f, 0x813a3aff}, {308.15f, 0x813030ff}, {313.15f, 0x8c2626ff},
                    {318.15f, 0x961c1cff}, {323.15f, 0xa01212ff}, {333.15f, 0xaa0808ff}});
}

// The zero stop has alpha 0, so a dry point is transparent; from 0.4 upwards the stops are opaque.
std::shared_ptr<IColorScale> MakePrecipitationScale() {
  return MakeScale({{0.0f, 0xffffff00}, {0.4f, 0xaaf8f8ff}, {0.8f, 0xaaf8c4ff}, {1.6f, 0x75d384ff},
                    {3.2f, 0x35c268ff}, {4.8f, 0x35a44aff}, {6.4f, 0x007c00ff}});
}

// Knot limits turned into metres per second in single precision.
std::shared_ptr<IColorScale> MakeWindScale() {
  // The table stays in knots and is scaled while filling, so the finished stops are in metres per
  // second: the 11 knot stop ends up at about 5.66.
  constexpr float kMetresPerSecondPerKnot = 0.514444f;
  const Stop knots[] = {{0.0f, 0x0000ffff},  {0.6f, 0x0078ffff}, {3.0f, 0x00aef5ff},  {6.5f, 0x69daefff},
                        {11.0f, 0x8cf0f0ff}, {16.0f, 0xa8fafaff}, {21.0f, 0xfefea8ff}, {27.0f, 0xfecc99ff},
                        {33.0f, 0xff9966ff}, {40.0f, 0xfe6532ff}, {48.0f, 0xff3300ff}, {55.0f, 0xcc3300ff},
                        {63.0f, 0xcc0000ff}, {71.0f, 0x980000ff}};
  auto scale = std::make_shared<ColorScale>();
  for (const Stop& stop : knots) {
    scale->addEntry(ToEntry({stop.value * kMetresPerSecondPerKnot, stop.rgba}));
  }
  return scale;
}

// Evenly spaced: 21 stops, 10 apart, from 900 to 1100. All are opaque, as pressure has no "nothing
// here" value that should let the background through.
std::shared_ptr<IColorScale> MakePressureScale() {
  return MakeScale({{900.0f, 0xcc00a0ff},  {910.0f, 0xc400a8ff},  {920.0f, 0xbc00b0ff},  {930.0f, 0xb400b6ff},
                    {940.0f, 0xac00beff},  {950.0f, 0xa100c7ff},  {960.0f, 0x6e00dcff},  {970.0f, 0x1f3dfaff},
                    {980.0f, 0x00a1e6ff},  {990.0f, 0x00d18cff},  {1000.0f, 0x00dc00ff}, {1010.0f, 0xa1e633ff},
                    {1020.0f, 0xe6b02eff}, {1030.0f, 0xf08229ff}, {1040.0f, 0xf33c28ff}, {1050.0f, 0xf63223ff},
                    {1060.0f, 0xf9281eff}, {1070.0f, 0xfc1e19ff}, {1080.0f, 0xff1414ff}, {1090.0f, 0xff0a0fff},
                    {1100.0f, 0xff000aff}});
}

// Spacing widens with height: 0.3 up to 3.0, then 0.5 up to 6.0, then 1.0 up to 17.0. Only the
// zero stop is transparent.
std::shared_ptr<IColorScale> MakeWaveScale() {
  return MakeScale({{0.0f, 0xffffff00},  {0.3f, 0xff00ffff},  {0.6f, 0xd500ffff},  {0.9f, 0x9900ffff},
                    {1.2f, 0x6600ffff},  {1.5f, 0x0000ffff},  {1.8f, 0x004affff},  {2.1f, 0x0073ffff},
                    {2.4f, 0x00a6ffff},  {2.7f, 0x00ccffff},  {3.0f, 0x00e6ffff},  {3.5f, 0x00ffffff},
                    {4.0f, 0x00ffb3ff},  {4.5f, 0x7eff00ff},  {5.0f, 0xccff00ff},  {5.5f, 0xffff00ff},
                    {6.0f, 0xffe600ff},  {7.0f, 0xffcc00ff},  {8.0f, 0xffac00ff},  {9.0f, 0xff9900ff},
                    {10.0f, 0xff7d00ff}, {11.0f, 0xff5200ff}, {12.0f, 0xff0000ff}, {13.0f, 0xff5353ff},
                    {14.0f, 0xff7373ff}, {15.0f, 0xff8a8aff}, {16.0f, 0xff9999ff}, {17.0f, 0xffb5b5ff}});
}

std::shared_ptr<IColorScale> MakeCurrentScale() {
  return MakeScale({{0.0f, 0x00ff00ff}, {0.5f, 0x00d42aff}, {1.0f, 0x00aa55ff}, {1.5f, 0x007f7fff},
                    {2.0f, 0x0055aaff}, {2.5f, 0x002ad4ff}, {3.0f, 0x0000ffff}, {3.5f, 0x2a00d4ff},
                    {4.0f, 0x5500aaff}, {4.5f, 0x7f007fff}, {5.0f, 0xaa0055ff}, {5.5f, 0xd4002aff},
                    {6.0f, 0xff0000ff}});
}

// Uses the same 13 colours as MakeCurrentScale, but squeezed into 0 to 2 instead of 0 to 6 and
// with finer steps near zero. A value of 0.5 is therefore already past blue here, while on the
// other scale it is still the second green.
std::shared_ptr<IColorScale> MakeCurrentComponentScale() {
  return MakeScale({{0.0f, 0x00ff00ff}, {0.05f, 0x00d42aff}, {0.1f, 0x00aa55ff}, {0.15f, 0x007f7fff},
                    {0.2f, 0x0055aaff}, {0.3f, 0x002ad4ff},  {0.4f, 0x0000ffff}, {0.5f, 0x2a00d4ff},
                    {0.6f, 0x5500aaff}, {0.8f, 0x7f007fff},  {1.2f, 0xaa0055ff}, {1.6f, 0xd4002aff},
                    {2.0f, 0xff0000ff}});
}

// The limits roughly double from one stop to the next (0.04, 0.08, 0.16 up to 401), which gives
// drizzle and cloudbursts a similar share of the colours. Zero is transparent.
std::shared_ptr<IColorScale> MakePrecipitationRateScale() {
  return MakeScale({{0.0f, 0xdcffff00},   {0.04f, 0xe2e2e2ff}, {0.08f, 0x04e9e7ff}, {0.16f, 0x019ff4ff},
                    {0.32f, 0x0300f4ff}, {0.65f, 0x02fd02ff}, {1.35f, 0x01c501ff}, {2.75f, 0x008e00ff},
                    {5.65f, 0xfdf802ff}, {11.5f, 0xe5bc00ff}, {23.7f, 0xfd8b00ff}, {48.6f, 0xfd0000ff},
                    {99.9f, 0xd40000ff}, {205.0f, 0xbc0000ff}, {401.0f, 0xf800fdff}});
}

// One stop per kelvin from 274.15 upwards.
std::shared_ptr<IColorScale> MakeSeaSurfaceTemperatureScale() {
  const uint32_t colors[] = {0x21006bff, 0x4b006bff, 0x6e006eff, 0x830083ff, 0x990099ff, 0xb500b5ff, 0xcc00ccff,
                             0xe600e6ff, 0xff00ffff, 0xcc00ffff, 0x9900ffff, 0x6600ffff, 0x0000ffff, 0x004affff,
                             0x0073ffff, 0x00a4ffff, 0x00ccffff, 0x00e6ffff, 0x00ffffff, 0x00ffb4ff, 0x7dff00ff,
                             0xccff00ff, 0xffff00ff, 0xffe600ff, 0xffcc00ff, 0xffae00ff, 0xff9900ff, 0xff7a00ff,
                             0xff5200ff, 0xff0000ff, 0xff5151ff, 0xff7272ff};
  auto scale = std::make_shared<ColorScale>();
  // The position of a colour in the list sets its temperature: the 32 colours cover 274.15 to
  // 305.15. Inserting or removing one shifts every stop after it. Counting in whole kelvins and
  // adding 0.15 afresh each time keeps rounding errors from piling up.
  int kelvin = 274;
  for (uint32_t rgba : colors) {
    // The value is the single-precision number nearest to <kelvin>.15.
    scale->addEntry(ToEntry({static_cast<float>(kelvin + 0.15), rgba}));
    ++kelvin;
  }
  return scale;
}

// Cover is a fraction from 0 to 1, not a percentage. Open water at 0 is transparent, and the
// opaque greys lighten towards pure white at 1.
std::shared_ptr<IColorScale> MakeIceCoverScale() {
  return MakeScale({{0.0f, 0xffffff00}, {0.1f, 0xe6e6e6ff}, {0.2f, 0xe9e9e9ff}, {0.3f, 0xecececff},
                    {0.4f, 0xefefefff}, {0.5f, 0xf2f2f2ff}, {0.6f, 0xf4f4f4ff}, {0.7f, 0xf6f6f6ff},
                    {0.8f, 0xf8f8f8ff}, {0.9f, 0xfafafaff}, {1.0f, 0xffffffff}});
}

std::shared_ptr<IColorScale> MakeRelativeHumidityScale() {
  return MakeScale({{10.0f, 0xfa2c0eff}, {20.0f, 0xfc860cff}, {30.0f, 0xfcb66fff}, {40.0f, 0xfce284ff},
                    {50.0f, 0xfcfc48ff}, {60.0f, 0xe4fe04ff}, {70.0f, 0x34ee04ff}, {80.0f, 0x047e04ff},
                    {90.0f, 0x044604ff}, {100.0f, 0x042804ff}});
}

// Unlike ice cover, this table counts to 90 rather than to 1, so the two cannot stand in for each
// other. A clear sky at 0 is transparent.
std::shared_ptr<IColorScale> MakeCloudCoverScale() {
  return MakeScale({{0.0f, 0xffffff00},  {10.0f, 0xdde7eeff}, {20.0f, 0xc8d6e2ff}, {30.0f, 0xb3c6d6ff},
                    {40.0f, 0x9ab5c8ff}, {50.0f, 0x81a5baff}, {60.0f, 0x7296a9ff}, {70.0f, 0x638798ff},
                    {80.0f, 0x4e7990ff}, {90.0f, 0x396b89ff}});
}

// Runs the other way round from the tables with a transparent zero: low values are black and the
// last stop, 10000, is the transparent one, so poor visibility covers the map and good visibility
// leaves it free.
std::shared_ptr<IColorScale> MakeVisibilityScale() {
  return MakeScale({{100.0f, 0x000000ff},  {200.0f, 0x141414ff},  {500.0f, 0x323232ff},  {800.0f, 0x505050ff},
                    {1000.0f, 0x646464ff}, {1500.0f, 0x787878ff}, {2000.0f, 0x8c8c8cff}, {3000.0f, 0xa0a0a0ff},
                    {4000.0f, 0xb4b4b4ff}, {5000.0f, 0xc8c8c8ff}, {6000.0f, 0xdcdcdcff}, {8000.0f, 0xf0f0f0ff},
                    {10000.0f, 0xffffff00}});
}

// Values are plain fractions, so 0.036 stands for 36 per mille. Stops are packed 0.0002 apart
// around 0.04, and those from 0.0402 to 0.0409 share one red, which makes a flat band there.
std::shared_ptr<IColorScale> MakeSalinityScale() {
  return MakeScale({{0.036f, 0xbe02beff},  {0.037f, 0x2a02efff},  {0.038f, 0x458afeff},  {0.039f, 0x56edabff},
                    {0.0392f, 0x18cf83ff}, {0.0394f, 0x18cf65ff}, {0.0396f, 0x18cf47ff}, {0.0398f, 0x18cf29ff},
                    {0.04f, 0x18cf0cff},   {0.0402f, 0xff0000ff}, {0.0404f, 0xff0000ff}, {0.0406f, 0xff0000ff},
                    {0.0408f, 0xff0000ff}, {0.0409f, 0xff0000ff}, {0.041f, 0xddf76fff},  {0.042f, 0xfeab2dff},
                    {0.043f, 0xc84a02ff},  {0.044f, 0x7f0202ff}});
}

// Clearing the low 20 bits keeps type and parameter and the high nibble of
// the level type, so one entry covers sixteen level types and any level value.
constexpr uint64_t kLevelBitsMask = ZARVO_METEO_ID_LEVEL_GROUP_MASK;
// These constants are masked in the same way as the id that createDefault passes on; an unmasked
// one with level bits set would never compare equal. They must stay constexpr and differ from each
// other, because they serve as case labels.
constexpr uint64_t kCurrentUMasked = ZARVO_METEO_ID_CURRENT_U & kLevelBitsMask;
constexpr uint64_t kCurrentVMasked = ZARVO_METEO_ID_CURRENT_V & kLevelBitsMask;
constexpr uint64_t kRelativeHumidityMasked = ZARVO_METEO_ID_RELATIVE_HUMIDITY_2M & kLevelBitsMask;
constexpr uint64_t kVisibilityMasked = ZARVO_METEO_ID_VISIBILITY & kLevelBitsMask;
constexpr uint64_t kIceCoverMasked = ZARVO_METEO_ID_ICE_COVER & kLevelBitsMask;
constexpr uint64_t kSalinityMasked = ZARVO_METEO_ID_SALINITY & kLevelBitsMask;

// Ocean producers code the sea-surface temperature in their own discipline.
constexpr uint64_t kOceanSurfaceTemperature = ZARVO_METEO_ID_OCEAN_SURFACE_TEMPERATURE;
// Total cloud cover is coded at the surface, for the entire atmosphere
// (NCEP, level type 200) or for a cloud layer: every level takes its scale.
constexpr uint64_t kWholeLevelMask = ZARVO_METEO_ID_ANY_LEVEL_MASK;
// Compared with an id after kWholeLevelMask has been applied, so this constant must not contain
// any bit that the mask clears.
constexpr uint64_t kTotalCloudCoverAnyLevel = ZARVO_METEO_ID_TOTAL_CLOUD_COVER_ANY_LEVEL;

// True for the ocean id as a whole, or for an id of the temperature type at the ground or water
// surface with level value 0. The second test looks at type and level only. Temperatures at other
// levels fail it and reach the air scale through their type.
bool IsSurfaceTemperature(uint64_t meteoId) {
  if (meteoId == kOceanSurfaceTemperature) return true;
  return MeteoTypeOf(meteoId) == meteo_type::kTemperature && LevelTypeOf(meteoId) == ZARVO_LEVEL_GROUND_OR_WATER_SURFACE &&
         LevelValueOf(meteoId) == 0;
}

}  // namespace

ColorScaleFactory::ColorScaleFactory()
    : scalesByMeteoType_{{meteo_type::kTemperature, MakeAirTemperatureScale()},
                         {meteo_type::kMoisture, MakePrecipitationScale()},
                         {meteo_type::kMomentum, MakeWindScale()},
                         {meteo_type::kMass, MakePressureScale()},
                         {meteo_type::kWaves, MakeWaveScale()},
                         {meteo_type::kCurrents, MakeCurrentScale()}},
      currentComponent_(MakeCurrentComponentScale()),
      precipitationRate_(MakePrecipitationRateScale()),
      seaSurfaceTemperature_(MakeSeaSurfaceTemperatureScale()),
      iceCover_(MakeIceCoverScale()),
      relativeHumidity_(MakeRelativeHumidityScale()),
      cloudCover_(MakeCloudCoverScale()),
      visibility_(MakeVisibilityScale()),
      salinity_(MakeSalinityScale()) {}

std::shared_ptr<IColorScale> ColorScaleFactory::create() { return std::make_shared<ColorScale>(); }

// The order of the tests matters, since the type lookup at the end would also accept many ids that
// have a scale of their own. A new special case belongs before it.
std::shared_ptr<IColorScale> ColorScaleFactory::createDefault(uint64_t meteoId) {
  // Compared without a mask, so the level bits have to match too.
  if (meteoId == kPrecipitationRateId) {
    return precipitationRate_;
  }
  // Has to come before the type lookup, where the temperature type would give the air scale.
  if (IsSurfaceTemperature(meteoId)) {
    return seaSurfaceTemperature_;
  }
  if ((meteoId & kWholeLevelMask) == kTotalCloudCoverAnyLevel) {
    return cloudCover_;
  }
  // A null result means "no special scale" and lets the search go on to the type.
  if (auto scale = scaleForMaskedId(meteoId & kLevelBitsMask)) {
    return scale;
  }
  // Last resort, by type alone. A type outside the six in the map gives nullptr, which callers
  // must be ready for.
  const auto found = scalesByMeteoType_.find(MeteoTypeOf(meteoId));
  return found != scalesByMeteoType_.end() ? found->second : nullptr;
}

// Expects an id already masked with kLevelBitsMask. Both current components share one scale; the
// type-wide current scale is left to other ids of that type.
std::shared_ptr<IColorScale> ColorScaleFactory::scaleForMaskedId(uint64_t maskedId) const {
  switch (maskedId) {
    case kCurrentUMasked:
    case kCurrentVMasked:
      return currentComponent_;
    case kRelativeHumidityMasked:
      return relativeHumidity_;
    case kVisibilityMasked:
      return visibility_;
    case kIceCoverMasked:
      return iceCover_;
    case kSalinityMasked:
      return salinity_;
    default:
      return nullptr;
  }
}

}  // namespace zarvo::render
