#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "base/BuoyRecord.h"
#include "base/GeoRegion.h"

namespace skelvane {

// Reads a buoy observation file on a thread of its own and answers questions
// about the buoys it holds. The signals come from the reading thread.
class IBuoyDataSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~IBuoyDataSource() override = default;

  // Starts reading the file; a read still running is waited for first.
  virtual void load(const QString& path) = 0;
  // Asks a running read to stop and waits for it.
  virtual void abort() = 0;
  virtual int count() = 0;
  // A copy of buoy i; a default record (index -1) when there is no buoy i.
  virtual BuoyRecord buoyAt(int i) = 0;
  virtual BuoyRecord buoyByIndex(int i) = 0;
  // Reads the buoy's observations from the file into `record`; false (and
  // the record unchanged) without an open file or such a buoy.
  virtual bool fillParameters(BuoyRecord& record) = 0;
  // Copies of the buoys strictly inside the box, in file order. A box whose
  // eastern longitude lies west of its western one crosses the 180th meridian.
  virtual std::vector<BuoyRecord> buoysInBox(GeoPoint northEast, GeoPoint southWest) = 0;

 Q_SIGNALS:
  void loadingStarted();
  void loadingSuccessfullyCompleted();
  void loadingProgress(int current, int total);
  void loadingFailed(const QString& reason);
  void loadingAborted();
  void loadingFinished();
};

class IBuoyDataSourceFactory {
 public:
  virtual ~IBuoyDataSourceFactory() = default;
  virtual std::shared_ptr<IBuoyDataSource> create() = 0;
};

}  // namespace skelvane
