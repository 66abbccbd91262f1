#pragma once

#include <QList>
#include <QString>

namespace skelvane {

// Unit codes shared with the rendering engine: 1 ft/s, 2 m/s, 3 km/h, 4 mph,
// 5 knots; 17 hPa, 18 kPa, 19 mbar, 20 bar, 21 mmHg, 22 inHg; 33 C, 34 F;
// 49 mm, 50 in; 51 m, 52 ft; 65 mm/h, 66 in/h; 67 km, 68 mi, 69 nmi;
// 70 plain number, 71 percent, 72 per mille.
// Unit types: 1 speed, 2 pressure, 3 temperature, 4 precipitation,
// 5 precipitation rate, 6 wave height, 7 distance, 8 fractional.

int unitTypeOf(int meteoEntity);
// The unit the entity's values are stored in (0: the engine's base unit).
unsigned sourceMeteoUnit(int meteoEntity);
// The unit the entity's values are shown in: fixed for the fractional
// entities, else the user's unit of the entity's unit type.
unsigned targetMeteoUnit(int meteoEntity);
QString unitCaption(int unit);
int unitDecimals(unsigned unit);
// A stored value of the entity converted into the unit it is shown in.
double toTargetMeteoUnit(int meteoEntity, double value);
// The value written with the unit's decimals (rounded to a whole number when
// it has none), a blank and the unit's caption: "12.5 m/s".
QString unitValueText(double value, unsigned unit);
// The caption of a unit in the settings list.
QString unitChoiceCaption(int unit);
QString unitTypeCaption(int unitType);
// The units offered for a unit type, in the order of the settings list.
QList<int> unitChoices(int unitType);
// One of the 16 compass names of a direction in degrees ("N" for 0); empty
// outside [0, 360).
QString compassPoint(float degrees);

}  // namespace skelvane
