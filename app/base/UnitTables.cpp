/*
 * Maps weather entities to unit types and units, and turns values into display text. An entity
 * leads through unitTypeOf to the user's unit in the application settings, unless its unit is
 * fixed. toTargetMeteoUnit has the engine convert from the stored to the shown unit, and
 * unitValueText writes a value with that unit's decimals and caption. The settings are fetched on
 * each lookup, so a changed unit applies to the next call.
 */
#include "base/UnitTables.h"

#include <QList>
#include <cmath>

#include "base/ServiceRegistry.h"
#include "zarvoRender.h"

namespace skelvane {

namespace {

const QString kDegree = QStringLiteral("\u00B0");
const QString kPerMille = QStringLiteral("\u2030");

struct UnitRow {
  int code;
  const char* caption;
  int decimals;
  const char* choiceCaption;
};

// Captions with a degree or per-mille sign are made in unitCaption and
// unitChoiceCaption.
constexpr UnitRow kUnits[] = {
    {1, "ft/s", 1, "ft/s"},   {2, "m/s", 1, "m/s"},      {3, "km/h", 1, "km/h"},  {4, "mph", 1, "mph"},
    {5, "knots", 1, "Kn"},    {17, "hPa", 0, "hPa"},     {18, "kPa", 2, "kPa"},   {19, "mbar", 0, "NaN"},
    {20, "bar", 2, "NaN"},    {21, "mmHg", 0, "mmhg"},   {22, "inHg", 2, "inHg"}, {33, "", 0, ""},
    {34, "", 0, ""},          {49, "mm", 2, "mm"},       {50, "in", 2, "in"},     {51, "m", 2, "Meter"},
    {52, "ft", 2, "Foot"},    {65, "mm/h", 2, "mm/h"},   {66, "in/h", 2, "in/h"}, {67, "km", 2, "km"},
    {68, "mi", 2, "mi"},      {69, "nmi", 2, "nmi"},     {70, "", 4, "Decimal"},  {71, "%", 1, "percent (%)"},
    {72, "", 0, ""},
};

// Codes have gaps, so they are searched for rather than used as an index. Null means an unknown
// code, which callers turn into an empty caption, 0 decimals or "NaN".
const UnitRow* findUnit(int code) {
  for (const UnitRow& row : kUnits)
    if (row.code == code) return &row;
  return nullptr;
}

// Sector lower bounds of the compass names after "N".
constexpr float kSectorStarts[] = {11.25f,  33.75f,  56.25f,  78.75f,  101.25f, 123.75f, 146.25f, 168.75f,
                                   191.25f, 213.75f, 236.25f, 258.75f, 281.25f, 303.75f, 326.25f, 348.75f};
// Entry i names the sector that begins at kSectorStarts[i], so both arrays must keep the same
// length and order. The last entry is "N" again, for directions from 348.75 up.
const char* const kSectorNames[] = {"NNE", "NE",  "ENE", "E",  "ESE", "SE",  "SSE", "S",
                                    "SSW", "SW",  "WSW", "W",  "WNW", "NW",  "NNW", "N"};

}  // namespace

int unitTypeOf(int meteoEntity) {
  switch (meteoEntity) {
    case 1: case 9: case 11: return 1;
    case 3: return 2;
    case 5: case 8: case 18: return 3;
    case 2: case 4: return 4;
    case 10: return 5;
    case 6: case 7: return 6;
    case 20: return 7;
    case 12: case 16: case 17: case 19: return 8;
    default: return 0;
  }
}

unsigned sourceMeteoUnit(int meteoEntity) {
  switch (meteoEntity) {
    case 12: case 16: return 70;
    case 17: case 19: return 71;
    default: return 0;
  }
}

// Fixed units are answered before the settings are touched. Entity 12, for example, is stored in
// 70 and shown in 72 whatever the user chose. Without settings the result is 0.
unsigned targetMeteoUnit(int meteoEntity) {
  switch (meteoEntity) {
    case 12: return 72;
    case 16: case 17: case 19: return 71;
    default: break;
  }
  const auto settings = ServiceRegistry::instance().appSettings();
  if (!settings) return 0;
  return static_cast<unsigned>(settings->unitValue(unitTypeOf(meteoEntity)));
}

QString unitCaption(int unit) {
  switch (unit) {
    case 33: return QStringLiteral("C%1").arg(kDegree);
    case 34: return QStringLiteral("F%1").arg(kDegree);
    case 72: return QStringLiteral("%1").arg(kPerMille);
    default: break;
  }
  const UnitRow* row = findUnit(unit);
  return row ? QString::fromUtf8(row->caption) : QString();
}

int unitDecimals(unsigned unit) {
  // Codes above the int range are turned away before the cast and count as unknown.
  const UnitRow* row = unit <= 0x7fffffffu ? findUnit(static_cast<int>(unit)) : nullptr;
  return row ? row->decimals : 0;
}

double toTargetMeteoUnit(int meteoEntity, double value) {
  return zarvoConvertValueToTargetMeteoUnit(value, sourceMeteoUnit(meteoEntity), targetMeteoUnit(meteoEntity));
}

QString unitValueText(double value, unsigned unit) {
  const int digits = unitDecimals(unit);
  // Without decimals, halves round up: 2.5 becomes 3 and -2.5 becomes -2.
  const QString number = digits > 0 ? QString::number(value, 'f', digits)
                                    : QString::number(static_cast<qint64>(std::floor(value + 0.5)));
  return QStringLiteral("%1 %2").arg(number, unitCaption(static_cast<int>(unit)));
}

QString unitChoiceCaption(int unit) {
  switch (unit) {
    case 33: case 34: return unitCaption(unit);
    case 72: return QStringLiteral("permil (%1)").arg(kPerMille);
    default: break;
  }
  const UnitRow* row = findUnit(unit);
  return row ? QString::fromUtf8(row->choiceCaption) : QStringLiteral("NaN");
}

QString unitTypeCaption(int unitType) {
  switch (unitType) {
    case 1: return QStringLiteral("Wind|Tidal|Currents speed");
    case 2: return QStringLiteral("Pressure");
    case 3: return QStringLiteral("Temperature");
    case 4: return QStringLiteral("Precipitation");
    case 5: return QStringLiteral("Precipitation Rate");
    case 6: return QStringLiteral("Wave Height");
    case 7: return QStringLiteral("Distance");
    case 8: return QStringLiteral("Fractional");
    default: return {};
  }
}

QList<int> unitChoices(int unitType) {
  switch (unitType) {
    case 1: return {2, 1, 3, 4, 5};
    case 2: return {17, 18, 21, 22};
    case 3: return {33, 34};
    case 4: return {49, 50};
    case 5: return {65, 66};
    case 6: return {51, 52};
    case 7: return {67, 68, 69};
    default: return {};
  }
}

QString compassPoint(float degrees) {
  // Written as a negated comparison so that NaN is rejected too.
  if (!(degrees >= 0.0f) || degrees >= 360.0f) return {};
  QString name = QStringLiteral("N");
  // The bounds ascend and the last one reached wins: 50 degrees passes 11.25 and 33.75 but not
  // 56.25, giving "NE".
  for (size_t i = 0; i < sizeof(kSectorStarts) / sizeof(kSectorStarts[0]); ++i)
    if (degrees >= kSectorStarts[i]) name = QLatin1String(kSectorNames[i]);
  return name;
}

}  // namespace skelvane
