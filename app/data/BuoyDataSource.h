#pragma once

#include <QDateTime>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/IBuoyDataSource.h"
#include "buoy/zarvoBuoy.h"

namespace skelvane {

// The buoys of a KML observation file, read through the buoy library.
//
// The file handle is used under the file lock only: a read holds it for its
// whole run, fillParameters for one buoy. The records are published under
// the records lock, which is only ever held for a copy: count, buoyAt and
// box queries never wait for a read (during a read the source holds no buoys).
class BuoyDataSource : public IBuoyDataSource {
  Q_OBJECT
 public:
  using Clock = std::function<QDateTime()>;

  // The clock gives the current UTC time that a buoy's status is told by.
  explicit BuoyDataSource(Clock clock = {});
  ~BuoyDataSource() override;

  void load(const QString& path) override;
  void abort() override;
  int count() override;
  BuoyRecord buoyAt(int i) override;
  BuoyRecord buoyByIndex(int i) override;
  bool fillParameters(BuoyRecord& record) override;
  std::vector<BuoyRecord> buoysInBox(GeoPoint northEast, GeoPoint southWest) override;

  // 1 when the observation lies less than 5 whole hours from `now` (either
  // way), else 2; 3 when the file gives no observation time (0).
  static int statusOf(uint32_t updateSeconds, const QDateTime& now);
  // Whether the point lies strictly inside the box; a box whose eastern
  // longitude lies west of its western one crosses the 180th meridian.
  static bool insideBox(double latitude, double longitude, const GeoPoint& northEast, const GeoPoint& southWest);

  static const char* const kOpenFailedText;

 private:
  void read(const std::string& file);
  BuoyRecord currentBuoy(int index, const QDateTime& now);
  void closeFile();

  const Clock clock_;
  std::mutex fileMutex_;
  std::mutex recordsMutex_;
  std::mutex threadMutex_;
  std::shared_ptr<std::thread> loader_;
  BuoyFileHandle* file_ = nullptr;
  std::vector<BuoyRecord> records_;
  std::atomic<bool> abort_{false};
};

class BuoyDataSourceFactory : public IBuoyDataSourceFactory {
 public:
  std::shared_ptr<IBuoyDataSource> create() override;
};

}  // namespace skelvane
