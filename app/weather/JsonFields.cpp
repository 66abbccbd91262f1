/*
 * Converts positions and moments to and from their JSON form and saves finished documents. Reading
 * a location checks its sections before it touches the caller's points, while dates and hours
 * travel as two separate texts in UTC.
 */
#include "weather/JsonFields.h"

#include <QJsonDocument>

#include "base/WholeFileWriter.h"
#include "weather/PatternExceptions.h"

namespace skelvane::json_fields {

QJsonObject pointObject(const GeoPoint& point) {
  return QJsonObject{{QStringLiteral("Latitude"), point.latitude}, {QStringLiteral("Longitude"), point.longitude}};
}

GeoPoint pointFrom(const QJsonObject& object) {
  return GeoPoint(object.value(QStringLiteral("Latitude")).toDouble(), object.value(QStringLiteral("Longitude")).toDouble());
}

QJsonObject geoLocation(const GeoPoint& topRight, const GeoPoint& bottomLeft) {
  const GeoPoint centre(topRight.latitude + bottomLeft.latitude, topRight.longitude + bottomLeft.longitude);
  return QJsonObject{{QStringLiteral("BottomLeft"), pointObject(bottomLeft)},
                     {QStringLiteral("Center"), pointObject(centre)},
                     {QStringLiteral("TopRight"), pointObject(topRight)}};
}

// Both pointers must be valid. They are written only after every check has passed, so an exception
// leaves the caller's points as they were. An empty corner object passes the checks and reads as
// 0, 0.
void readGeoLocation(const QJsonObject& root, GeoPoint* topRight, GeoPoint* bottomLeft) {
  const QJsonValue location = root.value(QStringLiteral("GeoLocation"));
  if (!location.isObject()) throw PatternLoadException("Geo location section is missed");
  const QJsonValue top = location.toObject().value(QStringLiteral("TopRight"));
  if (!top.isObject()) throw PatternLoadException("Geo location top right section is missed");
  const QJsonValue bottom = location.toObject().value(QStringLiteral("BottomLeft"));
  if (!bottom.isObject()) throw PatternLoadException("Geo location left bottom section is missed");
  *topRight = pointFrom(top.toObject());
  *bottomLeft = pointFrom(bottom.toObject());
}

QString dateText(const QDateTime& time) { return time.toUTC().date().toString(QStringLiteral("yyyy.MM.dd")); }

// Minutes are dropped, not rounded: 14:50 at UTC+2 is 12:50 UTC and gives "12", so reading it back
// yields 12:00.
QString hourText(const QDateTime& time) { return time.toUTC().time().toString(QStringLiteral("hh")); }

// A date text that does not match the pattern gives an invalid moment, not an exception, so
// callers have to test the result.
QDateTime momentFrom(const QString& date, const QString& hour) {
  return QDateTime(QDate::fromString(date, QStringLiteral("yyyy.MM.dd")), QTime::fromString(hour, QStringLiteral("hh")),
                   Qt::UTC);
}

bool saveDocument(const QString& path, const QJsonObject& root) {
  return writeWholeFile(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

}  // namespace skelvane::json_fields
