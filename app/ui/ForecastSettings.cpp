/*
 * Keeps a step and a duration for one catalogue resource and saves both under that resource's id.
 * The chosen id drives everything: changing it runs update(), which reads the limits from the
 * catalogue entry and then the saved values, or saves defaults where none exist. Without a session
 * or a matching entry, update() leaves the numbers as they were.
 */
#include "ui/ForecastSettings.h"

#include <QStringList>

#include "base/ServiceRegistry.h"

namespace skelvane {

namespace {
constexpr int kNothingStored = -1;
}  // namespace

ForecastSettings::ForecastSettings(QObject* parent) : ForecastSettings(ServiceRegistry::instance(), parent) {}

// The registry is held by reference and must outlive this object. The stored resolution is taken
// first because update() looks up the entry by it.
ForecastSettings::ForecastSettings(ServiceRegistry& registry, QObject* parent) : QObject(parent), registry_(registry) {
  if (const auto stored = settings()) activeResolution_ = stored->resolution();
  update();
}

std::shared_ptr<IAppSettings> ForecastSettings::settings() const { return registry_.appSettings(); }

std::shared_ptr<IDataServiceSession> ForecastSettings::session() const { return registry_.dataServiceSession(); }

int ForecastSettings::defaultResolution() const {
  const auto stored = settings();
  return stored ? stored->resolution() : 0;
}

QString ForecastSettings::defaultDescription() const {
  const auto stored = settings();
  const auto catalogue = session();
  // Both services are needed: the settings give the id, the session the entry to match. An unknown
  // id also ends in an empty text.
  if (!stored || !catalogue) return {};
  const int resolution = stored->resolution();
  for (const auto& entry : catalogue->allEntries())
    if (entry && entry->id() == resolution) return entry->description();
  return {};
}

QString ForecastSettings::descriptionTitle(const QString& description) {
  // Splitting an empty text still gives one empty part, so first() has an element to return.
  return description.split(QLatin1Char(':')).first();
}

QString ForecastSettings::descriptionDetails(const QString& description) {
  const QStringList parts = description.split(QLatin1Char(':'));
  if (parts.size() < 2) return description;
  // A copy, since replace() edits in place: "Wind:0.25&deg;" gives "0.25°".
  QString details = parts.at(1);
  return details.replace(QStringLiteral("&deg;"), QStringLiteral("\u00B0"));
}

QString ForecastSettings::defaultTitle() const { return descriptionTitle(defaultDescription()); }

QString ForecastSettings::defaultDetails() const { return descriptionDetails(defaultDescription()); }

void ForecastSettings::setActiveResolution(int value) {
  if (value == activeResolution_) return;
  // Must precede update(), which loads and saves under this id.
  activeResolution_ = value;
  Q_EMIT activeResolutionChanged();
  update();
}

void ForecastSettings::setStepSize(int value) {
  stepSize_ = value;
  if (const auto stored = settings()) stored->setForecastStep(activeResolution_, value);
}

void ForecastSettings::setForecastDuration(int value) {
  forecastDuration_ = value;
  if (const auto stored = settings()) stored->setForecastDuration(activeResolution_, value);
}

void ForecastSettings::update() {
  const auto catalogue = session();
  if (!catalogue) return;
  const auto entry = catalogue->entryById(activeResolution_);
  if (!entry) return;
  if (availableForecastDuration_ != entry->framesCount()) {
    availableForecastDuration_ = entry->framesCount();
    Q_EMIT availableForecastDurationChanged();
  }
  if (minStepSize_ != entry->timeStep()) {
    minStepSize_ = entry->timeStep();
    Q_EMIT minStepSizeChanged();
  }
  const auto stored = settings();
  if (!stored) return;
  const int step = stored->forecastStep(activeResolution_);
  // The default goes through the setter so that it is saved too, and the next update() finds 6
  // instead of -1.
  if (step == kNothingStored)
    setStepSize(kDefaultStep);
  else
    stepSize_ = step;
  Q_EMIT stepSizeChanged();
  const int duration = stored->forecastDuration(activeResolution_);
  if (duration == kNothingStored)
    setForecastDuration(entry->framesCount());
  else
    forecastDuration_ = duration;
  Q_EMIT forecastDurationChanged();
}

}  // namespace skelvane
