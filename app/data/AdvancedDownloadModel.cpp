/*
 * Settles forecast length and step from the stored settings first and the session's catalogue
 * entry second, writing back what the catalogue gave so that the settings can answer next time.
 * The constructor runs this once; a later change of resolution reaches the members only through
 * another update call. Labels and default file names are computed on demand from one replaceable
 * clock.
 */
#include "data/AdvancedDownloadModel.h"

#include <QFile>
#include <QLocale>

#include "base/DataPaths.h"
#include "base/ServiceRegistry.h"

namespace skelvane {

namespace {
// The longest file name the file systems take, in bytes.
constexpr int kLongestFileName = 255;
}  // namespace

AdvancedDownloadModel::AdvancedDownloadModel(QObject* parent)
    : AdvancedDownloadModel(ServiceRegistry::instance().appSettings(), ServiceRegistry::instance().dataServiceSession(),
                            {}, parent) {}

AdvancedDownloadModel::AdvancedDownloadModel(std::shared_ptr<IAppSettings> settings,
                                             std::shared_ptr<IDataServiceSession> session, Clock clock,
                                             QObject* parent)
    : QObject(parent), settings_(std::move(settings)), session_(std::move(session)), clock_(std::move(clock)) {
  update();
}

QDateTime AdvancedDownloadModel::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

// A stored -1 means not set yet. Duration and step are filled in separately, so a stored duration
// is kept when only the step is missing.
void AdvancedDownloadModel::update() {
  if (!settings_) return;
  const int resolution = settings_->resolution();
  int duration = settings_->forecastDuration(resolution);
  int step = settings_->forecastStep(resolution);
  if (duration == -1 || step == -1) {
    if (const auto entry = session_ ? session_->entryById(resolution) : nullptr) {
      if (duration == -1) {
        duration = entry->framesCount();
        settings_->setForecastDuration(resolution, duration);
      }
      if (step == -1) {
        step = entry->timeStep();
        settings_->setForecastStep(resolution, step);
      }
    }
  }
  // Without a stored value or a catalogue entry the page keeps its last
  // values (at first 240 hours in steps of 6): a range and a step are always
  // defined.
  if (duration > 0) forecastDuration_ = duration;
  if (step > 0) forecastStep_ = step;
  // Both signals go out even when the values stayed the same.
  Q_EMIT forecastDurationChanged();
  Q_EMIT forecastStepChanged();
}

QString AdvancedDownloadModel::forecastHourToTimeLabel(int forecastHour) const {
  // Hours count from midnight UTC of the current UTC day, not from now. Hour 30 is 06:00 UTC
  // tomorrow, which reads 08:00 AM on a machine two hours ahead of UTC.
  const QDateTime midnight(now().toUTC().date(), QTime(0, 0), Qt::UTC);
  const QDateTime t = midnight.addSecs(static_cast<qint64>(forecastHour) * 3600).toLocalTime();
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  return QStringLiteral("%1 %2, %3 %4")
      .arg(english.toString(t.time(), QStringLiteral("hh:mm AP")),
           english.dayName(t.date().dayOfWeek(), QLocale::ShortFormat), QString::number(t.date().day()),
           english.monthName(t.date().month(), QLocale::ShortFormat));
}

QString AdvancedDownloadModel::getDefaultFavouritesFileName() const {
  return QStringLiteral("custom_forecast_%1").arg(now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm")));
}

QString AdvancedDownloadModel::getAbsolutePath(const QString& fileName) const {
  // The limit is on encoded bytes, not characters: in UTF-8, 130 two-byte letters take 260 bytes
  // and are refused.
  if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
      fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(0)) ||
      QFile::encodeName(fileName).size() > kLongestFileName)
    return {};
  return favouritesPath(fileName);
}

}  // namespace skelvane
