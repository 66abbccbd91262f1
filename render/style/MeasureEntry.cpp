/*
 * Converts measured values between a quantity's base unit and a display unit, and prints them. The
 * unit code drives everything: TextOf maps it to a name and number format, and each family maps it
 * to a factor, divisor or offset. format() takes a base value, converts it through the family's
 * fromBase and passes the result to Print. In each family toBase undoes fromBase with the same
 * constants, so a change to one must be mirrored in the other.
 */
#include "render/style/MeasureEntry.h"

#include <cstdio>

#include "render/projection/NumericConversion.h"

namespace zarvo::render {
namespace {

// The conversion factors are the single-precision values of the usual
// constants, widened to double.
constexpr double kFeetPerMetre = static_cast<double>(3.28084f);
constexpr double kKmhPerMs = static_cast<double>(3.6f);
constexpr double kMphPerMs = static_cast<double>(2.236936f);
constexpr double kKnotsPerMs = static_cast<double>(1.943844f);
constexpr double kHpaPerMmHg = static_cast<double>(1.3332238f);
constexpr double kHpaPerInHg = static_cast<double>(33.86389f);
constexpr double kKelvinAtZeroCelsius = static_cast<double>(273.15f);
constexpr double kFahrenheitPerKelvin = static_cast<double>(1.8f);
// Kept positive although 0 K is -459.67 degrees Fahrenheit: it is subtracted on the way to
// Fahrenheit and added on the way back.
constexpr double kFahrenheitAtZeroKelvin = static_cast<double>(459.67f);
constexpr double kMillimetresPerInch = static_cast<double>(25.4f);
constexpr double kMetresPerFoot = static_cast<double>(0.3048f);
constexpr double kMetresPerFathom = static_cast<double>(1.8288f);
constexpr double kMetresPerMile = static_cast<double>(1609.344f);
// A whole number that single precision holds exactly, so it needs no cast.
constexpr double kMetresPerNauticalMile = 1852.0;

// Integer and NoDecimals both print no fraction but differ in how they get there: the first goes
// through a 32-bit integer, the second leaves the rounding to snprintf.
enum class NumberFormat { Integer, OneDecimal, TwoDecimals, FourDecimals, NoDecimals };

struct UnitText {
  const char* name;
  NumberFormat format;
};

// One table for name and format, so the two cannot drift apart. A code without a case still gets
// two decimals instead of an error.
UnitText TextOf(int32_t code) {
  switch (code) {
    case 1: return {"ft/s", NumberFormat::OneDecimal};
    case 2: return {"m/s", NumberFormat::OneDecimal};
    case 3: return {"km/h", NumberFormat::OneDecimal};
    case 4: return {"mph", NumberFormat::OneDecimal};
    case 5: return {"knots", NumberFormat::OneDecimal};
    case 17: return {"hPa", NumberFormat::Integer};
    case 18: return {"kPa", NumberFormat::TwoDecimals};
    case 19: return {"mbar", NumberFormat::Integer};
    case 20: return {"bar", NumberFormat::TwoDecimals};
    case 21: return {"mmHg", NumberFormat::Integer};
    case 22: return {"inHg", NumberFormat::TwoDecimals};
    // 0xF8 is the degree sign of the code page the names are written in; the
    // text renderer draws it as a degree sign.
    case 33: return {"\xF8" "C", NumberFormat::Integer};
    // The literal is split because a hex escape takes in every hex digit that follows; C and F are
    // hex digits, so unsplit they would become part of the escape.
    case 34: return {"\xF8" "F", NumberFormat::Integer};
    case 49: return {"mm", NumberFormat::TwoDecimals};
    case 50: return {"in", NumberFormat::TwoDecimals};
    case 51: return {"m", NumberFormat::OneDecimal};
    case 52: return {"ft", NumberFormat::OneDecimal};
    case 53: return {"ftm", NumberFormat::OneDecimal};
    case 65: return {"mm/h", NumberFormat::TwoDecimals};
    case 66: return {"in/h", NumberFormat::TwoDecimals};
    case 67: return {"km", NumberFormat::TwoDecimals};
    case 68: return {"mi", NumberFormat::TwoDecimals};
    case 69: return {"nmi", NumberFormat::TwoDecimals};
    case 70: return {"", NumberFormat::FourDecimals};
    case 71: return {"%", NumberFormat::OneDecimal};
    // Per mille; "ppm" (parts per million) would misname the values.
    case 72: return {"permil", NumberFormat::NoDecimals};
    default: return {"", NumberFormat::TwoDecimals};
  }
}

// snprintf never writes past the buffer and always terminates it, so an extremely large value is
// cut to 99 characters.
std::string Print(NumberFormat format, double value) {
  char text[100] = {};
  switch (format) {
    case NumberFormat::Integer: std::snprintf(text, sizeof text, "%d", TruncateToInt32(value)); break;
    case NumberFormat::OneDecimal: std::snprintf(text, sizeof text, "%.1f", value); break;
    case NumberFormat::TwoDecimals: std::snprintf(text, sizeof text, "%.2f", value); break;
    case NumberFormat::FourDecimals: std::snprintf(text, sizeof text, "%.4f", value); break;
    // Rounds to the nearest whole number: 34.6 prints as 35.
    case NumberFormat::NoDecimals: std::snprintf(text, sizeof text, "%.0f", value); break;
  }
  return text;
}

}  // namespace

// The value must be in the base unit. With code 5, 10 m/s becomes 19.43844 and prints as "19.4";
// the unit name is not appended.
std::string MeasureEntry::format(const double& value) const { return Print(TextOf(unitCode_).format, fromBase(value)); }

std::string MeasureEntry::unitName() const { return TextOf(unitCode_).name; }

// Display units per metre per second. Code 2 is the base unit itself and takes the default of 1.
double SpeedMeasureEntry::factor() const {
  switch (code()) {
    case 1: return kFeetPerMetre;
    case 3: return kKmhPerMs;
    case 4: return kMphPerMs;
    case 5: return kKnotsPerMs;
    default: return 1.0;
  }
}

double SpeedMeasureEntry::fromBase(const double& value) const { return value * factor(); }
double SpeedMeasureEntry::toBase(const double& value) const { return value / factor(); }

// Hectopascals in one display unit, hence a divisor: 1013.25 hPa divided by 33.86389 prints as
// 29.92 inHg. Codes 17 and 19 share the default, as a millibar equals a hectopascal.
double PressureMeasureEntry::divisor() const {
  switch (code()) {
    case 18: return 10.0;
    case 20: return 1000.0;
    case 21: return kHpaPerMmHg;
    case 22: return kHpaPerInHg;
    default: return 1.0;
  }
}

double PressureMeasureEntry::fromBase(const double& value) const { return value / divisor(); }
double PressureMeasureEntry::toBase(const double& value) const { return value * divisor(); }

// Scales first and shifts second: 300 K gives 540 - 459.67, about 80.33 degrees Fahrenheit. Any
// code but 34 is treated as Celsius.
double TemperatureMeasureEntry::fromBase(const double& value) const {
  if (code() == 34) {
    return value * kFahrenheitPerKelvin - kFahrenheitAtZeroKelvin;
  }
  return value - kKelvinAtZeroCelsius;
}

double TemperatureMeasureEntry::toBase(const double& value) const {
  if (code() == 34) {
    // The offset must be added before dividing, the reverse of fromBase: 80.33 becomes 540, then
    // 300 K.
    return (value + kFahrenheitAtZeroKelvin) / kFahrenheitPerKelvin;
  }
  return value + kKelvinAtZeroCelsius;
}

double PrecipitationMeasureEntry::fromBase(const double& value) const {
  return code() == 50 ? value / kMillimetresPerInch : value;
}

double PrecipitationMeasureEntry::toBase(const double& value) const {
  return code() == 50 ? value * kMillimetresPerInch : value;
}

double WavesMeasureEntry::divisor() const {
  switch (code()) {
    case 52: return kMetresPerFoot;
    case 53: return kMetresPerFathom;
    default: return 1.0;
  }
}

double WavesMeasureEntry::fromBase(const double& value) const { return value / divisor(); }
double WavesMeasureEntry::toBase(const double& value) const { return value * divisor(); }

// Both units are per hour, so only the length is converted.
double PrecipitationRateMeasureEntry::fromBase(const double& value) const {
  return code() == 66 ? value / kMillimetresPerInch : value;
}

double PrecipitationRateMeasureEntry::toBase(const double& value) const {
  return code() == 66 ? value * kMillimetresPerInch : value;
}

// Metres in one display unit. Kilometres (67) take the default, so 10000 m gives 10 km, or about
// 5.4 nautical miles with code 69.
double DistanceMeasureEntry::divisor() const {
  switch (code()) {
    case 68: return kMetresPerMile;
    case 69: return kMetresPerNauticalMile;
    default: return 1000.0;
  }
}

double DistanceMeasureEntry::fromBase(const double& value) const { return value / divisor(); }
double DistanceMeasureEntry::toBase(const double& value) const { return value * divisor(); }

// Rows: display unit 70, 71, 72; columns: base unit plain, 71, 72.
double FractionalMeasureEntry::factor() const {
  // Example: a base in per mille (72) shown as percent (71) picks row 1, column 2, so 35 becomes
  // 3.5. No entry is zero, which toBase relies on when it divides.
  static constexpr double kFactors[3][3] = {
      {1.0, static_cast<double>(0.01f), static_cast<double>(0.001f)},
      {100.0, 1.0, static_cast<double>(0.1f)},
      {1000.0, 10.0, 1.0},
  };
  const int row = code() == 71 ? 1 : code() == 72 ? 2 : 0;
  const int column = baseUnitCode_ == 71 ? 1 : baseUnitCode_ == 72 ? 2 : 0;
  return kFactors[row][column];
}

double FractionalMeasureEntry::fromBase(const double& value) const { return value * factor(); }
double FractionalMeasureEntry::toBase(const double& value) const { return value / factor(); }

}  // namespace zarvo::render
