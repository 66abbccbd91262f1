#pragma once

#include <cstdint>
#include <mutex>
#include <thread>

#include "base/IWeatherLoader.h"
#include "data/WeatherRequest.h"
#include "request/zarvoRequest.h"

namespace skelvane {

// Downloads one forecast file per request through the forecast-data client,
// on a thread of its own per download.
//
// Reports go through one guarded slot: setCallback and the loader's
// destruction wait for a report in progress, and a download that a newer
// load() replaced reports nothing any more. A download thread first waits for
// the thread of the download before it, so no thread is ever joined on the
// caller's thread except by stop() and the destructor (both end the transfer
// first, which the client notices within a fraction of a second).
class WeatherLoader : public IWeatherLoader {
 public:
  WeatherLoader(std::shared_ptr<IDataServiceSession> session, std::shared_ptr<IMeteoEntityAssistant> assistant);
  ~WeatherLoader() override;
  WeatherLoader(const WeatherLoader&) = delete;
  WeatherLoader& operator=(const WeatherLoader&) = delete;

  void setCallback(IWeatherLoaderCallback* callback) override;
  void setDownloadFolder(const QString& folder) override;
  void setUserAgent(const QString& text) override;
  void load(const GeoRegion& region, const std::vector<int>& meteoEntities, const QDateTime& start,
            const QDateTime& end, int stepSeconds, int resourceId) override;
  void stop() override;
  void cancel() override;
  void abandon() override;
  void acceptSuggestion() override;
  void rejectSuggestion() override;

  // The catalogue entry that serves the request, or empty.
  std::shared_ptr<IResourceEntity> chooseResource(const GeoRegion& region, const std::vector<int>& entities,
                                                  int resourceId) const;
  // The meteo ids to ask the service for.
  std::vector<uint64_t> collectMeteoIds(const std::vector<int>& entities) const;
  // The asked-for box rounded out to the entry's grid.
  static ServiceRegion snapRegion(const GeoRegion& region, const IResourceEntity& entry);

  // Failure texts.
  static const char* const kNoDataText;
  static const char* const kBadStepText;
  static const char* const kBadSpanText;
  static const char* const kNotLoggedInText;
  static const char* const kUnknownErrorText;

  struct Reporter;
  struct Download;

 private:
  void fail(const std::string& text);
  bool downloadRunning() const;

  const std::shared_ptr<IDataServiceSession> session_;
  const std::shared_ptr<IMeteoEntityAssistant> assistant_;
  const std::shared_ptr<Reporter> reporter_;

  mutable std::mutex mutex_;
  WeatherRequest request_;
  QString downloadFolder_;
  QString userAgent_;
  std::shared_ptr<std::thread> thread_;
  std::shared_ptr<Download> download_;
};

class DataLoaderFactory : public IDataLoaderFactory {
 public:
  std::shared_ptr<IWeatherLoader> create(std::shared_ptr<IDataServiceSession> session,
                                         std::shared_ptr<IMeteoEntityAssistant> assistant) override;
};

}  // namespace skelvane
