/*
 * Turns request pattern files into WeatherRequestPattern objects and back. Loading tries JSON
 * first and takes whatever is not a JSON object as the older text form; such a file is rewritten
 * as JSON through the same save that callers use, if it lies in the favourites folder. Failures to
 * load are thrown as PatternLoadException, while failures to save only reach the log. No state is
 * kept between calls.
 */
#include "weather/WeatherRequestPatternAssistant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QtDebug>

#include "base/DataPaths.h"
#include "weather/JsonFields.h"
#include "weather/PatternExceptions.h"

namespace skelvane {

using namespace json_fields;

namespace {

// A missing setting reads as 0; a number no int can hold makes the file bad.
int intMember(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  // Text counts as missing too: a quoted "3" reads as 0, not 3.
  if (!value.isDouble()) return 0;
  const auto number = wholeNumber<int>(value);
  if (!number) throw PatternLoadException("Incorrect downloading settings value");
  return *number;
}

// The entity of each bit of an older pattern's entity set, in bit order.
constexpr std::pair<int, int> kEntityBits[] = {{0x01, 1}, {0x02, 3}, {0x04, 2}, {0x08, 5},
                                               {0x10, 7}, {0x20, 8}, {0x40, 9}, {0x80, 10}};

}  // namespace

// Both paths are made absolute and cleaned of ".." before the comparison, which works on text
// alone, so the file need not exist yet. The added slash keeps a sibling such as "favourites2/a"
// out, and the folder itself gives false.
bool WeatherRequestPatternAssistant::insideFavourites(const QString& path) {
  const QString folder = QDir::cleanPath(QFileInfo(favouritesPath(QString())).absoluteFilePath());
  const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  return file.startsWith(folder + QLatin1Char('/'));
}

WeatherRequestPattern WeatherRequestPatternAssistant::fromJson(const QJsonObject& root) {
  WeatherRequestPattern pattern;
  const QJsonValue entities = root.value(QStringLiteral("MeteoEntities"));
  if (!entities.isArray()) throw PatternLoadException("Entities section is missed");
  std::vector<int> list;
  // One element that is no whole number rejects the pattern; an empty array passes and gives a
  // pattern without entities.
  for (const QJsonValue& element : entities.toArray()) {
    const auto entity = wholeNumber<int>(element);
    if (!entity) throw PatternLoadException("Incorrect meteo entities value");
    list.push_back(*entity);
  }
  pattern.setMeteoEntities(list);
  GeoPoint topRight, bottomLeft;
  readGeoLocation(root, &topRight, &bottomLeft);
  pattern.setPointNE(topRight);
  pattern.setPointSW(bottomLeft);
  const QJsonValue settingsValue = root.value(QStringLiteral("DownloadSettings"));
  if (!settingsValue.isObject()) throw PatternLoadException("Downloading setting section is missed");
  const QJsonObject settings = settingsValue.toObject();
  pattern.setCreated(momentFrom(settings.value(QStringLiteral("Date")).toString(),
                                settings.value(QStringLiteral("Time")).toString()));
  pattern.setDayOffset(intMember(settings, "StartDay"));
  pattern.setHourOffset(intMember(settings, "StartHour"));
  pattern.setStepSize(intMember(settings, "Step"));
  pattern.setStepsCount(intMember(settings, "StepsCount"));
  return pattern;
}

// The fields have no names, only an order, so every value must be read, even those that go unused,
// to reach the next one.
WeatherRequestPattern WeatherRequestPatternAssistant::fromText(const QByteArray& text) {
  QTextStream in(text);
  // The decimal mark is a point whatever the user's locale.
  in.setLocale(QLocale::c());
  double swLatitude = 0, swLongitude = 0, unusedReal = 0, neLatitude = 0, neLongitude = 0;
  int bits = 0, unusedInt = 0, dayOffset = 0, hourOffset = 0, stepSize = 0, stepsCount = 0;
  QString unusedWord, date, hour;
  in >> swLatitude >> swLongitude >> unusedReal >> unusedReal >> bits >> unusedWord >> unusedInt >> neLatitude >>
      neLongitude >> unusedInt >> dayOffset >> hourOffset >> stepSize >> stepsCount >> date >> hour;
  std::vector<int> entities;
  // For example, 0x0B has the bits 0x01, 0x02 and 0x08 and gives the entities 1, 3 and 5. The
  // order is that of the table: 0x06 gives 3, then 2.
  for (const auto& [bit, entity] : kEntityBits)
    if (bits & bit) entities.push_back(entity);
  // The north-east corner goes first here, though the text holds the south-west one first.
  return WeatherRequestPattern(momentFrom(date, hour), GeoPoint(neLatitude, neLongitude),
                               GeoPoint(swLatitude, swLongitude), dayOffset, hourOffset, stepSize, stepsCount,
                               entities);
}

WeatherRequestPattern WeatherRequestPatternAssistant::load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) throw PatternLoadException("File can't be opened");
  const QByteArray bytes = file.readAll();
  file.close();
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  // A JSON object with a bad section throws from fromJson; it is not tried as text.
  if (error.error == QJsonParseError::NoError && document.isObject()) return fromJson(document.object());

  // An older text pattern: converted to JSON in place. The new file replaces
  // the old one only once it is written whole.
  const WeatherRequestPattern pattern = fromText(bytes);
  // A text pattern elsewhere is still loaded, but its file stays as it is.
  if (insideFavourites(path)) save(path, pattern);
  return pattern;
}

// The caller is not told of a failure, so load can return a converted pattern even when its new
// file could not be written.
void WeatherRequestPatternAssistant::save(const QString& path, const WeatherRequestPattern& pattern) {
  if (!insideFavourites(path)) {
    qWarning() << "Request patterns are kept in the favourites folder only; not written:" << path;
    return;
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QJsonArray entities;
  for (int entity : pattern.meteoEntities()) entities.append(entity);
  const QJsonObject settings{{QStringLiteral("Date"), dateText(pattern.created())},
                             {QStringLiteral("StartDay"), pattern.dayOffset()},
                             {QStringLiteral("StartHour"), pattern.hourOffset()},
                             {QStringLiteral("Step"), pattern.stepSize()},
                             {QStringLiteral("StepsCount"), pattern.stepsCount()},
                             {QStringLiteral("Time"), hourText(pattern.created())}};
  // These keys must match those fromJson reads, except "Favorite" and "Version", which it does not
  // look at.
  const QJsonObject root{{QStringLiteral("DownloadSettings"), settings},
                         {QStringLiteral("Favorite"), true},
                         {QStringLiteral("GeoLocation"), geoLocation(pattern.pointNE(), pattern.pointSW())},
                         {QStringLiteral("MeteoEntities"), entities},
                         {QStringLiteral("Version"), QStringLiteral("5.0")}};
  if (!saveDocument(path, root)) qWarning() << "The request pattern" << path << "could not be written";
}

std::shared_ptr<IWeatherRequestPatternAssistant> WeatherRequestPatternAssistantFactory::create() {
  return std::make_shared<WeatherRequestPatternAssistant>();
}

}  // namespace skelvane
