/*
 * Finds a catalogue resource for a requested region, time span and set of entities, and downloads
 * the data on a background thread. load() checks the request and either starts at once or suggests
 * another resource, which waits for acceptSuggestion() or rejectSuggestion(). The thread works on
 * a job of its own and reaches the receiver only through the shared Reporter. A generation number,
 * raised whenever earlier work is abandoned, silences reports from older downloads. mutex_ guards
 * the request, the settings and the handles of the current download.
 */
#include "data/WeatherLoader.h"
#include "data/EntityLists.h"

#include <QDebug>
#include <QDir>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "base/DataPaths.h"
#include "base/MeteoEntityId.h"
#include "data/ResourceEntity.h"

namespace skelvane {

const char* const WeatherLoader::kNoDataText =
    "There is no requested data for the dispayed geo region. Please change region or request other data.";
const char* const WeatherLoader::kBadStepText = "The time step of the request must be positive";
const char* const WeatherLoader::kBadSpanText = "The time span of the request is not valid";
const char* const WeatherLoader::kNotLoggedInText = "Not logged in to the forecast-data service";
const char* const WeatherLoader::kUnknownErrorText = "Unknown error";

namespace {

constexpr int kNexRadResource = 26;
// Used when the wanted resource is not in the catalogue, or when an entry has no positive step.
constexpr int kReferenceStep = 1000;
// Buffers for the saved path and the status text: a path may be as long as
// the system allows.
constexpr uint32_t kPathBufferSize = PATH_MAX;
constexpr uint32_t kMessageBufferSize = 1024;
// A request never asks for more time points than this.
constexpr int64_t kMostTimePoints = 100000;


// NaN and infinity become 0, values are clamped to the limit, and the cast cuts toward zero:
// 12.3456 gives 12345, and 91 with limit 90 gives 90000.
int32_t thousandths(double degrees, double limit) {
  if (!std::isfinite(degrees)) degrees = 0.0;
  return static_cast<int32_t>(std::clamp(degrees, -limit, limit) * 1000.0);
}

// Integer division cuts toward zero, hence the two branches. With step 1000, 1500 gives 2000 and
// -1500 gives -1000; a positive exact multiple moves a full step on, 2000 to 3000.
int32_t roundUpToStep(int32_t v, int32_t s) { return v >= 0 ? s * (v / s + 1) : s * (v / s); }
// The mirror case: 1500 gives 1000 and -1500 gives -2000, and -2000 moves on to -3000.
int32_t roundDownToStep(int32_t v, int32_t s) { return v >= 0 ? s * (v / s) : s * (v / s - 1); }

struct ClientDeleter {
  void operator()(std::remove_pointer_t<ClientHandle>* client) const { zarvoDestroyClient(client); }
};
struct RequestDeleter {
  void operator()(std::remove_pointer_t<DataRequestHandle>* request) const { zarvoDestroyDataRequest(request); }
};

QString withSeparator(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

}  // namespace

// The one way reports reach the receiver. Reports are made under the lock,
// and only by the download of the current generation.
struct WeatherLoader::Reporter {
  // Recursive because the receiver is called with the lock held and may call back into the loader,
  // for instance load(), whose abandon() takes this lock again on the same thread.
  std::recursive_mutex mutex;
  IWeatherLoaderCallback* callback = nullptr;
  // A report passes only if its download carries this number.
  uint64_t generation = 0;

  template <typename Report>
  void report(uint64_t fromGeneration, Report&& call) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (callback && generation == fromGeneration) call(*callback);
  }
};

// One download: its client while the transfer runs, and whether it was ended.
struct WeatherLoader::Download {
  std::mutex mutex;
  // Set only between activate() and deactivate(), so terminate() does not reach a client that has
  // been destroyed.
  ClientHandle active = nullptr;
  // Stays set, so a download ended before its client exists is refused later by activate().
  bool terminated = false;
  bool finished = false;
  uint64_t generation = 0;
  std::shared_ptr<Reporter> reporter;

  void terminate() {
    // Holding the lock during the library call makes deactivate() wait, which keeps the client
    // alive until the call returns.
    std::lock_guard<std::mutex> lock(mutex);
    terminated = true;
    if (active) zarvoTerminateDownload(active);
  }
  // Makes the client the active one; false when the download was already ended.
  bool activate(ClientHandle client) {
    std::lock_guard<std::mutex> lock(mutex);
    if (terminated) return false;
    active = client;
    return true;
  }
  void deactivate() {
    std::lock_guard<std::mutex> lock(mutex);
    active = nullptr;
  }
  void finish() {
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
  }
  bool running() {
    std::lock_guard<std::mutex> lock(mutex);
    // A terminated download no longer counts as running although its thread may still be winding
    // down; the next one can be accepted and waits for that thread itself.
    return !finished && !terminated;
  }
};

namespace {

// Carries copies of all that the thread needs, so that runDownload() does not touch the
// WeatherLoader, which may be gone by then.
struct DownloadJob {
  std::shared_ptr<WeatherLoader::Download> download;
  // The thread of the preceding download, joined before this one transfers anything.
  std::shared_ptr<std::thread> previous;
  WeatherRequest request;
  ServiceRegion region{};
  std::vector<uint64_t> meteoIds;
  QString folder;
  QString userAgent;
  SharedCredentials credentials;
  SharedResourceToken token;
};

void onDataDownloadProgress(uint32_t received, uint32_t total, void* userData) {
  auto* download = static_cast<WeatherLoader::Download*>(userData);
  if (!download) return;
  // The counters are unsigned, so they are capped at INT_MAX before the conversion to int.
  const int current = static_cast<int>(std::min<uint32_t>(received, INT_MAX));
  const int all = static_cast<int>(std::min<uint32_t>(total, INT_MAX));
  download->reporter->report(download->generation,
                             [&](IWeatherLoaderCallback& callback) { callback.onLoadingProgress(current, all); });
}

// The download itself; returns the saved path, or false and the failure text.
bool transfer(const DownloadJob& job, std::string& path, std::string& message) {
  if (!job.credentials || !job.token) {
    message = WeatherLoader::kNotLoggedInText;
    return false;
  }
  std::unique_ptr<std::remove_pointer_t<DataRequestHandle>, RequestDeleter> dataRequest(
      zarvoCreateDataRequest(CompressedAttachment, job.request.entry->id(), &job.region));
  if (!dataRequest) {
    message = WeatherLoader::kUnknownErrorText;
    return false;
  }
  for (const uint64_t id : job.meteoIds) zarvoAddMeteoId(dataRequest.get(), id);
  // load() has already refused a start outside 0 to INT32_MAX, so the cast keeps its value.
  zarvoAddTimePeriod(dataRequest.get(), static_cast<int32_t>(job.request.start.toSecsSinceEpoch()),
                     job.request.end.toSecsSinceEpoch(), job.request.stepSeconds);

  // Held in a variable declared before the client, so the text outlives it.
  const QByteArray endpoint = dataServiceEndpoint().toLocal8Bit();
  std::unique_ptr<std::remove_pointer_t<ClientHandle>, ClientDeleter> client(
      zarvoCreateClient(endpoint.constData(), job.credentials.get()));
  if (!client) {
    message = WeatherLoader::kNotLoggedInText;
    return false;
  }
  QDir().mkpath(job.folder);
  zarvoSetUserAgent(client.get(), job.userAgent.toLocal8Bit().constData());
  zarvoSetDownloadFolder(client.get(), withSeparator(job.folder).toLocal8Bit().constData());
  // The callback receives a raw pointer; job.download keeps the object alive for the whole
  // transfer.
  zarvoSetDataDownloadCallback(client.get(), onDataDownloadProgress, job.download.get());

  // Zero-filled, so both read as empty strings if the library writes nothing.
  std::vector<char> pathBuffer(kPathBufferSize, '\0');
  std::vector<char> messageBuffer(kMessageBufferSize, '\0');
  // Covers a download ended during the preparation above, before there was a client to stop.
  if (!job.download->activate(client.get())) {
    message = "Download terminated";
    return false;
  }
  const int32_t ok = zarvoDownloadForecastData(client.get(), job.token.get(), dataRequest.get(), pathBuffer.data(),
                                               kPathBufferSize, messageBuffer.data(), kMessageBufferSize);
  // Must come before the client is destroyed at the end of this function, or terminate() could use
  // a dead handle.
  job.download->deactivate();
  path = pathBuffer.data();
  message = messageBuffer.data();
  // Success without a saved path counts as a failure, since the receiver would have no file to
  // open.
  return ok == 1 && !path.empty();
}

void runDownload(DownloadJob job) {
  // Waiting here rather than in load() keeps the caller free and prevents two transfers of one
  // loader from overlapping.
  if (job.previous && job.previous->joinable()) job.previous->join();
  job.previous.reset();

  std::string path;
  std::string message;
  const bool ok = transfer(job, path, message);
  // A failure may come with an empty or a "Success" text, for instance when only the path is
  // missing; neither would tell the user anything.
  if (!ok && (message.empty() || message == "Success")) message = WeatherLoader::kUnknownErrorText;
  const auto& download = *job.download;
  download.reporter->report(download.generation, [&](IWeatherLoaderCallback& callback) {
    if (!ok) {
      callback.onLoadingFailed(message);
      return;
    }
    // A receiver that throws (an inventory it cannot build) turns the
    // success into a failure with its text; nothing leaves the thread.
    try {
      callback.onLoadingSucceeded(path);
    } catch (const std::exception& error) {
      callback.onLoadingFailed(*error.what() ? error.what() : WeatherLoader::kUnknownErrorText);
    } catch (...) {
      callback.onLoadingFailed(WeatherLoader::kUnknownErrorText);
    }
  });
  // Comes after the report, so a download that was not terminated still counts as running while
  // the receiver handles its result.
  job.download->finish();
}

}  // namespace

WeatherLoader::WeatherLoader(std::shared_ptr<IDataServiceSession> session,
                             std::shared_ptr<IMeteoEntityAssistant> assistant)
    : session_(std::move(session)),
      assistant_(std::move(assistant)),
      reporter_(std::make_shared<Reporter>()),
      downloadFolder_(downloadsPath(QString())) {
  qDebug().noquote() << "WeatherLoader" << downloadFolder_;
}

WeatherLoader::~WeatherLoader() {
  {
    // Waits for a report in progress on another thread; once the lock is released, no further
    // report reaches the receiver.
    std::lock_guard<std::recursive_mutex> lock(reporter_->mutex);
    reporter_->callback = nullptr;
    ++reporter_->generation;
  }
  std::shared_ptr<std::thread> thread;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    thread = thread_;
  }
  // A loader released by its own download's last report cannot wait for
  // that thread: the thread ends on its own right after.
  if (thread && thread->get_id() == std::this_thread::get_id()) {
    // Detaching is required because destroying a joinable std::thread ends the program. The thread
    // keeps its Download and Reporter alive through the job.
    cancel();
    thread->detach();
    return;
  }
  stop();
}

void WeatherLoader::setCallback(IWeatherLoaderCallback* callback) {
  // Taking the report lock means that, once this returns, the former receiver is no longer in use
  // by another thread.
  std::lock_guard<std::recursive_mutex> lock(reporter_->mutex);
  reporter_->callback = callback;
}

void WeatherLoader::setDownloadFolder(const QString& folder) {
  // acceptSuggestion() copies the folder into the job, so a change applies to the next download,
  // not to a running one.
  std::lock_guard<std::mutex> lock(mutex_);
  downloadFolder_ = folder;
}

void WeatherLoader::setUserAgent(const QString& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  userAgent_ = text;
}

void WeatherLoader::abandon() {
  {
    std::lock_guard<std::recursive_mutex> lock(reporter_->mutex);
    // Raised before cancel(), so the failure caused by ending the transfer is not reported.
    // cancel() alone leaves the number as it is, and that failure does reach the receiver.
    ++reporter_->generation;
  }
  cancel();
}

void WeatherLoader::cancel() {
  std::shared_ptr<Download> download;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The pointer is copied so that terminate() runs without mutex_ held.
    download = download_;
  }
  if (download) download->terminate();
}

void WeatherLoader::stop() {
  std::shared_ptr<std::thread> thread;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    thread = thread_;
  }
  cancel();
  // A thread cannot join itself, so a call from within a report only cancels.
  if (thread && thread->joinable() && thread->get_id() != std::this_thread::get_id()) thread->join();
}

void WeatherLoader::fail(const std::string& text) {
  uint64_t generation = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(reporter_->mutex);
    // Reports under the current number; if another load() raises it in between, this outdated
    // failure is dropped.
    generation = reporter_->generation;
  }
  reporter_->report(generation, [&](IWeatherLoaderCallback& callback) { callback.onLoadingFailed(text); });
}

void WeatherLoader::load(const GeoRegion& region, const std::vector<int>& meteoEntities, const QDateTime& start,
                         const QDateTime& end, int stepSeconds, int resourceId) {
  abandon();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared before the checks, so that after a refused request acceptSuggestion() has nothing
    // pending to start.
    request_ = WeatherRequest();
  }
  if (stepSeconds <= 0) {
    fail(kBadStepText);
    return;
  }
  // Division by the step relies on the check above. Ten days at 3600 seconds give 864000 / 3600 =
  // 240 intervals, well below the limit.
  if (!start.isValid() || !end.isValid() || end < start || start.toSecsSinceEpoch() < 0 ||
      start.toSecsSinceEpoch() > INT32_MAX || (end.toSecsSinceEpoch() - start.toSecsSinceEpoch()) / stepSeconds >
                                                    kMostTimePoints) {
    fail(kBadSpanText);
    return;
  }
  const auto entry = chooseResource(region, meteoEntities, resourceId);
  if (!entry) {
    fail(kNoDataText);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    request_ = WeatherRequest{entry, region, meteoEntities, start, end, stepSeconds, resourceId, true};
  }
  // The wanted resource needs no confirmation. Any other one is only suggested, and the request
  // stays pending.
  if (entry->id() == resourceId) {
    acceptSuggestion();
    return;
  }
  uint64_t generation = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(reporter_->mutex);
    generation = reporter_->generation;
  }
  reporter_->report(generation, [&](IWeatherLoaderCallback& callback) { callback.onResourceSuggested(entry->id()); });
}

// Takes no lock of its own; acceptSuggestion() calls it with mutex_ held.
bool WeatherLoader::downloadRunning() const { return download_ && download_->running(); }

void WeatherLoader::acceptSuggestion() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!request_.pending || downloadRunning()) return;
  // Cleared before starting, so a second call does not download the same request again.
  request_.pending = false;

  DownloadJob job;
  job.download = std::make_shared<Download>();
  job.download->reporter = reporter_;
  {
    std::lock_guard<std::recursive_mutex> reportLock(reporter_->mutex);
    // Ties the download to the present generation; a later load() raises the number and thereby
    // mutes this one.
    job.download->generation = reporter_->generation;
  }
  job.previous = thread_;
  job.request = request_;
  job.region = snapRegion(request_.region, *request_.entry);
  job.meteoIds = collectMeteoIds(request_.meteoEntities);
  job.folder = downloadFolder_;
  job.userAgent = userAgent_;
  // Without a session both stay empty, and transfer() reports that as not logged in.
  if (session_) {
    job.credentials = session_->credentials();
    job.token = session_->resourceToken();
  }
  download_ = job.download;
  thread_ = std::make_shared<std::thread>(runDownload, std::move(job));
}

void WeatherLoader::rejectSuggestion() {
  std::lock_guard<std::mutex> lock(mutex_);
  request_.pending = false;
}

std::shared_ptr<IResourceEntity> WeatherLoader::chooseResource(const GeoRegion& region,
                                                               const std::vector<int>& entities,
                                                               int resourceId) const {
  if (!session_) return nullptr;
  // Radar comes from a single resource, which replaces the requested id. Unless that id was
  // requested already, load() then makes a suggestion.
  const int target = holdsEntity(entities, MeteoEntityId::NexRad) ? kNexRadResource : resourceId;
  const auto entries = session_->availableEntries();
  const auto serves = [&](const IResourceEntity& entry) {
    return ResourceEntity::offersAny(entry, entities) && GeoRegion(entry.pointNE(), entry.pointSW()).intersects(region);
  };
  int referenceStep = kReferenceStep;
  for (const auto& entry : entries) {
    if (entry->id() != target) continue;
    referenceStep = entry->latitudeStep();
    if (serves(*entry)) return entry;
    // The target exists but does not offer the data or lies elsewhere; its step still guides the
    // search below.
    break;
  }
  std::shared_ptr<IResourceEntity> chosen;
  int64_t bestDistance = INT64_MAX;
  for (const auto& entry : entries) {
    if (!serves(*entry)) continue;
    // The nearest step wins: with reference 250, steps 500 and 100 lie 250 and 150 away, so 100 is
    // chosen. On a tie the earlier entry stays.
    const int64_t distance = std::llabs(static_cast<int64_t>(referenceStep) - entry->latitudeStep());
    if (distance < bestDistance) {
      bestDistance = distance;
      chosen = entry;
    }
  }
  return chosen;
}

std::vector<uint64_t> WeatherLoader::collectMeteoIds(const std::vector<int>& entities) const {
  if (!assistant_) return {};
  // Radar, and after it tidal data, is requested alone: other entities in the same request are
  // ignored.
  if (holdsEntity(entities, MeteoEntityId::NexRad)) return assistant_->meteoIdsToRequest(MeteoEntityId::NexRad);
  if (holdsEntity(entities, MeteoEntityId::Tidal)) return assistant_->meteoIdsToRequest(MeteoEntityId::Tidal);
  std::vector<uint64_t> ids;
  // Entities can share ids, so each id is added once, in order of first appearance.
  for (const int entity : entities)
    for (const uint64_t id : assistant_->meteoIdsToRequest(entity))
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  return ids;
}

ServiceRegion WeatherLoader::snapRegion(const GeoRegion& region, const IResourceEntity& entry) {
  // Entries always carry a positive step; a broken one is taken as a degree.
  const int32_t s = entry.latitudeStep() > 0 ? entry.latitudeStep() : kReferenceStep;
  ServiceRegion snapped;
  // The region grows outward to the grid. With step 500, latitudes 42.1 to 43.2 become 42000 to
  // 43500. The wide longitude limit lets values beyond 180 degrees through unwrapped.
  snapped.top = roundUpToStep(thousandths(region.northEast.latitude, 90.0), s);
  snapped.right = roundUpToStep(thousandths(region.northEast.longitude, 540.0), s);
  snapped.bottom = roundDownToStep(thousandths(region.southWest.latitude, 90.0), s);
  snapped.left = roundDownToStep(thousandths(region.southWest.longitude, 540.0), s);
  return snapped;
}

std::shared_ptr<IWeatherLoader> DataLoaderFactory::create(std::shared_ptr<IDataServiceSession> session,
                                                          std::shared_ptr<IMeteoEntityAssistant> assistant) {
  return std::make_shared<WeatherLoader>(std::move(session), std::move(assistant));
}

}  // namespace skelvane
