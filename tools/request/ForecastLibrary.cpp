#include "tools/request/ForecastLibrary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

namespace zarvo {
namespace testservice {

namespace {

std::vector<std::vector<uint8_t>> splitMessages(const std::vector<uint8_t>& bytes, std::string& error) {
  std::vector<std::vector<uint8_t>> messages;
  size_t position = 0;
  while (position + 16 <= bytes.size()) {
    if (std::string(bytes.begin() + static_cast<std::ptrdiff_t>(position),
                    bytes.begin() + static_cast<std::ptrdiff_t>(position + 4)) != "GRIB") {
      ++position;
      continue;
    }
    uint64_t length = 0;
    for (size_t i = 8; i < 16; ++i) length = (length << 8) | bytes[position + i];
    if (length < 16 || position + length > bytes.size()) {
      error = "truncated GRIB message at offset " + std::to_string(position);
      return {};
    }
    messages.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(position),
                          bytes.begin() + static_cast<std::ptrdiff_t>(position + length));
    position += length;
  }
  return messages;
}

// The forecast hours that serve the times, ascending and each once.
std::vector<int32_t> stepsFor(const std::vector<int64_t>& timePoints, int64_t referenceTime, int32_t stepHours,
                              int32_t lengthHours) {
  std::set<int32_t> steps;
  if (stepHours <= 0) return {};
  for (const int64_t time : timePoints) {
    const double hours = static_cast<double>(time - referenceTime) / 3600.0;
    const double step = std::round(hours / stepHours) * stepHours;
    if (step >= 0 && step <= lengthHours) steps.insert(static_cast<int32_t>(step));
  }
  return {steps.begin(), steps.end()};
}

}  // namespace

bool ForecastLibrary::load(const std::string& name, const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<GribField> fields;
  for (auto& message : splitMessages(bytes, error)) {
    GribField field;
    if (!field.parse(std::move(message), error)) {
      error = path + ": " + error;
      return false;
    }
    fields.push_back(std::move(field));
  }
  if (fields.empty()) {
    error = path + ": " + (error.empty() ? "no GRIB message" : error);
    return false;
  }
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
  for (const int32_t step : steps) {
    bool stepServed = false;
    for (const uint64_t id : meteoIds) {
      for (const auto& field : set->second) {
        if (field.meteoId() != id || field.forecastHours() != step) continue;
        const auto message = field.cut(top, bottom, left, right, referenceTime, step);
        if (message.empty()) continue;
        result.grib.insert(result.grib.end(), message.begin(), message.end());
        stepServed = true;
        break;
      }
    }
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
