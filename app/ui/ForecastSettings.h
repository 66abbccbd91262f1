#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace skelvane {

class IAppSettings;
class IDataServiceSession;
class IResourceEntity;
class ServiceRegistry;

// The forecast step and duration that downloads of one catalogue resource
// use, within the limits of its catalogue entry. The services are asked of
// the registry at each use, so a session made after the page still counts.
class ForecastSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(int defaultResolution READ defaultResolution NOTIFY defaultResolutionChanged)
  Q_PROPERTY(QString defaultTitle READ defaultTitle NOTIFY defaultTitleChanged)
  Q_PROPERTY(QString defaultDetails READ defaultDetails NOTIFY defaultDetailsChanged)
  Q_PROPERTY(int activeResolution READ activeResolution WRITE setActiveResolution NOTIFY activeResolutionChanged)
  Q_PROPERTY(int stepSize READ stepSize WRITE setStepSize NOTIFY stepSizeChanged)
  Q_PROPERTY(int minStepSize READ minStepSize NOTIFY minStepSizeChanged)
  Q_PROPERTY(int availableForecastDuration READ availableForecastDuration NOTIFY availableForecastDurationChanged)
  Q_PROPERTY(int forecastDuration READ forecastDuration WRITE setForecastDuration NOTIFY forecastDurationChanged)
 public:
  // The step a resource gets when none is stored, whatever its own step.
  static constexpr int kDefaultStep = 6;

  explicit ForecastSettings(QObject* parent = nullptr);
  explicit ForecastSettings(ServiceRegistry& registry, QObject* parent = nullptr);

  int defaultResolution() const;
  QString defaultTitle() const;
  QString defaultDetails() const;
  int activeResolution() const { return activeResolution_; }
  void setActiveResolution(int value);
  int stepSize() const { return stepSize_; }
  void setStepSize(int value);
  int minStepSize() const { return minStepSize_; }
  int availableForecastDuration() const { return availableForecastDuration_; }
  int forecastDuration() const { return forecastDuration_; }
  void setForecastDuration(int value);

  Q_INVOKABLE void update();

  // Title and details of a catalogue description "title:details" ("&deg;"
  // in the details becomes a degree sign); without a ":" both are all of it.
  static QString descriptionTitle(const QString& description);
  static QString descriptionDetails(const QString& description);

 Q_SIGNALS:
  void defaultResolutionChanged();
  void defaultTitleChanged();
  void defaultDetailsChanged();
  void activeResolutionChanged();
  void stepSizeChanged();
  void minStepSizeChanged();
  void availableForecastDurationChanged();
  void forecastDurationChanged();

 private:
  std::shared_ptr<IAppSettings> settings() const;
  std::shared_ptr<IDataServiceSession> session() const;
  QString defaultDescription() const;

  ServiceRegistry& registry_;
  int activeResolution_ = 0;
  int stepSize_ = 0;
  int minStepSize_ = 0;
  int availableForecastDuration_ = 0;
  int forecastDuration_ = 0;
};

}  // namespace skelvane
