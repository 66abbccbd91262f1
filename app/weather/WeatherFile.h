#pragma once

#include <mutex>

#include "base/IWeatherFile.h"

namespace skelvane {

// The program's one wrapper of a zarvoParse handle; every operation but
// handle() holds the file's lock.
class WeatherFile : public IWeatherFile {
 public:
  WeatherFile() = default;
  WeatherFile(const WeatherFile&) = delete;
  WeatherFile& operator=(const WeatherFile&) = delete;
  ~WeatherFile() override;

  void open(const std::string& path) override;
  void close() override;
  CompoundTime currentTime() const override;
  std::vector<CompoundTime> times() const override;
  int currentIndex() const override;
  GeoRegion region() const override;
  bool valueAt(double latitude, double longitude, int entity, double* out) const override;
  bool directionAt(double latitude, double longitude, int entity, double* out) const override;
  bool wavePeriodAt(double latitude, double longitude, int entity, double* out) const override;
  void first() override;
  void next() override;
  void previous() override;
  void last() override;
  void goTo(int index) override;
  int count() const override;
  GribHandle handle() const override { return handle_; }
  std::shared_ptr<IWeatherFile> share() const override;

 private:
  bool insideGrid(double latitude, double longitude) const;
  // The value of a present id at the position; false where the point has no value.
  bool read(uint64_t id, double latitude, double longitude, float* value) const;

  mutable std::recursive_mutex mutex_;
  GribHandle handle_ = nullptr;
};

class WeatherFileFactory : public IWeatherFileFactory {
 public:
  std::shared_ptr<IWeatherFile> create() override;
};

}  // namespace skelvane
