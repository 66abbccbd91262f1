/*
 * Reads a buoy file on a background thread and serves the result from memory. load starts the
 * thread, read walks the file and publishes the finished list in one move, and the handle stays
 * open after a successful read so that fillParameters can fetch one buoy's observations later.
 * Reports are emitted on the reading thread; the start and progress reports come with the file
 * lock held, so a directly connected receiver must not call fillParameters from them.
 */
#include "data/BuoyDataSource.h"

#include <QFile>
#include <cstdlib>

namespace skelvane {

const char* const BuoyDataSource::kOpenFailedText = "Can't open buyo file";

namespace {

constexpr int kNameBufferSize = 512;
constexpr int kParameterNameSize = 256;
constexpr int kProgressEvery = 10;
constexpr int64_t kFreshHours = 4;

QDateTime utcNow() { return QDateTime::currentDateTimeUtc(); }

}  // namespace

// An empty clock is replaced here, so read can call clock_ without a check.
BuoyDataSource::BuoyDataSource(Clock clock) : clock_(clock ? std::move(clock) : Clock(utcNow)) {}

BuoyDataSource::~BuoyDataSource() {
  abort();
  closeFile();
}

void BuoyDataSource::load(const QString& path) {
  // Held through the join below: load does not cut a running read short but waits for it to end.
  std::lock_guard<std::mutex> lock(threadMutex_);
  if (loader_ && loader_->joinable()) {
    // Asked from the reading thread itself (a receiver called directly):
    // that read ends right after its last report.
    if (loader_->get_id() == std::this_thread::get_id())
      loader_->detach();
    else
      loader_->join();
  }
  // An abort made while no read was running leaves the flag set, which would end the new read
  // after its first buoy.
  abort_.store(false);
  // The thread gets bytes of its own: a QString shared with the caller is
  // released by both threads through Qt's reference count.
  loader_ = std::make_shared<std::thread>([this, file = QFile::encodeName(path).toStdString()] { read(file); });
}

void BuoyDataSource::abort() {
  // Raised before the lock is asked for, since load may hold that lock while it joins the read to
  // be stopped.
  abort_.store(true);
  std::lock_guard<std::mutex> lock(threadMutex_);
  // A thread cannot join itself, so an abort called on the reading thread only raises the flag.
  if (loader_ && loader_->joinable() && loader_->get_id() != std::this_thread::get_id()) loader_->join();
}

int BuoyDataSource::count() {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  return static_cast<int>(records_.size());
}

BuoyRecord BuoyDataSource::buoyAt(int i) {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  if (i < 0 || static_cast<size_t>(i) >= records_.size()) return {};
  return records_[static_cast<size_t>(i)];
}

// Index and list position are the same number, because read counts buoys from 0 in the order it
// appends them.
BuoyRecord BuoyDataSource::buoyByIndex(int i) { return buoyAt(i); }

bool BuoyDataSource::fillParameters(BuoyRecord& record) {
  std::lock_guard<std::mutex> lock(fileMutex_);
  if (!file_ || record.index() < 0) return false;
  // The find selects a buoy inside the handle and the calls below name none, so the lock has to
  // span them all.
  if (zarvoFindBuoyByIndex(file_, record.index()) != 1) return false;
  const int32_t n = zarvoGetBuoyParametersCount(file_);
  std::vector<BuoyObservation> observations;
  for (int32_t i = 0; i < n; ++i) {
    float value = 0.0f, value2 = 0.0f;
    int32_t type = 0;
    char name[kParameterNameSize] = {};
    if (zarvoGetBuoyParameter(file_, i, &value, &value2, &type, name, kParameterNameSize) == 1)
      observations.emplace_back(QString::fromUtf8(name), type, value, value2);
  }
  record.setObservations(std::move(observations));
  return true;
}

bool BuoyDataSource::insideBox(double latitude, double longitude, const GeoPoint& northEast,
                               const GeoPoint& southWest) {
  if (!(southWest.latitude < latitude && latitude < northEast.latitude)) return false;
  // A view a full turn wide or more holds every longitude.
  if (northEast.longitude - southWest.longitude >= 360.0) return true;
  const double west = normalizeLongitude(southWest.longitude);
  const double east = normalizeLongitude(northEast.longitude);
  const double x = normalizeLongitude(longitude);
  // With normalised edges 170 and -170 the second test applies: 175 passes as east of 170, -175 as
  // west of -170, and 0 fails both.
  if (west < east) return west < x && x < east;
  if (west > east) return west < x || x < east;
  return false;
}

std::vector<BuoyRecord> BuoyDataSource::buoysInBox(GeoPoint northEast, GeoPoint southWest) {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  std::vector<BuoyRecord> inside;
  for (const BuoyRecord& record : records_)
    if (insideBox(record.latitude(), record.longitude(), northEast, southWest)) inside.push_back(record);
  return inside;
}

int BuoyDataSource::statusOf(uint32_t updateSeconds, const QDateTime& now) {
  // The division drops the remainder: 17,999 seconds are 4 hours and give 1, while 18,000 are 5
  // and give 2.
  const int64_t hours = std::llabs(now.toSecsSinceEpoch() - static_cast<int64_t>(updateSeconds)) / 3600;
  if (hours > kFreshHours) return updateSeconds != 0 ? 2 : 3;
  return 1;
}

void BuoyDataSource::closeFile() {
  std::lock_guard<std::mutex> lock(fileMutex_);
  if (file_) zarvoCloseBuoyFile(file_);
  file_ = nullptr;
}

// Describes the buoy the handle stands on; the caller holds the file lock and has moved there with
// a find.
BuoyRecord BuoyDataSource::currentBuoy(int index, const QDateTime& now) {
  char name[kNameBufferSize] = {};
  const QString text = zarvoGetBuoyName(file_, name, kNameBufferSize) == 1 ? QString::fromUtf8(name) : QString();
  const int32_t type = zarvoGetBuoyType(file_);
  float latitude = 0.0f, longitude = 0.0f;
  zarvoGetBuoyLatLon(file_, &latitude, &longitude);
  BuoyRecord record(index, text, static_cast<double>(latitude), static_cast<double>(longitude));
  record.setType(type);
  const auto updateSeconds = static_cast<uint32_t>(zarvoGetBuoyUpdateTime(file_));
  record.setUpdateTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(updateSeconds), Qt::UTC));
  record.setStatus(statusOf(updateSeconds, now));
  return record;
}

void BuoyDataSource::read(const std::string& file) {
  std::unique_lock<std::mutex> fileLock(fileMutex_);
  if (file_) zarvoCloseBuoyFile(file_);
  file_ = zarvoOpenBuoyFile(file.c_str());
  {
    std::lock_guard<std::mutex> lock(recordsMutex_);
    // Dropped even when the open failed, so records of the previous file never stand beside a new
    // handle.
    records_.clear();
  }
  // A failed open reports failure and finish without a start before them.
  if (!file_) {
    fileLock.unlock();
    Q_EMIT loadingFailed(QString::fromLatin1(kOpenFailedText));
    Q_EMIT loadingFinished();
    abort_.store(false);
    return;
  }
  Q_EMIT loadingStarted();

  std::vector<BuoyRecord> records;
  bool aborted = false;
  if (zarvoFindFirstBuoy(file_) == 1) {
    // Taken once, so that every buoy's status is measured against the same moment.
    const QDateTime now = clock_();
    const int32_t total = zarvoGetBuoysCount(file_);
    int n = 0;
    do {
      records.push_back(currentBuoy(n, now));
      // With 25 buoys the reports come at 0, 10 and 20; none is sent for the total itself.
      if (n % kProgressEvery == 0) Q_EMIT loadingProgress(n, total);
      ++n;
      if (abort_.load()) {
        aborted = true;
        break;
      }
    } while (zarvoFindNextBuoy(file_) == 1);
  }
  // An aborted read drops what it gathered and closes the file, leaving the source empty.
  if (aborted) {
    zarvoCloseBuoyFile(file_);
    file_ = nullptr;
    fileLock.unlock();
    Q_EMIT loadingAborted();
  } else {
    {
      std::lock_guard<std::mutex> lock(recordsMutex_);
      records_ = std::move(records);
    }
    fileLock.unlock();
    // A file without buoys is a successful read of none.
    Q_EMIT loadingSuccessfullyCompleted();
  }
  Q_EMIT loadingFinished();
  abort_.store(false);
}

std::shared_ptr<IBuoyDataSource> BuoyDataSourceFactory::create() { return std::make_shared<BuoyDataSource>(); }

}  // namespace skelvane
