#ifndef ZARVO_TOOLS_REQUEST_LOCAL_SERVICE_H
#define ZARVO_TOOLS_REQUEST_LOCAL_SERVICE_H

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tools/request/ForecastLibrary.h"
#include "tools/request/TestService.h"

namespace zarvo {
namespace testservice {

// Meteo ids the local catalogue offers.
constexpr uint64_t kMeteoWindU = 0x20267000aull;
constexpr uint64_t kMeteoWindV = 0x20367000aull;
constexpr uint64_t kMeteoPressure = 0x301650000ull;
constexpr uint64_t kMeteoPrecipitation = 0x108010000ull;
constexpr uint64_t kMeteoTemperature = 0x670002ull;
constexpr uint64_t kMeteoHumidity = 0x101670002ull;
constexpr uint64_t kMeteoWaveHeight = 0xa0005010000ull;
constexpr uint64_t kMeteoGeopotential500 = 0x3056401f4ull;
constexpr uint64_t kMeteoBuoy = 0x7777777777777777ull;

constexpr int32_t kBuoyResource = 128;

// One resource of the catalogue and where its data come from: a forecast
// data set of the library, the buoy feed, or nothing (listed only).
struct LocalResource {
  CatalogueItem item;
  std::string dataSet;  // "" listed only, "buoys" the buoy feed
};

// The catalogue of the local service: global forecasts of two resolutions
// and steps (the 1-degree global resource has the id and values of the
// program's default entry), a regional wave forecast, a regional resource
// marked not interactive that shares the global data, a resource of fields
// no meteo entity shows, and the buoy observations.
std::vector<LocalResource> StandardResources();

// The data sets StandardResources names, as files of `folder`.
std::vector<std::pair<std::string, std::string>> StandardDataSets(const std::string& folder);

// The forecast-data service the program talks to: a TestService whose
// catalogue is StandardResources and whose downloads are cut from the
// library for the requested resource, meteo ids, times and box.
class LocalService {
 public:
  explicit LocalService(TestService& service);

  // Loads every data set of the folder; false with `error` set on failure.
  bool loadData(const std::string& folder, std::string& error);
  // The run whose forecast is served, Unix seconds; by default the last
  // six-hour cycle (00, 06, 12, 18 UTC) before the clock's time.
  void setRunTime(int64_t seconds);
  // The clock of the buoy feed and of the default run time.
  void setClock(std::function<int64_t()> clock);
  // Serves this file for buoy requests instead of a feed made at request time.
  void setBuoyFile(const std::string& path);

  int64_t runTime() const;
  const std::vector<LocalResource>& resources() const { return resources_; }
  const ForecastLibrary& library() const { return library_; }

  ForecastAnswer answer(const SeenRequest& request, const CatalogueItem* resource);

 private:
  ForecastAnswer buoys(const std::vector<uint64_t>& ids);
  std::string stamp() const;

  TestService& service_;
  std::vector<LocalResource> resources_;
  ForecastLibrary library_;
  std::function<int64_t()> clock_;
  mutable std::mutex mutex_;
  int64_t runTime_ = 0;
  std::string buoyFile_;
  int downloads_ = 0;
};

// The ids a request's meteo mask selects from a resource's list.
std::vector<uint64_t> SelectedMeteoIds(uint64_t mask, const std::vector<int64_t>& offered);

}  // namespace testservice
}  // namespace zarvo

#endif
