#ifndef ZARVO_TOOLS_REQUEST_FORECAST_LIBRARY_H
#define ZARVO_TOOLS_REQUEST_FORECAST_LIBRARY_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/request/GribSubArea.h"
#include "tools/request/ServiceStatus.h"

namespace zarvo {
namespace testservice {

// A forecast cut for one request, or the reason there is none.
struct ForecastCut {
  int32_t statusCode = 0;
  std::string statusMessage;
  std::vector<uint8_t> grib;
  std::vector<int32_t> forecastHours;  // the steps the file holds, ascending
};

// The forecast data sets the local service answers from: GRIB 2 files whose
// messages are indexed by meteo id and forecast hour. A request names times
// as Unix seconds; each is served by the step of the set nearest to it,
// counted from the run's reference time, within the forecast's length.
class ForecastLibrary {
 public:
  // Reads a data set; false with `error` set when the file cannot be read or
  // holds a message the cutter does not take.
  bool load(const std::string& name, const std::string& path, std::string& error);
  bool has(const std::string& name) const { return sets_.count(name) != 0; }
  std::vector<uint64_t> meteoIds(const std::string& name) const;
  std::vector<int32_t> forecastHours(const std::string& name) const;

  ForecastCut cut(const std::string& name, const std::vector<uint64_t>& meteoIds,
                  const std::vector<int64_t>& timePoints, int32_t top, int32_t bottom, int32_t left, int32_t right,
                  int64_t referenceTime, int32_t stepHours, int32_t lengthHours) const;

 private:
  std::map<std::string, std::vector<GribField>> sets_;
};


}  // namespace testservice
}  // namespace zarvo

#endif
