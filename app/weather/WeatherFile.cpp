#include "weather/WeatherFile.h"

#include <algorithm>
#include <cmath>

#include "weather/MeteoEntityAssistant.h"
#include "weather/WindMeteoIds.h"

namespace skelvane {

namespace {

using namespace meteo_ids;

constexpr uint32_t kTypeMomentum = 2;
constexpr uint32_t kTypeWaves = 2560;
constexpr uint32_t kTypeCurrents = 2561;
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
  auto view = std::make_shared<WeatherFile>();
  view->handle_ = shared;
  return view;
}

void WeatherFile::close() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (handle_) zarvoCloseGribFile(handle_);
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
  return GeoRegion(north / 1000.0, bounds.east / 1000.0, south / 1000.0, bounds.west / 1000.0);
}

bool WeatherFile::present(uint64_t id) const { return id != kNone && zarvoIsMeteoIdPresentInFile(handle_, id) > 0; }

uint64_t WeatherFile::firstOfType(uint32_t type) const {
  uint64_t id = kNone;
  return zarvoGetMeteoIdByType(handle_, type, &id) > 0 ? id : kNone;
}

uint64_t WeatherFile::firstPresent(std::initializer_list<uint64_t> ids) const {
  for (uint64_t id : ids)
    if (present(id)) return id;
  return kNone;
}

uint64_t WeatherFile::ifPresent(uint64_t id) const { return present(id) ? id : kNone; }

WeatherFile::Choice WeatherFile::currentsChoice() const {
  Choice choice;
  if (present(0xa0102a00000ULL) && present(0xa0103a00000ULL)) {
    choice.primary = 0xa0102a00000ULL;
    choice.second = 0xa0103a00000ULL;
  } else if (present(0xa0102a00005ULL) && present(0xa0103a00005ULL)) {
    choice.primary = 0xa0102a00005ULL;
    choice.second = 0xa0103a00005ULL;
  } else {
    choice.primary = firstOfType(kTypeCurrents);
  }
  return choice;
}

WeatherFile::Choice WeatherFile::valueChoice(int entity) const {
  Choice choice;
  switch (entity) {
    case 1:
      windMeteoIds(handle_, choice.primary, choice.second);
      break;
    case 6: case 7: {
      const uint64_t height = firstPresent({0xa0003010000ULL, 0xa0005010000ULL, 0xa0008f10000ULL});
      choice.primary = height != kNone ? height : firstOfType(kTypeWaves);
      break;
    }
    case 9: {
      const uint64_t tidal = ifPresent(0xa0101010000ULL);
      choice.primary = tidal != kNone ? tidal : firstOfType(kTypeCurrents);
      break;
    }
    case 11: choice = currentsChoice(); break;
    default: choice.primary = fieldMeteoId(handle_, entity); break;
  }
  switch (entity) {
    case 2: case 4: case 6: case 7: case 9: case 10: case 12: case 16: case 17: case 19: case 20:
      choice.clampAtZero = true;
      break;
    case 3: choice.divisor = 100.0; break;
    default: break;
  }
  return choice;
}

WeatherFile::Choice WeatherFile::directionChoice(int entity) const {
  Choice choice;
  switch (entity) {
    case 1: windMeteoIds(handle_, choice.primary, choice.second); break;
    case 7: choice.primary = firstPresent({0xa000a010000ULL, 0xa0004010000ULL, 0xa0007f10000ULL}); break;
    case 9: {
      const uint64_t tidal = ifPresent(0xa0100010000ULL);
      choice.primary = tidal != kNone ? tidal : firstOfType(kTypeCurrents);
      break;
    }
    case 11: choice = currentsChoice(); break;
    default: break;
  }
  return choice;
}

bool WeatherFile::insideGrid(double latitude, double longitude) const {
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return false;
  const GribRegion bounds = zarvoGetCurrentCompoundRegion(handle_);
  const double north = std::max(bounds.north, bounds.south) / 1000.0;
  const double south = std::min(bounds.north, bounds.south) / 1000.0;
  if (latitude > north + kTolerance || latitude < south - kTolerance) return false;
  const double west = bounds.west / 1000.0;
  double span = bounds.east / 1000.0 - west;
  if (span < 0.0) span += 360.0;
  if (span >= kGlobalSpan) return true;
  double offset = std::fmod(longitude - west, 360.0);
  if (offset < 0.0) offset += 360.0;
  return offset <= span + kTolerance || offset >= 360.0 - kTolerance;
}

bool WeatherFile::read(uint64_t id, double latitude, double longitude, float* value) const {
  *value = zarvoGetMeteoValueAt(handle_, static_cast<float>(latitude), static_cast<float>(longitude), id);
  // The reader answers 0 for a field this step lacks or whose values it could
  // not decode (it then drops the field from the step): that is no value.
  return zarvoIsMeteoIdPresentInCurrentCompound(handle_, id) > 0 && std::isfinite(*value) &&
         std::fabs(*value) < kMissingThreshold;
}

bool WeatherFile::valueAt(double latitude, double longitude, int entity, double* out) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!handle_ || !out) return false;
  const Choice choice = valueChoice(entity);
  if (!present(choice.primary) || !insideGrid(latitude, longitude)) return false;
  float value = 0.0f;
  if (!read(choice.primary, latitude, longitude, &value)) return false;
  if (present(choice.second)) {
    float second = 0.0f;
    if (!read(choice.second, latitude, longitude, &second)) return false;
    value = std::sqrt(value * value + second * second);
  }
  if (choice.clampAtZero && value < 0.0f) value = 0.0f;
  *out = value / choice.divisor;
  return true;
}

bool WeatherFile::directionAt(double latitude, double longitude, int entity, double* out) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!handle_ || !out) return false;
  const Choice choice = directionChoice(entity);
  if (!present(choice.primary) || !insideGrid(latitude, longitude)) return false;
  float u = 0.0f;
  if (!read(choice.primary, latitude, longitude, &u)) return false;
  if (!present(choice.second)) {
    *out = u;
    return true;
  }
  float v = 0.0f;
  if (!read(choice.second, latitude, longitude, &v)) return false;
  const double angle = static_cast<double>(std::atan2(v, u) * 180.0f) / 3.141592653589793;
  *out = entity == 1 ? 90.0 - angle : angle;
  return true;
}

bool WeatherFile::wavePeriodAt(double latitude, double longitude, int entity, double* out) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!handle_ || !out || entity != 7) return false;
  const uint64_t id = firstPresent({0xa000b010000ULL, 0xa0006010000ULL, 0xa0009f10000ULL});
  if (id == kNone || !insideGrid(latitude, longitude)) return false;
  float value = 0.0f;
  if (!read(id, latitude, longitude, &value)) return false;
  *out = value;
  return true;
}

void WeatherFile::first() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (handle_) zarvoFirstCompound(handle_);
}

void WeatherFile::next() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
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
