/*
 * Answers point queries on a GRIB forecast through one zarvoParse handle. The handle stands at a
 * current step, which is the shared state: the stepping methods move it, and the region and
 * readouts answer for wherever it stands. A readout picks field ids by the entity's rule, checks
 * that the point lies in the grid, then reads; on failure it returns false and leaves *out
 * untouched. insideGrid and read take no lock themselves: the caller must hold it and have an open
 * handle.
 */
#include "weather/WeatherFile.h"

#include <algorithm>
#include <cmath>

#include "weather/MeteoEntityTable.h"

namespace skelvane {

namespace {

// The reader's value where the nearest grid point has none.
constexpr float kMissingThreshold = 1.0e20f;
// Grids this wide in longitude cover the globe: the reader wraps across the seam.
constexpr double kGlobalSpan = 350.0;
constexpr double kTolerance = 1e-6;

}  // namespace

QDateTime toDateTime(const CompoundTime& time) {
  return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second), Qt::UTC);
}

WeatherFile::~WeatherFile() { close(); }

void WeatherFile::open(const std::string& path) {
  // The mutex must be recursive: close() and first() lock it again on this thread.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  close();
  handle_ = zarvoOpenGribFile(path.c_str());
  first();
}

std::shared_ptr<IWeatherFile> WeatherFile::share() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!handle_) return nullptr;
  GribHandle shared = zarvoShareGribFile(handle_);
  if (!shared) return nullptr;
  // The view has its own mutex and closes its own handle, so locking this object does not hold
  // back reads through the view.
  auto view = std::make_shared<WeatherFile>();
  view->handle_ = shared;
  return view;
}

void WeatherFile::close() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (handle_) zarvoCloseGribFile(handle_);
  // Null makes a later close() do nothing, such as the destructor's after an explicit one.
  handle_ = nullptr;
}

CompoundTime WeatherFile::currentTime() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!handle_) return CompoundTime{};
  return zarvoGetCurrentCompoundTime(handle_);
}

std::vector<CompoundTime> WeatherFile::times() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<CompoundTime> all;
  if (!handle_) return all;
  // The walk moves the step that the readouts depend on, so it is remembered here and restored
  // below under the same lock.
  const int current = zarvoGetCurrentCompoundIndex(handle_);
  zarvoFirstCompound(handle_);
  do {
    all.push_back(zarvoGetCurrentCompoundTime(handle_));
  } while (zarvoNextCompound(handle_) > 0);
  zarvoGoToCompound(handle_, current);
  return all;
}

int WeatherFile::currentIndex() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return handle_ ? zarvoGetCurrentCompoundIndex(handle_) : -1;
}

GeoRegion WeatherFile::region() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!handle_) return {};
  // The reader gives the header's first and last rows: a file stored south
  // to north has its "north" below its "south".
  const GribRegion bounds = zarvoGetCurrentCompoundRegion(handle_);
  const int32_t north = std::max(bounds.north, bounds.south);
  const int32_t south = std::min(bounds.north, bounds.south);
  // Thousandths of a degree become degrees: 54500 is 54.5. East and west are not sorted, so a box
  // across the date line keeps east below west.
  return GeoRegion(north / 1000.0, bounds.east / 1000.0, south / 1000.0, bounds.west / 1000.0);
}

bool WeatherFile::insideGrid(double latitude, double longitude) const {
  // NaN would slip through the latitude test, since comparisons with it are false.
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return false;
  const GribRegion bounds = zarvoGetCurrentCompoundRegion(handle_);
  const double north = std::max(bounds.north, bounds.south) / 1000.0;
  const double south = std::min(bounds.north, bounds.south) / 1000.0;
  if (latitude > north + kTolerance || latitude < south - kTolerance) return false;
  const double west = bounds.west / 1000.0;
  double span = bounds.east / 1000.0 - west;
  // Across the date line, west 170 and east -170 give -340, which becomes the true width of 20.
  if (span < 0.0) span += 360.0;
  if (span >= kGlobalSpan) return true;
  // fmod keeps the sign: with west 170, longitude -175 gives -345, then 15 once 360 is added.
  double offset = std::fmod(longitude - west, 360.0);
  if (offset < 0.0) offset += 360.0;
  // The second test admits a point a rounding error west of the edge, whose offset wraps to just
  // under 360.
  return offset <= span + kTolerance || offset >= 360.0 - kTolerance;
}

// The value is fetched before the presence test because the fetch itself can drop the field; in
// the other order a failed decode would pass as a real 0.
bool WeatherFile::read(uint64_t id, double latitude, double longitude, float* value) const {
  *value = zarvoGetMeteoValueAt(handle_, static_cast<float>(latitude), static_cast<float>(longitude), id);
  // The reader answers 0 for a field this step lacks or whose values it could
  // not decode (it then drops the field from the step): that is no value.
  return zarvoIsMeteoIdPresentInCurrentCompound(handle_, id) > 0 && std::isfinite(*value) &&
         std::fabs(*value) < kMissingThreshold;
}

bool WeatherFile::valueAt(double latitude, double longitude, int entity, double* out) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const MeteoEntityRule* rule = meteoEntityRule(entity);
  if (!handle_ || !out || rule == nullptr) return false;
  const ChosenFields fields = entityValueFields(handle_, *rule);
  if (!fields.found() || !insideGrid(latitude, longitude)) return false;
  float value = 0.0f;
  if (!read(fields.first, latitude, longitude, &value)) return false;
  if (fields.isPair()) {
    float second = 0.0f;
    if (!read(fields.second, latitude, longitude, &second)) return false;
    // Components 3 and 4 give 5. The clamp below limits this magnitude, not the components, in the
    // unit before readoutDivisor is applied.
    value = std::sqrt(value * value + second * second);
  }
  *out = std::clamp(static_cast<double>(value), rule->lowest, rule->highest) / rule->readoutDivisor;
  return true;
}

bool WeatherFile::directionAt(double latitude, double longitude, int entity, double* out) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const MeteoEntityRule* rule = meteoEntityRule(entity);
  if (!handle_ || !out || rule == nullptr) return false;
  // No direction of an entity the file does not show.
  const ChosenFields fields = entityValueFields(handle_, *rule).found() ? chooseFields(handle_, rule->directions)
                                                                         : ChosenFields{};
  if (!fields.found() || !insideGrid(latitude, longitude)) return false;
  float u = 0.0f;
  if (!read(fields.first, latitude, longitude, &u)) return false;
  // A single field already holds the angle and is passed on unchanged.
  if (!fields.isPair()) {
    *out = u;
    return true;
  }
  float v = 0.0f;
  if (!read(fields.second, latitude, longitude, &v)) return false;
  // Degrees counter-clockwise from the positive u axis, -180 to 180. The result is not brought
  // into 0 to 360: u -1 and v 0 give 180, or -90 when directionFrom is set.
  const double angle = static_cast<double>(std::atan2(v, u) * 180.0f) / 3.141592653589793;
  *out = rule->directionFrom ? 90.0 - angle : angle;
  return true;
}

bool WeatherFile::wavePeriodAt(double latitude, double longitude, int entity, double* out) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const MeteoEntityRule* rule = meteoEntityRule(entity);
  if (!handle_ || !out || rule == nullptr) return false;
  // Unlike directionAt(), this does not ask whether the entity's value fields are present, and the
  // period is neither clamped nor divided.
  const ChosenFields fields = chooseFields(handle_, rule->periods);
  if (!fields.found() || !insideGrid(latitude, longitude)) return false;
  float value = 0.0f;
  if (!read(fields.first, latitude, longitude, &value)) return false;
  *out = value;
  return true;
}

void WeatherFile::first() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (handle_) zarvoFirstCompound(handle_);
}

void WeatherFile::next() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Past the last step the file wraps to the first, so repeated calls loop; a single step stays
  // where it is.
  if (handle_ && zarvoNextCompound(handle_) <= 0) zarvoFirstCompound(handle_);
}

void WeatherFile::previous() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (handle_ && zarvoPrevCompound(handle_) <= 0) zarvoLastCompound(handle_);
}

void WeatherFile::last() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (handle_) zarvoLastCompound(handle_);
}

void WeatherFile::goTo(int index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (handle_) zarvoGoToCompound(handle_, index);
}

int WeatherFile::count() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return handle_ ? zarvoGetNumOfCompounds(handle_) : 0;
}

std::shared_ptr<IWeatherFile> WeatherFileFactory::create() { return std::make_shared<WeatherFile>(); }

}  // namespace skelvane
