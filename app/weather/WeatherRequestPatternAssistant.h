#pragma once

#include "base/IWeatherRequestPatternAssistant.h"

namespace skelvane {

// Pattern files: JSON "Version" "5.0", or the older whitespace-separated text
// form, which is converted to JSON in place (the original stays when the new
// file cannot be written). Patterns live in the favourites folder; the
// assistant writes nowhere else.
class WeatherRequestPatternAssistant : public IWeatherRequestPatternAssistant {
 public:
  WeatherRequestPattern load(const QString& path) override;
  void save(const QString& path, const WeatherRequestPattern& pattern) override;

  // True for a path inside the data root's favourites folder.
  static bool insideFavourites(const QString& path);

 private:
  static WeatherRequestPattern fromJson(const QJsonObject& root);
  static WeatherRequestPattern fromText(const QByteArray& text);
};

class WeatherRequestPatternAssistantFactory : public IWeatherRequestPatternAssistantFactory {
 public:
  std::shared_ptr<IWeatherRequestPatternAssistant> create() override;
};

}  // namespace skelvane
