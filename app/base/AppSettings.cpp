/*
 * Holds the user's choices in memory and mirrors each saved one to an INI file, with the
 * credentials going to a separate store. The constructor mends and opens the file, but the held
 * values are defaults until load() replaces them. From then on getters read only memory, while a
 * setter first changes memory, then writes the file, then emits its signal, and stops at once when
 * the value is unchanged. fileMutex_ guards the QSettings object and the file state, valuesMutex_
 * the held values. Where both are held, fileMutex_ is taken first; setters release valuesMutex_
 * before they touch the file.
 */
#include "base/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>
#include <cfloat>
#include <cmath>

#include "base/LinuxSecureDataCache.h"
#include "base/WholeFileWriter.h"

namespace skelvane {

namespace {

const QString kLayoutMarker = QStringLiteral("2.0");
const QString kForecastDuration = QStringLiteral("ForecastDuration");
const QString kForecastStep = QStringLiteral("ForecastStep");

// One row per unit type: its key in the file and the unit id that holds while the file has no
// value for it.
struct UnitKey {
  int type;
  const char* key;
  int fallback;
};

// load(), unitSettingsKey() and defaultUnitValue() all go by this table, so a type added here is
// loaded, saved and given a default without further code.
constexpr UnitKey kUnitKeys[] = {
    {1, "SettingsUnitWind", 5},           {2, "SettingsUnitPressure", 17},
    {3, "SettingsUnitTemperature", 33},   {4, "SettingsUnitPrecipitation", 49},
    {5, "SettingsUnitPrecipitationRate", 65}, {6, "SettingsUnitWave", 51},
    {7, "SettingsUnitDistance", 67},      {8, "SettingsUnitFractional", 71},
};

// A missing file and one that cannot be opened both give no bytes. open() then finds nothing to
// mend and leaves it to QSettings to report an access error.
QByteArray readAllOf(const QString& filePath) {
  QFile file(filePath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// NAME.damaged, or NAME.damaged.2, .3, ... when an earlier one is kept there.
QString freeDamagedName(const QString& filePath) {
  const QString base = filePath + QStringLiteral(".damaged");
  QString name = base;
  // exists() follows a link and is false when its target is gone, so links are tested separately
  // and such a name is passed over too.
  for (int number = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++number)
    name = base + QLatin1Char('.') + QString::number(number);
  return name;
}

// True when Qt's INI reader reads the line on into the next one: a quote left
// open, or a backslash before the line end. It then takes every line up to
// the next quote (or to the end of the file) as one value, without a format
// error, and every key in them is lost.
bool runsIntoNextLine(QByteArray line) {
  // The carriage return of a CRLF line end is dropped first; otherwise a backslash before it would
  // not be seen as the last character.
  if (line.endsWith('\r')) line.chop(1);
  bool quoted = false;
  for (int i = 0; i < line.size(); ++i) {
    const char c = line.at(i);
    if (c == '\\') {
      // The character after a backslash is skipped, so an escaped quote does not close the value:
      // in `k="a\"` the first quote opens, the second is skipped, and the line counts as running
      // on.
      if (++i == line.size()) return true;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      return false;  // the rest of the line is a comment
    }
  }
  return quoted;
}

// The bytes as the INI reader can read every line of them: each zero (where a
// write was lost) becomes a line feed, and each line that would run into the
// next is left out. Unchanged for a file that is whole.
QByteArray everyLineReadable(QByteArray bytes) {
  // For example `a=1`, two zeros and `b=2` become the line `a=1`, an empty line and the line
  // `b=2`, so both keys can be read.
  bytes.replace('\0', '\n');
  QList<QByteArray> lines = bytes.split('\n');
  // A bad line is emptied rather than removed. Split and join thus give back a whole file byte for
  // byte, which open() relies on when it compares the two texts to detect damage.
  for (QByteArray& line : lines)
    if (runsIntoNextLine(line)) line.clear();
  return lines.join('\n');
}

// Decides in exchange() whether a setter has anything to do.
template <typename T>
bool sameValue(const T& a, const T& b) {
  return a == b;
}

// The tolerance is absolute, about 2.2e-16. Neighbouring doubles from 1 upward are at least that
// far apart, so for zoom levels and coordinates of that size this amounts to an exact comparison.
template <>
bool sameValue<double>(const double& a, const double& b) {
  return std::fabs(a - b) < DBL_EPSILON;
}

}  // namespace

// setUnitValue() takes the empty result as a sign that the type has no place in the file.
QString unitSettingsKey(int unitType) {
  for (const UnitKey& entry : kUnitKeys)
    if (entry.type == unitType) return QLatin1String(entry.key);
  return {};
}

// Type 3, for example, gives 33. This is the table's default, not the user's present choice, which
// unitValue() returns.
int defaultUnitValue(int unitType) {
  for (const UnitKey& entry : kUnitKeys)
    if (entry.type == unitType) return entry.fallback;
  return 0;
}

// Only opens the file. load() must follow before the getters show what is stored in it.
AppSettings::AppSettings(std::shared_ptr<ISecureDataCache> store) : store_(std::move(store)) {
  open(defaultFilePath());
}

// Not through a QSettings of the organisation and application: Qt keeps the
// parse of a file for the next QSettings on it, which would then report no
// error for a file that could not be read.
QString AppSettings::defaultFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
         QLatin1String(kOrganisation) + QLatin1Char('/') + QLatin1String(kApplication) + QStringLiteral(".ini");
}

AppSettings::AppSettings(std::shared_ptr<ISecureDataCache> store, const QString& filePath)
    : store_(std::move(store)) {
  open(filePath);
}

// Runs from the constructors. Whichever way it returns, settings_ is set, so the other methods use
// it without a null test; fileWritable_ and keepReadValues_ tell load() what it may do with the
// file.
void AppSettings::open(const QString& filePath) {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  const QString folder = QFileInfo(filePath).absolutePath();
  if (!QDir(folder).exists()) QDir().mkpath(folder);
  // Lines QSettings would read as one (around zeros where a write was lost,
  // after a stray quote) are mended before it parses the file.
  const QByteArray bytes = readAllOf(filePath);
  const QByteArray readable = everyLineReadable(bytes);
  if (readable != bytes) {
    // The copy must succeed before the file is overwritten, since the lines left out of the mended
    // text survive only in that copy. If it fails, the original stays untouched and the session
    // runs without saving.
    if (!setAsideDamagedFile(filePath)) return refuseUnreadableFile(filePath);
    writeWholeFile(filePath, readable);
    // Keeps load() from clearing the values when the layout marker was among the lost lines, and
    // tells the format check below that a copy has already been made.
    keepReadValues_ = true;
  }
  settings_ = std::make_shared<QSettings>(filePath, QSettings::IniFormat);
  // QSettings reads the file at once; a file it could not read must not be
  // replaced by what this session writes.
  if (settings_->status() == QSettings::AccessError) return refuseUnreadableFile(filePath);
  if (settings_->status() != QSettings::FormatError) return;
  // A mended file can still have a format error. It was copied before mending, so it is not copied
  // a second time.
  if (!keepReadValues_ && !setAsideDamagedFile(filePath)) return refuseUnreadableFile(filePath);
  // A fresh object holds what could be parsed, without the parse's error.
  settings_ = std::make_shared<QSettings>(filePath, QSettings::IniFormat);
  keepReadValues_ = true;
}

// Reports the damage only after the copy exists. On failure it says nothing itself, as open() then
// goes to refuseUnreadableFile(), which sets its own notice.
bool AppSettings::setAsideDamagedFile(const QString& filePath) {
  const QString aside = freeDamagedName(filePath);
  if (!QFile::copy(filePath, aside)) return false;
  qWarning() << "The settings file" << filePath << "is damaged; it is kept as" << aside
             << "and every value that still reads is kept";
  setNotice(tr("The settings file %1 was damaged. Every choice that could still be read is kept; "
               "the damaged file is kept as %2.")
                .arg(QDir::toNativeSeparators(filePath), QDir::toNativeSeparators(aside)));
  return true;
}

// Puts the session in memory-only mode: with fileWritable_ false, load() writes no marker and
// writeValue() and writeSectionEntry() return early. Nothing sets the flag back, so this lasts as
// long as the object.
void AppSettings::refuseUnreadableFile(const QString& filePath) {
  // When the copy of a damaged file fails during mending, no QSettings exists yet, but readValue()
  // and fileName() still need one.
  if (!settings_) settings_ = std::make_shared<QSettings>(filePath, QSettings::IniFormat);
  fileWritable_ = false;
  qWarning() << "The settings file" << filePath << "cannot be read; changes of this session are not saved";
  setNotice(tr("The settings file %1 cannot be read. It is left as it is, and the choices you make now hold "
               "only until Skelvane closes.")
                .arg(QDir::toNativeSeparators(filePath)));
}

// Called with fileMutex_ held and straight after sync(), which is what makes a failed write show
// in status(). Later failures are passed over in silence once the first was told.
void AppSettings::checkWritten() {
  if (settings_->status() != QSettings::AccessError || writeFailureTold_) return;
  writeFailureTold_ = true;
  const QString filePath = settings_->fileName();
  qWarning() << "The settings file" << filePath << "cannot be written; the values of this session stay in memory";
  setNotice(tr("Your choices cannot be saved: the settings file %1 cannot be written (the file or its folder "
               "cannot be written, or the disk is full). They hold until Skelvane closes.")
                .arg(QDir::toNativeSeparators(filePath)));
}

// Holds the latest notice only. open() runs inside the constructor, before anything can connect to
// the signal, so its notice has to be fetched through storageNotice(). Callers hold fileMutex_
// during the emit; as it is recursive, a directly connected slot can still call storageNotice() or
// fileName().
void AppSettings::setNotice(const QString& text) {
  notice_ = text;
  Q_EMIT storageNoticeChanged(text);
}

QString AppSettings::storageNotice() const {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  return notice_;
}

QString AppSettings::fileName() const {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  return settings_->fileName();
}

bool AppSettings::fileWritable() const {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  return fileWritable_;
}

// Takes no lock of its own; load() holds fileMutex_ around it.
bool AppSettings::readLayoutMarker() {
  settings_->beginGroup(kLayoutMarker);
  const bool marked = settings_->value(kLayoutMarker, false).toBool();
  settings_->endGroup();
  return marked;
}

// Group and entry share the name, so `zoom` is read as entry `zoom` of section [zoom]. The lock
// has to span all three calls, because beginGroup() changes the prefix for every user of
// settings_.
QVariant AppSettings::readValue(const QString& key, const QVariant& fallback) {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  settings_->beginGroup(key);
  QVariant value = settings_->value(key, fallback);
  settings_->endGroup();
  return value;
}

// Reads a section whose entry names are resource ids: `12=48` becomes 12 -> 48. A name that is not
// a number is entered under id 0.
QMap<int, int> AppSettings::readSection(const QString& section) {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  QMap<int, int> entries;
  settings_->beginGroup(section);
  for (const QString& name : settings_->childKeys()) entries.insert(name.toInt(nullptr, 10), settings_->value(name).toInt());
  settings_->endGroup();
  return entries;
}

// Prepares the file, then fills a complete set of values and swaps it in. It emits no change
// signals for the values, so anything already showing old ones has to read them again. fileMutex_
// is recursive because readValue() and readSection() lock it again from here.
void AppSettings::load() {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  // A damaged file is written back with what could be read and the marker.
  if (fileWritable_ && (keepReadValues_ || !readLayoutMarker())) {
    // A readable file without the marker is in another layout, or is new, and starts from nothing.
    // After damage the marker may simply be lost, so the entries stay.
    if (!keepReadValues_) settings_->clear();
    settings_->beginGroup(kLayoutMarker);
    settings_->setValue(kLayoutMarker, true);
    settings_->endGroup();
    settings_->sync();
    checkWritten();
  }

  // Filled aside so that getters on other threads see the old values or the new ones, never a
  // mixture. Each member's initial value doubles as the fallback for a key the file lacks.
  Values loaded;
  loaded.mapProvider = readValue(QStringLiteral("MapProvider"), loaded.mapProvider).toString();
  loaded.mapType = readValue(QStringLiteral("MapType"), loaded.mapType).toInt();
  loaded.showMapLabels = readValue(QStringLiteral("ShowMapLabels"), loaded.showMapLabels).toBool();
  loaded.zoom = readValue(QStringLiteral("zoom"), loaded.zoom).toDouble();
  loaded.latitude = readValue(QStringLiteral("latitude"), loaded.latitude).toDouble();
  loaded.longitude = readValue(QStringLiteral("longitude"), loaded.longitude).toDouble();
  loaded.flagLatitude = readValue(QStringLiteral("fLatitude"), loaded.flagLatitude).toDouble();
  loaded.flagLongitude = readValue(QStringLiteral("fLongitude"), loaded.flagLongitude).toDouble();
  // Without a store the login and password stay empty and the user counts as logged out.
  if (store_) {
    loaded.login = store_->value(SecureDataLogin);
    loaded.password = store_->value(SecureDataPassword);
    loaded.loggedIn = store_->value(SecureDataLoggedIn) == QLatin1String("1");
  }
  loaded.resolution = readValue(QStringLiteral("CurrentUserResolution"), loaded.resolution).toInt();
  loaded.forecastDurations = readSection(kForecastDuration);
  loaded.forecastSteps = readSection(kForecastStep);
  loaded.gribFilesDuration = readValue(QStringLiteral("SettingsGribFilesDuration"), loaded.gribFilesDuration).toInt();
  loaded.animationSpeed = readValue(QStringLiteral("SettingsAnimationSpeed"), loaded.animationSpeed).toInt();
  loaded.legendShown = readValue(QStringLiteral("SettingsLegendShown"), loaded.legendShown).toBool();
  loaded.isobarsShown = readValue(QStringLiteral("SettingsIsobarsShown"), loaded.isobarsShown).toBool();
  loaded.buoysShown = readValue(QStringLiteral("SettingsBuoyShow"), loaded.buoysShown).toBool();
  loaded.flagShown = readValue(QStringLiteral("SettingsIsFlagShown"), loaded.flagShown).toBool();
  loaded.colorScheme = readValue(QStringLiteral("SettingsColorScheme"), loaded.colorScheme).toString();
  loaded.weatherOpacity = readValue(QStringLiteral("WeatherOpacity"), loaded.weatherOpacity).toInt();
  loaded.fullscreen = readValue(QStringLiteral("Fullscreen"), loaded.fullscreen).toBool();
  loaded.screen = readValue(QStringLiteral("Screen"), loaded.screen).toInt();
  loaded.windowWidth = readValue(QStringLiteral("WindowWidth"), loaded.windowWidth).toInt();
  loaded.windowHeight = readValue(QStringLiteral("WindowHeight"), loaded.windowHeight).toInt();
  loaded.windowX = readValue(QStringLiteral("WindowX"), loaded.windowX).toInt();
  loaded.windowY = readValue(QStringLiteral("WindowY"), loaded.windowY).toInt();
  // Each listed type gets an entry even when the file has none, so unitValue() returns the table's
  // default for it rather than 0.
  for (const UnitKey& entry : kUnitKeys)
    loaded.units.insert(entry.type, readValue(QLatin1String(entry.key), entry.fallback).toInt());

  std::lock_guard<std::mutex> valuesLock(valuesMutex_);
  // These two are not kept in the file; without the copy a second load() would reset them.
  loaded.meteoEntity = values_.meteoEntity;
  loaded.userBuoysRequest = values_.userBuoysRequest;
  values_ = loaded;
}

// Writes the file only: the held value is the caller's to change, as set() does beforehand. In a
// session that cannot save, the call returns without effect.
void AppSettings::writeValue(const QString& key, const QVariant& value) {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  if (!fileWritable_) return;
  settings_->beginGroup(key);
  settings_->setValue(key, value);
  settings_->endGroup();
  // Written out at once instead of at Qt's next turn of the event loop, so that checkWritten()
  // sees the result of this very change.
  settings_->sync();
  checkWritten();
}

// Unlike writeValue(), puts many entries in one section: resource 12 with 48 hours becomes
// `12=48`, the form readSection() reads back.
void AppSettings::writeSectionEntry(const QString& section, int resourceId, int hours) {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  if (!fileWritable_) return;
  settings_->beginGroup(section);
  settings_->setValue(QString::number(resourceId), hours);
  settings_->endGroup();
  settings_->sync();
  checkWritten();
}

// The field is chosen by member pointer, and a copy is returned, so the caller holds nothing that
// another thread could change.
template <typename T>
T AppSettings::get(T Values::*field) const {
  std::lock_guard<std::mutex> lock(valuesMutex_);
  return values_.*field;
}

// Compares and stores under one lock, so of two threads setting the same new value only one gets
// true and goes on to write and signal.
template <typename T>
bool AppSettings::exchange(T Values::*field, const T& value) {
  std::lock_guard<std::mutex> lock(valuesMutex_);
  if (sameValue(values_.*field, value)) return false;
  values_.*field = value;
  return true;
}

// For values without a change signal. The key must be the one load() reads, which can differ from
// the field's name, as with flagLatitude and `fLatitude`.
template <typename T>
void AppSettings::set(T Values::*field, const T& value, const char* key) {
  if (!exchange(field, value)) return;
  writeValue(QLatin1String(key), QVariant::fromValue(value));
}

template <typename T, typename Signal>
void AppSettings::set(T Values::*field, const T& value, const char* key, Signal signal) {
  if (!exchange(field, value)) return;
  writeValue(QLatin1String(key), QVariant::fromValue(value));
  // Both mutexes are free again here, so a slot may call getters and setters. A slot that sets the
  // same value back ends the chain in exchange(). The signal also goes out when the file cannot be
  // written.
  Q_EMIT(this->*signal)(value);
}

// Login and password go to the secure store and never to the INI file. Without a store they last
// for the session only, and no signal tells of the change.
void AppSettings::setCredential(QString Values::*field, const QString& value, int kind) {
  if (!exchange(field, value)) return;
  if (store_) store_->setValue(kind, value);
}

bool AppSettings::fullscreen() const { return get(&Values::fullscreen); }
void AppSettings::setFullscreen(bool value) { set(&Values::fullscreen, value, "Fullscreen"); }
int AppSettings::screen() const { return get(&Values::screen); }
void AppSettings::setScreen(int value) { set(&Values::screen, value, "Screen"); }
int AppSettings::windowWidth() const { return get(&Values::windowWidth); }
void AppSettings::setWindowWidth(int value) { set(&Values::windowWidth, value, "WindowWidth"); }
int AppSettings::windowHeight() const { return get(&Values::windowHeight); }
void AppSettings::setWindowHeight(int value) { set(&Values::windowHeight, value, "WindowHeight"); }
int AppSettings::windowX() const { return get(&Values::windowX); }
void AppSettings::setWindowX(int value) { set(&Values::windowX, value, "WindowX"); }
int AppSettings::windowY() const { return get(&Values::windowY); }
void AppSettings::setWindowY(int value) { set(&Values::windowY, value, "WindowY"); }

QString AppSettings::mapProvider() const { return get(&Values::mapProvider); }
void AppSettings::setMapProvider(const QString& value) {
  set(&Values::mapProvider, value, "MapProvider", &IAppSettings::mapProviderChanged);
}
int AppSettings::mapType() const { return get(&Values::mapType); }
void AppSettings::setMapType(int value) { set(&Values::mapType, value, "MapType", &IAppSettings::mapTypeChanged); }
bool AppSettings::showMapLabels() const { return get(&Values::showMapLabels); }
void AppSettings::setShowMapLabels(bool value) {
  set(&Values::showMapLabels, value, "ShowMapLabels", &IAppSettings::showMapLabelsChanged);
}

double AppSettings::zoom() const { return get(&Values::zoom); }
void AppSettings::setZoom(double value) { set(&Values::zoom, value, "zoom"); }
double AppSettings::latitude() const { return get(&Values::latitude); }
void AppSettings::setLatitude(double value) { set(&Values::latitude, value, "latitude"); }
double AppSettings::longitude() const { return get(&Values::longitude); }
void AppSettings::setLongitude(double value) { set(&Values::longitude, value, "longitude"); }
double AppSettings::flagLatitude() const { return get(&Values::flagLatitude); }
void AppSettings::setFlagLatitude(double value) { set(&Values::flagLatitude, value, "fLatitude"); }
double AppSettings::flagLongitude() const { return get(&Values::flagLongitude); }
void AppSettings::setFlagLongitude(double value) { set(&Values::flagLongitude, value, "fLongitude"); }

QString AppSettings::login() const { return get(&Values::login); }
void AppSettings::setLogin(const QString& value) { setCredential(&Values::login, value, SecureDataLogin); }
QString AppSettings::password() const { return get(&Values::password); }
void AppSettings::setPassword(const QString& value) { setCredential(&Values::password, value, SecureDataPassword); }
bool AppSettings::isLoggedIn() const { return get(&Values::loggedIn); }
void AppSettings::setLoggedIn(bool value) {
  if (!exchange(&Values::loggedIn, value)) return;
  // Stored as text, and load() takes only "1" as logged in, so the two must stay in step.
  if (store_) store_->setValue(SecureDataLoggedIn, value ? QStringLiteral("1") : QStringLiteral("0"));
}

int AppSettings::meteoEntity() const { return get(&Values::meteoEntity); }
// Held for the session and signalled, but not saved.
void AppSettings::setMeteoEntity(int value) {
  if (exchange(&Values::meteoEntity, value)) Q_EMIT meteoEntityChanged(value);
}
int AppSettings::resolution() const { return get(&Values::resolution); }
void AppSettings::setResolution(int value) {
  set(&Values::resolution, value, "CurrentUserResolution", &IAppSettings::resolutionChanged);
}

// -1 means that no hours were chosen for the resource.
int AppSettings::hoursOf(QMap<int, int> Values::*map, int resourceId) const {
  std::lock_guard<std::mutex> lock(valuesMutex_);
  return (values_.*map).value(resourceId, -1);
}

// Setting -1 for a resource without an entry equals the "none" answer and so changes nothing.
void AppSettings::setHoursOf(QMap<int, int> Values::*map, const QString& section, int resourceId, int hours) {
  {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    if ((values_.*map).value(resourceId, -1) == hours) return;
    (values_.*map).insert(resourceId, hours);
  }
  // Called after the block has released valuesMutex_; locking the file while holding it would
  // reverse the order used in load() and could deadlock.
  writeSectionEntry(section, resourceId, hours);
}

int AppSettings::forecastDuration(int resourceId) const { return hoursOf(&Values::forecastDurations, resourceId); }
void AppSettings::setForecastDuration(int resourceId, int hours) {
  setHoursOf(&Values::forecastDurations, kForecastDuration, resourceId, hours);
}
int AppSettings::forecastStep(int resourceId) const { return hoursOf(&Values::forecastSteps, resourceId); }
void AppSettings::setForecastStep(int resourceId, int hours) {
  setHoursOf(&Values::forecastSteps, kForecastStep, resourceId, hours);
}

int AppSettings::gribFilesDuration() const { return get(&Values::gribFilesDuration); }
void AppSettings::setGribFilesDuration(int days) {
  set(&Values::gribFilesDuration, days, "SettingsGribFilesDuration");
}
int AppSettings::animationSpeed() const { return get(&Values::animationSpeed); }
void AppSettings::setAnimationSpeed(int value) { set(&Values::animationSpeed, value, "SettingsAnimationSpeed"); }
bool AppSettings::legendShown() const { return get(&Values::legendShown); }
void AppSettings::setLegendShown(bool value) {
  set(&Values::legendShown, value, "SettingsLegendShown", &IAppSettings::legendVisibilityChanged);
}
bool AppSettings::isobarsShown() const { return get(&Values::isobarsShown); }
void AppSettings::setIsobarsShown(bool value) {
  set(&Values::isobarsShown, value, "SettingsIsobarsShown", &IAppSettings::isobarsVisibilityChanged);
}
bool AppSettings::buoysShown() const { return get(&Values::buoysShown); }
void AppSettings::setBuoysShown(bool value) {
  set(&Values::buoysShown, value, "SettingsBuoyShow", &IAppSettings::buoysVisibilityChanged);
}
bool AppSettings::userBuoysRequest() const { return get(&Values::userBuoysRequest); }
// Neither saved nor signalled, so whoever needs the value has to ask for it.
void AppSettings::setUserBuoysRequest(bool value) {
  std::lock_guard<std::mutex> lock(valuesMutex_);
  values_.userBuoysRequest = value;
}
bool AppSettings::flagShown() const { return get(&Values::flagShown); }
void AppSettings::setFlagShown(bool value) {
  set(&Values::flagShown, value, "SettingsIsFlagShown", &IAppSettings::weatherPickerVisibilityChanged);
}
QString AppSettings::colorScheme() const { return get(&Values::colorScheme); }
void AppSettings::setColorScheme(const QString& value) {
  set(&Values::colorScheme, value, "SettingsColorScheme", &IAppSettings::colorSchemeChanged);
}
int AppSettings::weatherOpacity() const { return get(&Values::weatherOpacity); }
void AppSettings::setWeatherOpacity(int value) {
  set(&Values::weatherOpacity, value, "WeatherOpacity", &IAppSettings::weatherOpacityChanged);
}

// Gives 0 for a type outside the table that was never set, and for every type not yet set before
// load().
int AppSettings::unitValue(int unitType) const {
  std::lock_guard<std::mutex> lock(valuesMutex_);
  return values_.units.value(unitType, 0);
}
// After loading a file without a wind unit, type 1 holds 5: setting 5 returns at once, while
// setting 6 writes `SettingsUnitWind=6` and emits the signal.
void AppSettings::setUnitValue(int unitType, int unitId) {
  {
    std::lock_guard<std::mutex> lock(valuesMutex_);
    if (values_.units.value(unitType, 0) == unitId) return;
    values_.units.insert(unitType, unitId);
  }
  const QString key = unitSettingsKey(unitType);
  // A type outside the table is still held and signalled, but has no key to be saved under.
  if (!key.isEmpty()) writeValue(key, unitId);
  Q_EMIT unitValueChanged(unitType, unitId);
}

// Loads before returning, so callers never see the bare defaults of a new object. Each call makes
// a separate object with its own values and locks.
std::shared_ptr<IAppSettings> AppSettingsFactory::create() {
  auto settings = std::make_shared<AppSettings>(makeSecureDataCache());
  settings->load();
  return settings;
}

}  // namespace skelvane
