/*
 * Turns one buoy reading into a line of HTML in the user's units. toHtml() passes the type and raw
 * values to valueTexts(), which converts them to the engine's base unit and from there to the
 * chosen unit. valueText() then joins the parts that are filled in, so a reading without a
 * direction or unit needs no case of its own in toHtml().
 */
#include "base/BuoyObservation.h"

#include "base/MeteoEntityId.h"
#include "base/UnitTables.h"
#include "buoy/zarvoBuoy.h"
#include "zarvoRender.h"

namespace skelvane {

namespace {

const QChar kDegreeSign(0x00B0);

// The buoy feed writes wind speeds in knots, pressures in inches of mercury,
// temperatures in degrees Fahrenheit and heights in feet; the engine converts
// from metres per second, hectopascals, kelvin and metres.
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr double kHectopascalsPerInchOfMercury = 33.864;
// Feet are divided by this, not multiplied: 3.281 ft gives 1 m.
constexpr double kFeetPerMetre = 3.281;
constexpr float kKilometresPerNauticalMile = 1.852f;

// For example 50 °F gives 18 * 5 / 9 + 273.15 = 283.15 K.
double kelvinFromFahrenheit(double value) { return (value - 32.0) * 5.0 / 9.0 + 273.15; }

// An empty member means that the reading has no such part, and valueText() chooses its layout by
// that.
struct ValueTexts {
  QString number;
  QString direction;
  QString unit;
};

// The value in the user's unit of the entity, from the engine's base unit.
void convertForEntity(double baseValue, int entity, ValueTexts& texts) {
  const unsigned unit = targetMeteoUnit(entity);
  const double shown = zarvoConvertValueToTargetMeteoUnit(baseValue, sourceMeteoUnit(entity), unit);
  texts.number = QString::number(shown, 'f', unitDecimals(unit));
  texts.unit = unitCaption(static_cast<int>(unit));
}

QString degrees(float value) { return QString::asprintf("%.0f", static_cast<double>(value)) + kDegreeSign; }

// value2 is used for wind only, as its direction. An unlisted type leaves all texts empty.
ValueTexts valueTexts(int type, float value, float value2) {
  ValueTexts texts;
  const double v = static_cast<double>(value);
  switch (type) {
    case ZARVO_BUOY_PARAMETER_WIND:
      // 10 knots become about 5.14 m/s before the user's unit is applied.
      convertForEntity(v * kMetresPerSecondPerKnot, MeteoEntityId::Wind, texts);
      texts.direction = degrees(value2);
      break;
    case ZARVO_BUOY_PARAMETER_PRESSURE:
      convertForEntity(v * kHectopascalsPerInchOfMercury, MeteoEntityId::Pressure, texts);
      break;
    case ZARVO_BUOY_PARAMETER_AIR_TEMPERATURE:
    case ZARVO_BUOY_PARAMETER_WATER_TEMPERATURE:
    case ZARVO_BUOY_PARAMETER_DEW_POINT:
      convertForEntity(kelvinFromFahrenheit(v), MeteoEntityId::Temperature, texts);
      break;
    case ZARVO_BUOY_PARAMETER_WAVE_HEIGHT:
    case ZARVO_BUOY_PARAMETER_TIDE:
      convertForEntity(v / kFeetPerMetre, MeteoEntityId::Wave, texts);
      break;
    case ZARVO_BUOY_PARAMETER_WAVE_PERIOD:
      // The unit is part of the number text and fixed, whatever the user chose; texts.unit stays
      // empty so that no second one is added.
      texts.number = QString::asprintf("%.0f sec", v);
      break;
    case ZARVO_BUOY_PARAMETER_WAVE_DIRECTION:
      texts.direction = degrees(value);
      break;
    case ZARVO_BUOY_PARAMETER_VISIBILITY:
      // Also a fixed unit: 5 nautical miles read "9.26 km".
      texts.number = QString::asprintf("%.2f km", static_cast<double>(value * kKilometresPerNauticalMile));
      break;
    default:
      break;
  }
  texts.number.replace(QLatin1Char(','), QLatin1Char('.'));
  texts.direction.replace(QLatin1Char(','), QLatin1Char('.'));
  return texts;
}

QString valueText(const ValueTexts& texts) {
  const QString blank = QStringLiteral(" ");
  if (texts.direction.isEmpty())
    return texts.unit.isEmpty() ? blank + texts.number : blank + texts.number + blank + texts.unit;
  // The case of wave direction, which has an angle but no number.
  if (texts.number.isEmpty()) return blank + texts.direction;
  return blank + texts.number + blank + texts.unit + QStringLiteral(", ") + texts.direction;
}

}  // namespace

QString BuoyObservation::toHtml() const {
  // Without a name there is no line at all, not even the break.
  if (name_.isEmpty()) return {};
  // The name is escaped because it goes into markup, where `<` or `&` would otherwise be read as
  // HTML.
  const QString head = QStringLiteral("<b>  ") + name_.trimmed().toHtmlEscaped() + QStringLiteral("</b>:");
  return head + valueText(valueTexts(type_, value_, value2_)) + QStringLiteral("<br /> ");
}

}  // namespace skelvane
