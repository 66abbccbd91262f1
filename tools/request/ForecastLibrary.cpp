/*
 * Answers forecast requests from GRIB files that stay mapped in memory. Loading walks a file,
 * parses its messages into fields that point into the mapping, and stores them under a name once
 * the whole file has been accepted. A cut turns the requested times into forecast steps, looks for
 * a field for each step and meteo id, and joins the resulting messages into one byte stream. The
 * mapping is shared by the fields, so it is released when the last of them goes.
 */
#include "tools/request/ForecastLibrary.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

namespace zarvo {
namespace testservice {

namespace {

// A file mapped read-only into memory for the life of the object.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat status {};
    // Mapping zero bytes is an error, so an empty file leaves data_ null, and load reports it like
    // one that cannot be opened. The descriptor can be closed afterwards because a mapping
    // outlives it.
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0) {
      void* address = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
      if (address != MAP_FAILED) {
        data_ = static_cast<const uint8_t*>(address);
        size_ = static_cast<size_t>(status.st_size);
      }
    }
    ::close(descriptor);
  }
  ~MappedFile() {
    if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// Each message of the mapped file as a field; false with `error` set on the
// first message that cannot be cut.
bool readFields(const std::shared_ptr<const MappedFile>& file, std::vector<GribField>& fields, std::string& error) {
  const uint8_t* bytes = file->data();
  const size_t size = file->size();
  size_t position = 0;
  while (position + 16 <= size) {
    // The search moves one byte at a time, so padding or other bytes between messages are skipped.
    if (std::memcmp(bytes + position, "GRIB", 4) != 0) {
      ++position;
      continue;
    }
    uint64_t length = 0;
    for (size_t i = 8; i < 16; ++i) length = (length << 8) | bytes[position + i];
    // Comparing with the bytes left, rather than adding to position, cannot overflow for a huge
    // length. The lower bound keeps the loop moving forward.
    if (length < 16 || length > size - position) {
      error = "truncated GRIB message at offset " + std::to_string(position);
      return false;
    }
    GribField field;
    // The field takes a share of `file`, which keeps the mapping alive after load returns.
    if (!field.parse(file, bytes + position, static_cast<size_t>(length), error)) return false;
    fields.push_back(std::move(field));
    position += length;
  }
  return true;
}

// The forecast hours that serve the times, ascending and each once.
std::vector<int32_t> stepsFor(const std::vector<int64_t>& timePoints, int64_t referenceTime, int32_t stepHours,
                              int32_t lengthHours) {
  std::set<int32_t> steps;
  if (stepHours <= 0) return {};
  for (const int64_t time : timePoints) {
    const double hours = static_cast<double>(time - referenceTime) / 3600.0;
    // Rounds to the nearest step, halves away from zero. With 3-hour steps, 5 hours gives
    // round(1.67) * 3 = 6, and one hour before the reference time still gives step 0. The range is
    // checked before the cast, so far-off times cannot overflow it.
    const double step = std::round(hours / stepHours) * stepHours;
    if (step >= 0 && step <= lengthHours) steps.insert(static_cast<int32_t>(step));
  }
  return {steps.begin(), steps.end()};
}

}  // namespace

bool ForecastLibrary::load(const std::string& name, const std::string& path, std::string& error) {
  auto file = std::make_shared<const MappedFile>(path);
  if (!file->data()) {
    error = path + ": cannot be read";
    return false;
  }
  std::vector<GribField> fields;
  if (!readFields(file, fields, error)) {
    error = path + ": " + error;
    return false;
  }
  if (fields.empty()) {
    error = path + ": no GRIB message";
    return false;
  }
  // Reached only on success, so a failed reload leaves the earlier set of that name in place.
  sets_[name] = std::move(fields);
  return true;
}

std::vector<uint64_t> ForecastLibrary::meteoIds(const std::string& name) const {
  std::vector<uint64_t> ids;
  const auto set = sets_.find(name);
  if (set == sets_.end()) return ids;
  for (const auto& field : set->second)
    if (std::find(ids.begin(), ids.end(), field.meteoId()) == ids.end()) ids.push_back(field.meteoId());
  return ids;
}

std::vector<int32_t> ForecastLibrary::forecastHours(const std::string& name) const {
  std::set<int32_t> hours;
  const auto set = sets_.find(name);
  if (set != sets_.end())
    for (const auto& field : set->second) hours.insert(field.forecastHours());
  return {hours.begin(), hours.end()};
}

ForecastCut ForecastLibrary::cut(const std::string& name, const std::vector<uint64_t>& meteoIds,
                                 const std::vector<int64_t>& timePoints, int32_t top, int32_t bottom, int32_t left,
                                 int32_t right, int64_t referenceTime, int32_t stepHours, int32_t lengthHours) const {
  ForecastCut result;
  const auto set = sets_.find(name);
  if (set == sets_.end()) {
    result.statusCode = kStatusUnknownResource;
    result.statusMessage = "No data of this resource is available";
    return result;
  }
  if (meteoIds.empty()) {
    result.statusCode = kStatusNothingRequested;
    result.statusMessage = "No meteo data was requested";
    return result;
  }
  const auto steps = stepsFor(timePoints, referenceTime, stepHours, lengthHours);
  if (steps.empty()) {
    result.statusCode = kStatusOutsideForecast;
    result.statusMessage = "The requested times lie outside the forecast";
    return result;
  }
  // Messages are ordered by step, then by the order of the requested ids. An id listed twice is
  // written twice, since only the times are deduplicated.
  for (const int32_t step : steps) {
    bool stepServed = false;
    for (const uint64_t id : meteoIds) {
      for (const auto& field : set->second) {
        if (field.meteoId() != id || field.forecastHours() != step) continue;
        const auto message = field.cut(top, bottom, left, right, referenceTime, step);
        // An empty cut does not end the search: a later field with the same id and hour may cover
        // the box. The first one that does is used.
        if (message.empty()) continue;
        result.grib.insert(result.grib.end(), message.begin(), message.end());
        stepServed = true;
        break;
      }
    }
    // A step without any message is left out, while the status stays 0 as long as another step was
    // served.
    if (stepServed) result.forecastHours.push_back(step);
  }
  if (result.grib.empty()) {
    result.statusCode = kStatusOutsideRegion;
    result.statusMessage = "The requested region holds no data of this resource";
  }
  return result;
}

}  // namespace testservice
}  // namespace zarvo
