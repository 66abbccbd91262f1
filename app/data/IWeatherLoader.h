/*
 * Lets callers get a weather loader without naming its class: the factory takes the session and
 * the entity assistant and returns the loader behind its interface, where the user agent text can
 * be set.
 */
#pragma once

#include <QString>
#include <memory>

#include "data/IDataServiceSession.h"
#include "weather/IMeteoEntityAssistant.h"

namespace skelvane {

// Downloads forecasts from the data service on worker threads.
class IWeatherLoader {
 public:
  virtual ~IWeatherLoader() = default;
  virtual void setUserAgent(const QString& text) = 0;
};

class IDataLoaderFactory {
 public:
  virtual ~IDataLoaderFactory() = default;
  virtual std::shared_ptr<IWeatherLoader> create(std::shared_ptr<IDataServiceSession> session,
                                                 std::shared_ptr<IMeteoEntityAssistant> assistant) = 0;
};

}  // namespace skelvane
