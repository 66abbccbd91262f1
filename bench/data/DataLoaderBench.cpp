// A 100 MB forecast download through the program's weather loader (its own
// thread, progress reports to a receiver, the guarded report of the saved
// file) against the same download through the forecast-data client alone,
// in the same run. Reports the ratio of the median times and the peak
// resident memory of each. The service runs in a child process so that its
// buffers do not count.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/AppConfig.h"
#include "base/IDataServiceSession.h"
#include "base/MeteoEntityId.h"
#include "bench/ForkedService.h"
#include "bench/RatioReporter.h"
#include "data/ResourceEntity.h"
#include "data/WeatherLoader.h"
#include "request/zarvoRequest.h"
#include "tools/request/TestEnvironment.h"
#include "tools/request/TestService.h"
#include "weather/MeteoEntityAssistant.h"

namespace {

using namespace zarvo::testservice;
using namespace skelvane;
using namespace zarvo::bench;

constexpr int32_t kResource = 1;
constexpr size_t kMegabytes = 100;
// A decimal megabyte, so the forecast is exactly 100,000,000 bytes.
constexpr size_t kMegabyte = 1000 * 1000;
constexpr int kIterations = 5;
const std::vector<int> kEntities = {MeteoEntityId::Pressure};
const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1765843200, Qt::UTC);
const GeoRegion kRegion(90.0, 180.0, -90.0, -180.0);

// Describes the same resource that setUpService puts in the catalogue: same id, same global extent
// and a step of 1000. Change the two together.
std::shared_ptr<IResourceEntity> globalEntry() {
  return std::make_shared<ResourceEntity>(kResource, QStringLiteral("Global forecast:1.0&deg;/100km, 240 hours"),
                                          GeoPoint(90, 180), GeoPoint(-90, -180), 1000, 1000, 240, 3, true, 0,
                                          kEntities);
}

// The ids the loader asks for; the service's catalogue lists them.
std::vector<uint64_t> requestedIds() {
  // A temporary loader without a session is enough here, since it only translates entities into
  // ids. Taking them from the loader keeps the catalogue and the direct client request in line
  // with what the loader asks for.
  return WeatherLoader(nullptr, std::make_shared<MeteoEntityAssistant>()).collectMeteoIds(kEntities);
}

// Runs on the service's side, through the function handed to StartServer. The key pair has to be
// the one main installed, and the account the one BenchSession logs in with.
void setUpService(const TestKeys& keys, TestService& service) {
  service.setPrivateKeyPem(keys.privatePem);
  service.addAccount("bench", "bench");
  CatalogueItem item;
  item.id = kResource;
  for (const uint64_t id : requestedIds()) item.meteoIds.push_back(static_cast<int64_t>(id));
  // Catalogue coordinates are in thousandths of a degree: 90000 is 90 degrees and a step of 1000
  // is 1 degree. Latitude runs from north to south.
  item.fromLat = 90000;
  item.toLat = -90000;
  item.fromLon = -180000;
  item.toLon = 180000;
  item.latStep = item.lonStep = 1000;
  service.setCatalogue({item});
  service.setForecast(ForecastOfSize(ZARVO_FORECAST_GRIB, kMegabytes * kMegabyte), "bench.grb2");
}

// A session logged in once, offering the one global entry.
class BenchSession : public IDataServiceSession {
 public:
  // The login client lives only long enough to fetch the token. Token and credentials are then
  // kept as shared handles, so the timed downloads use them without logging in again.
  explicit BenchSession(const std::string& endpoint) {
    credentials_ = shareCredentials(zarvoCreateCredentials("bench", "bench"));
    ClientHandle login = zarvoCreateClient(endpoint.c_str(), credentials_.get());
    token_ = shareResourceToken(zarvoCreateResourceToken(login));
    zarvoDestroyClient(login);
  }
  // Nothing to do, because the constructor has already logged in.
  void login(const QString&, const QString&) override {}
  SharedCredentials credentials() const override { return credentials_; }
  SharedResourceToken resourceToken() const override { return token_; }
  std::vector<std::shared_ptr<IResourceEntity>> allEntries() const override { return {entry_}; }
  std::vector<std::shared_ptr<IResourceEntity>> availableEntries() const override { return {entry_}; }
  std::shared_ptr<IResourceEntity> entryById(int id) const override { return id == kResource ? entry_ : nullptr; }

 private:
  SharedCredentials credentials_;
  SharedResourceToken token_;
  std::shared_ptr<IResourceEntity> entry_ = globalEntry();
};

// Waits for the end of one download and counts the progress reports.
class WaitingCallback : public IWeatherLoaderCallback {
 public:
  // Progress can be reported from the loader's thread while the benchmark thread uses this object,
  // hence the atomic counter.
  void onLoadingProgress(int, int) override { ++reports_; }
  void onLoadingSucceeded(const std::string& path) override { end(path, {}); }
  // An empty path is what marks a failure for the caller of wait; the text alone does not, as it
  // may be empty too.
  void onLoadingFailed(const std::string& text) override { end({}, text); }
  void onResourceSuggested(int) override {}

  // The saved path, or empty with `error` set.
  std::string wait(std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The flag covers a download that ends before the wait begins, as well as spurious wake-ups.
    // There is no timeout, so each load has to end in a success or failure call.
    ended_.wait(lock, [&] { return done_; });
    // Clears the flag for the next download; otherwise the next wait would return at once with the
    // old path.
    done_ = false;
    error = error_;
    return path_;
  }
  long reports() const { return reports_; }

 private:
  void end(const std::string& path, const std::string& error) {
    // Path, error and flag change under one lock, so the waiting thread never sees a new flag with
    // an old result.
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    error_ = error;
    done_ = true;
    ended_.notify_one();
  }
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::string path_, error_;
  std::atomic<long> reports_{0};
};

std::string endpointOf(uint16_t port) { return "http://127.0.0.1:" + std::to_string(port) + "/zarvoCloud"; }

void finishIteration(benchmark::State& state, const std::string& path, const std::string& error, size_t& bytes) {
  // Measuring and deleting the saved file are bookkeeping and stay out of the timing. The size is
  // taken from the disk, so the reported throughput rests on what was really saved.
  state.PauseTiming();
  if (path.empty()) {
    state.SkipWithError(error.empty() ? "the download failed" : error.c_str());
  } else {
    bytes += std::filesystem::file_size(path);
    std::filesystem::remove(path);
  }
  state.ResumeTiming();
}

void reportMemory(benchmark::State& state, double peak, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["peak_MB"] = peak;
}

// The reference: the forecast-data client called directly, as the loader calls it.
void DownloadThroughClient(benchmark::State& state, uint16_t port) {
  const std::string endpoint = endpointOf(port);
  const std::string folder = MakeScratchFolder("client");
  BenchSession session(endpoint);
  const auto entry = globalEntry();
  // The loader's own snapping function, applied to an equal entry, gives the region here, so that
  // both benchmarks can ask for the same area.
  const ServiceRegion region = WeatherLoader::snapRegion(kRegion, *entry);
  DataRequestHandle request = zarvoCreateDataRequest(CompressedAttachment, kResource, &region);
  for (const uint64_t id : requestedIds()) zarvoAddMeteoId(request, id);
  // Start and end are the same instant, as in the loader's call below, so the period holds a
  // single time.
  zarvoAddTimePeriod(request, static_cast<int32_t>(kStart.toSecsSinceEpoch()), kStart.toSecsSinceEpoch(), 3600);
  double peak = 0;
  size_t bytes = 0;
  // Output buffers for the saved path and the error text, passed with their sizes and allocated
  // once, outside the timing.
  std::vector<char> path(4096), message(1024);
  for (auto _ : state) {
    // The peak is reset before the client exists and read after it is destroyed, so it covers the
    // client's whole life but not the file handling in finishIteration.
    ResetPeakMemory();
    ClientHandle client = zarvoCreateClient(endpoint.c_str(), session.credentials().get());
    zarvoSetDownloadFolder(client, folder.c_str());
    const int32_t result = zarvoDownloadForecastData(client, session.resourceToken().get(), request, path.data(),
                                                     static_cast<uint32_t>(path.size()), message.data(),
                                                     static_cast<uint32_t>(message.size()));
    zarvoDestroyClient(client);
    peak = std::max(peak, PeakMemoryMB());
    // Only a result of 1 counts as success; any other value is passed on as an empty path together
    // with the message.
    finishIteration(state, result == 1 ? std::string(path.data()) : std::string(), message.data(), bytes);
  }
  reportMemory(state, peak, bytes);
  zarvoDestroyDataRequest(request);
}

void DownloadThroughLoader(benchmark::State& state, uint16_t port) {
  const auto session = std::make_shared<BenchSession>(endpointOf(port));
  WeatherLoader loader(session, std::make_shared<MeteoEntityAssistant>());
  WaitingCallback callback;
  // The loader is given a plain pointer to a local object. The callback is declared after the
  // loader and so is destroyed before it, which is why stop is called while both still exist.
  loader.setCallback(&callback);
  loader.setDownloadFolder(QString::fromStdString(MakeScratchFolder("loader")));
  double peak = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    ResetPeakMemory();
    loader.load(kRegion, kEntities, kStart, kStart, 3600, kResource);
    std::string error;
    // The load runs on the loader's thread, so the iteration lasts until the callback reports its
    // end. The measured time therefore includes the hand-over between the threads.
    const std::string path = callback.wait(error);
    peak = std::max(peak, PeakMemoryMB());
    finishIteration(state, path, error, bytes);
  }
  loader.stop();
  reportMemory(state, peak, bytes);
  state.counters["progress_reports"] = static_cast<double>(callback.reports());
}

}  // namespace

int main(int argc, char** argv) {
  // The keys come first, since the service's setup function captures them by reference and runs
  // during StartServer.
  const TestKeys& keys = InstallTestKeys();
  // The program's folders stay inside the scratch folder.
  const std::string home = MakeScratchFolder("home");
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home + "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "config").c_str(), 1);
  // The service's process is started before the Qt application object and the loader's thread
  // exist, so the child inherits neither. It does get the scratch folders set above through its
  // environment.
  const ServerProcess server = StartServer([&](TestService& service) { setUpService(keys, service); });
  if (!server.port) {
    std::fprintf(stderr, "the local service did not start\n");
    StopServer(server);
    return 1;
  }
  QCoreApplication application(argc, argv);
  // Set before the benchmarks run, and so before a loader is constructed.
  AppConfig::append(QStringLiteral("dataServiceEndpoint"), QString::fromStdString(endpointOf(server.port)));

  benchmark::Initialize(&argc, argv);
  const std::string suffix = "/" + std::to_string(kMegabytes) + "MB";
  // One download per repetition and five repetitions give five separate times for the median. Each
  // repetition enters the function afresh, with its own session. Real time is needed because the
  // loader works on another thread, whose CPU time the benchmark thread's clock would miss.
  benchmark::RegisterBenchmark(("DownloadThroughClient" + suffix).c_str(), DownloadThroughClient, server.port)
      ->Iterations(1)->Repetitions(kIterations)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark(("DownloadThroughLoader" + suffix).c_str(), DownloadThroughLoader, server.port)
      ->Iterations(1)->Repetitions(kIterations)->Unit(benchmark::kMillisecond)->UseRealTime();
  zarvo::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The two names must match those registered above, suffix included, for the reporter to pair the
  // results.
  reporter.PrintRatio("loader/client " + std::to_string(kMegabytes) + "MB", "DownloadThroughLoader" + suffix,
                      "DownloadThroughClient" + suffix, "client");
  StopServer(server);
  return 0;
}
