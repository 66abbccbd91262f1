/*
 * Answers forecast downloads from a fixed catalogue and files loaded into memory. Construction
 * hands the catalogue to the TestService and registers answer() as its provider. A request then
 * passes through resource lookup, mask decoding, clipping and the library's cut, while buoy
 * requests branch off before the library is consulted. The mutex covers the run time, clock, buoy
 * file and download counter; loadData() fills the library without it, so loading belongs before
 * the service starts.
 */
#include "tools/request/LocalService.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "tools/request/BuoyFeed.h"

namespace zarvo {
namespace testservice {

namespace {

constexpr int64_t kCycleSeconds = 6 * 3600;
// Coordinates are in thousandths of a degree, so 360 degrees make 360000.
constexpr int32_t kFullTurn = 360000;

int64_t systemClock() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

LocalResource resource(int32_t id, bool interactive, const char* description, std::vector<uint64_t> ids,
                       int32_t stepHours, int32_t lengthHours, int32_t north, int32_t west, int32_t south,
                       int32_t east, int32_t gridStep, const char* dataSet) {
  LocalResource r;
  CatalogueItem& item = r.item;
  item.id = id;
  item.attributes = interactive ? 1 : 0;
  // The position of an id in this list is its bit number in request masks, so reordering a list
  // changes what a mask selects.
  for (uint64_t meteoId : ids) item.meteoIds.push_back(static_cast<int64_t>(meteoId));
  item.lastUpdateTime = 0;
  item.timeStep = stepHours;
  // This is the forecast length in hours, not a count of steps: resource 1 holds 240 with a step
  // of 3.
  item.timeFrames = lengthHours;
  item.fromLat = north;
  item.fromLon = west;
  item.toLat = south;
  item.toLon = east;
  item.latStep = gridStep;
  item.lonStep = gridStep;
  item.coverage = {{north, west}, {north, east}, {south, east}, {south, west}};
  item.description = description;
  // One bit per offered id, starting at bit 0: five ids give (1 << 5) - 1 = 0x1f. Shifting a
  // 64-bit value by 64 is undefined, so full lists take the other branch.
  item.dacl = ids.size() >= 64 ? ~0ull : (1ull << ids.size()) - 1;
  r.dataSet = dataSet;
  return r;
}

// The error_code overload makes a missing path return false instead of throwing, and bytes stays
// untouched then.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  bytes = ReadFileBytes(path);
  return true;
}

// The request's box moved by whole turns to lie over the resource's, and
// clipped to it; false when they do not overlap.
bool clipToResource(const CatalogueItem& item, SeenRequest& request) {
  request.top = std::min(request.top, item.fromLat);
  request.bottom = std::max(request.bottom, item.toLat);
  // Equal edges pass, so a box of zero height on the resource's border still counts as
  // overlapping.
  if (request.top < request.bottom) return false;
  if (item.toLon - item.fromLon >= kFullTurn) return true;  // global: any longitude
  // A right edge below the left one means the box crosses the 180th meridian: 170000 to -170000
  // becomes 170000 to 190000.
  if (request.right < request.left) request.right += kFullTurn;
  // For resource 12 (-80000 to -20000), a box from 290000 to 330000 misses with turn 0, but turn
  // -360000 moves it to -70000 to -30000, which fits. The first turn that overlaps wins.
  for (const int32_t turn : {0, -kFullTurn, kFullTurn}) {
    const int32_t left = std::max(request.left + turn, item.fromLon);
    const int32_t right = std::min(request.right + turn, item.toLon);
    if (left <= right) {
      request.left = left;
      request.right = right;
      return true;
    }
  }
  return false;
}

ForecastAnswer refusal(int32_t code, const std::string& message) {
  ForecastAnswer answer;
  answer.statusCode = code;
  answer.statusMessage = message;
  return answer;
}

}  // namespace

std::vector<LocalResource> StandardResources() {
  const std::vector<uint64_t> surface = {kMeteoWindU, kMeteoWindV, kMeteoPressure, kMeteoPrecipitation,
                                         kMeteoTemperature};
  std::vector<uint64_t> surfaceAndHumidity = surface;
  surfaceAndHumidity.push_back(kMeteoHumidity);
  return {
      resource(1, true, "Global forecast:1.0&deg;/100km, 240 hours", surface, 3, 240, 75000, -180000, -75000, 180000,
               1000, "global-1"),
      resource(2, true, "Global forecast:2.5&deg;/250km, 180 hours", surfaceAndHumidity, 6, 180, 75000, -180000,
               -75000, 180000, 2500, "global-2.5"),
      resource(12, true, "North Atlantic waves:0.25&deg;/25km, 60 hours",
               {kMeteoWaveHeight, kMeteoWindU, kMeteoWindV}, 3, 60, 55000, -80000, 15000, -20000, 250,
               "atlantic-waves"),
      resource(27, false, "Mediterranean coastal:1.0&deg;/100km, 120 hours",
               {kMeteoWindU, kMeteoWindV, kMeteoPressure}, 3, 120, 46000, -6000, 30000, 37000, 1000, "global-1"),
      resource(40, true, "Upper air:2.5&deg;/250km, 72 hours", {kMeteoGeopotential500}, 6, 72, 90000, -180000,
               -90000, 180000, 2500, ""),
      resource(kBuoyResource, false, "Buoy observations:world, latest", {kMeteoBuoy}, 1, 1, 90000, -180000, -90000,
               180000, 1000, "buoys"),
  };
}

std::vector<std::pair<std::string, std::string>> StandardDataSets(const std::string& folder) {
  // An empty folder leaves bare file names, relative to the working directory.
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  return {{"global-1", base + "global-1.grb2"},
          {"global-2.5", base + "global-2.5.grb2"},
          {"atlantic-waves", base + "atlantic-waves.grb2"}};
}

// Bit i selects offered[i]: mask 5 on resource 27 gives wind U and pressure. Bits beyond the list
// are ignored, and the result keeps the list's order.
std::vector<uint64_t> SelectedMeteoIds(uint64_t mask, const std::vector<int64_t>& offered) {
  std::vector<uint64_t> ids;
  for (size_t i = 0; i < offered.size() && i < 64; ++i)
    if (mask & (1ull << i)) ids.push_back(static_cast<uint64_t>(offered[i]));
  return ids;
}

LocalService::LocalService(TestService& service)
    : service_(service), resources_(StandardResources()), clock_(systemClock) {
  std::vector<CatalogueItem> items;
  for (const auto& r : resources_) items.push_back(r.item);
  service_.setCatalogue(items);
  // The lambda holds this object's address, so the object must stay in place for as long as the
  // service may call the provider.
  service_.setForecastProvider(
      [this](const SeenRequest& request, const CatalogueItem* item) { return answer(request, item); });
}

bool LocalService::loadData(const std::string& folder, std::string& error) {
  // Stops at the first set that fails; sets loaded before it stay in the library.
  for (const auto& [name, path] : StandardDataSets(folder))
    if (!library_.load(name, path, error)) return false;
  return true;
}

void LocalService::setRunTime(int64_t seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Zero stands for "not set" and brings back the default cycle in runTime().
  runTime_ = seconds;
}

void LocalService::setClock(std::function<int64_t()> clock) {
  std::lock_guard<std::mutex> lock(mutex_);
  clock_ = std::move(clock);
}

void LocalService::setBuoyFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  buoyFile_ = path;
}

int64_t LocalService::runTime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (runTime_ != 0) return runTime_;
  // The clock runs with the mutex held, so it must not call back into methods here that lock.
  const int64_t now = clock_();
  // Rounds down to a cycle: 50000 has remainder 6800 and gives 43200, which is 12:00 UTC. The
  // second modulo keeps the remainder non-negative for times before 1970.
  return now - ((now % kCycleSeconds) + kCycleSeconds) % kCycleSeconds;
}

std::string LocalService::stamp() const {
  // runTime() takes the mutex, which is not recursive, so callers of stamp() must not hold it.
  const time_t run = static_cast<time_t>(runTime());
  std::tm utc{};
  gmtime_r(&run, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d_%H", &utc);
  return text;
}

ForecastAnswer LocalService::answer(const SeenRequest& request, const CatalogueItem* item) {
  if (!item) return refusal(kStatusUnknownResource, "Unknown resource");
  // The catalogue item does not carry its data set name, so the entry is looked up again by id.
  const auto found = std::find_if(resources_.begin(), resources_.end(),
                                  [&](const LocalResource& r) { return r.item.id == item->id; });
  const std::string dataSet = found == resources_.end() ? std::string() : found->dataSet;
  const auto ids = SelectedMeteoIds(request.mdacl, item->meteoIds);
  // "buoys" is no data set of the library, so this test has to precede the has() check, which
  // would refuse it.
  if (dataSet == "buoys") return buoys(ids);
  if (dataSet.empty() || !library_.has(dataSet))
    return refusal(kStatusUnknownResource, "No data of this resource is available");
  SeenRequest box = request;
  if (!clipToResource(*item, box))
    return refusal(kStatusOutsideRegion, "The requested region lies outside the resource");
  const ForecastCut cut = library_.cut(dataSet, ids, request.timePoints, box.top, box.bottom, box.left, box.right,
                                       runTime(), item->timeStep, item->timeFrames);
  if (cut.statusCode != 0) return refusal(cut.statusCode, cut.statusMessage);
  ForecastAnswer answer;
  answer.bytes = cut.grib;
  int download = 0;
  {
    // The lock ends with this block because stamp() below locks again. The counter gives downloads
    // of the same resource and run different names.
    std::lock_guard<std::mutex> lock(mutex_);
    download = ++downloads_;
  }
  answer.attachmentName =
      "forecast_" + std::to_string(item->id) + "_" + stamp() + "z_" + std::to_string(download) + ".grb2";
  return answer;
}

ForecastAnswer LocalService::buoys(const std::vector<uint64_t>& ids) {
  if (std::find(ids.begin(), ids.end(), kMeteoBuoy) == ids.end())
    return refusal(kStatusNothingRequested, "No meteo data was requested");
  ForecastAnswer answer;
  std::string file;
  int64_t now = 0;
  {
    // Both values are copied under the lock, so reading the file or making the feed does not hold
    // up other requests.
    std::lock_guard<std::mutex> lock(mutex_);
    file = buoyFile_;
    now = clock_();
  }
  if (!file.empty()) {
    if (!readFile(file, answer.bytes)) return refusal(kStatusUnknownResource, "The buoy observations are not available");
  } else {
    const std::string feed = MakeBuoyFeed(now);
    answer.bytes.assign(feed.begin(), feed.end());
  }
  answer.attachmentName = "buoys_" + std::to_string(now) + ".kml";
  return answer;
}

}  // namespace testservice
}  // namespace zarvo
