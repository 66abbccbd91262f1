/*
 * Renders a buoy as rich text: the position first, then each observation's own toHtml() in stored
 * order, or a bold notice when there are none.
 */
#include "base/BuoyRecord.h"

#include <cmath>

namespace skelvane {

namespace {

// The ring above (U+02DA) the pop-up has always shown after a coordinate.
const QChar kRing(0x02DA);

QString coordinate(const char* label, double value, char positive, char negative) {
  // The letter carries the sign, so a latitude of -33.456 shows 33.46 and S; zero takes the
  // positive letter.
  return QString::asprintf("%s: %0.2f", label, std::fabs(value)) + kRing +
         QLatin1Char(value >= 0.0 ? positive : negative);
}

}  // namespace

QString BuoyRecord::toHtml() const {
  QString position = coordinate("Latitude", latitude_, 'N', 'S') + QLatin1Char(' ') +
                     coordinate("Longitude", longitude_, 'E', 'W') + QStringLiteral("<br/><br/>");
  // Done before the observations are appended, so commas in their text stay.
  position.replace(QLatin1Char(','), QLatin1Char('.'));
  if (observations_.empty()) return position + QStringLiteral("<b> No recent data </b><br/>");
  QString text = position;
  for (const BuoyObservation& observation : observations_) text += observation.toHtml();
  return text;
}

}  // namespace skelvane
