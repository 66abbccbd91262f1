/*
 * Lets callers load a WeatherRequestPattern from a path and save one through an abstract
 * assistant, which ServiceRegistry asks the factory for at each request, so that neither depends
 * on an implementation.
 */
#pragma once

#include <QString>
#include <memory>

#include "base/WeatherRequestPattern.h"

namespace skelvane {

// Reads and writes saved download requests.
class IWeatherRequestPatternAssistant {
 public:
  virtual ~IWeatherRequestPatternAssistant() = default;
  // Throws PatternLoadException.
  virtual WeatherRequestPattern load(const QString& path) = 0;
  virtual void save(const QString& path, const WeatherRequestPattern& pattern) = 0;
};

class IWeatherRequestPatternAssistantFactory {
 public:
  virtual ~IWeatherRequestPatternAssistantFactory() = default;
  virtual std::shared_ptr<IWeatherRequestPatternAssistant> create() = 0;
};

}  // namespace skelvane
