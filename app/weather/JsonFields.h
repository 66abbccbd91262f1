#pragma once

#include <cmath>
#include <limits>
#include <optional>

#include <QDateTime>
#include <QJsonValue>
#include <QJsonObject>
#include <QString>

#include "base/GeoRegion.h"

// JSON pieces the sidecars and the request patterns share.
namespace skelvane::json_fields {

// {"Latitude": ..., "Longitude": ...}; a missing number reads as 0.
QJsonObject pointObject(const GeoPoint& point);
GeoPoint pointFrom(const QJsonObject& object);

// "GeoLocation": "BottomLeft", "Center" (the sum of the corners, as the format
// has it) and "TopRight".
QJsonObject geoLocation(const GeoPoint& topRight, const GeoPoint& bottomLeft);
// Reads "TopRight" and "BottomLeft" of the root's "GeoLocation"; throws
// PatternLoadException naming the missing section.
void readGeoLocation(const QJsonObject& root, GeoPoint* topRight, GeoPoint* bottomLeft);

// Date "yyyy.MM.dd" and hour "hh" of a moment, in UTC.
QString dateText(const QDateTime& time);
QString hourText(const QDateTime& time);
// The UTC moment of a date and an hour text (minutes and seconds 0).
QDateTime momentFrom(const QString& date, const QString& hour);

// A JSON number as an integer of type T, its fraction dropped as the files have
// always been read; nothing when it is not a number or T cannot hold it.
template <class T>
std::optional<T> wholeNumber(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = std::trunc(value.toDouble());
  const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
  const double beyond = std::ldexp(1.0, std::numeric_limits<T>::digits);
  if (!std::isfinite(number) || number < lowest || number >= beyond) return std::nullopt;
  return static_cast<T>(number);
}

// Writes the document indented, whole or not at all.
bool saveDocument(const QString& path, const QJsonObject& root);

}  // namespace skelvane::json_fields
