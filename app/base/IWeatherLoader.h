#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "base/GeoRegion.h"
#include "base/IDataServiceSession.h"
#include "base/IMeteoEntityAssistant.h"

namespace skelvane {

// The receiver of a weather loader's reports. Download reports come on the
// download thread; the no-data failure and the suggestion come inside load().
class IWeatherLoaderCallback {
 public:
  virtual ~IWeatherLoaderCallback() = default;
  // Bytes received of the attachment: 0 when it starts, then after each chunk.
  virtual void onLoadingProgress(int current, int total) = 0;
  virtual void onLoadingSucceeded(const std::string& path) = 0;
  virtual void onLoadingFailed(const std::string& text) = 0;
  // Another catalogue entry than the asked-for one serves the request; the
  // loader waits for acceptSuggestion or rejectSuggestion.
  virtual void onResourceSuggested(int resourceId) = 0;
};

// Downloads one forecast file at a time from the data service.
class IWeatherLoader {
 public:
  virtual ~IWeatherLoader() = default;
  // Not owned. Once setCallback returns, no report reaches the previous
  // receiver any more (a report in progress is waited for).
  virtual void setCallback(IWeatherLoaderCallback* callback) = 0;
  virtual void setDownloadFolder(const QString& folder) = 0;
  virtual void setUserAgent(const QString& text) = 0;
  // Ends a running download and prepares a new one.
  virtual void load(const GeoRegion& region, const std::vector<int>& meteoEntities, const QDateTime& start,
                    const QDateTime& end, int stepSeconds, int resourceId) = 0;
  // Ends a running download and waits for its thread.
  virtual void stop() = 0;
  // Ends a running download without waiting: its failure report follows on
  // the download thread, whose end a later download or the loader's
  // destruction waits for.
  virtual void cancel() = 0;
  // Ends a running download and drops its reports: none reaches the
  // receiver once this returns. load() starts with it.
  virtual void abandon() = 0;
  virtual void acceptSuggestion() = 0;
  virtual void rejectSuggestion() = 0;
};

class IDataLoaderFactory {
 public:
  virtual ~IDataLoaderFactory() = default;
  virtual std::shared_ptr<IWeatherLoader> create(std::shared_ptr<IDataServiceSession> session,
                                                 std::shared_ptr<IMeteoEntityAssistant> assistant) = 0;
};

}  // namespace skelvane
