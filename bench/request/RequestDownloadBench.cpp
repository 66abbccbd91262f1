// Downloads of 50 MB and 500 MB forecast files from the local service, raw
// and zlib-compressed, through the C interface. Reports MB/s and the peak
// resident memory of the downloading process; the reference in the same run
// is writing the same number of bytes to a file in the same folder. The
// service runs in a child process so that its buffers do not count.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/ForkedService.h"
#include "request/zarvoRequest.h"
#include "tools/request/TestEnvironment.h"
#include "tools/request/TestService.h"

namespace {

using namespace zarvo::testservice;
using namespace zarvo::bench;

// Times downloads of two file sizes against plain file writes and prints their ratio. main starts
// one service per size, then registers three benchmarks for each size, two of which download from
// that service's port. While they run, the reporter copies each byte rate into a shared map.
// Afterwards main looks the rates up by rebuilding the full run names, so the registered names,
// the iteration counts and the lookup strings have to change together. On a normal run both
// services stay up until the ratios are printed.
constexpr int32_t kResource = 7;
// The service's catalogue and the download request both use this id and kResource, so the two
// sides stay in step when a value changes.
constexpr uint64_t kMeteoId = 0x0002000000000101ull;
// Decimal, to match the reporter's division by 1e6: a 50 MB file is 50,000,000 bytes, not
// 52,428,800.
constexpr size_t kMegabyte = 1000 * 1000;

std::vector<uint8_t> forecastOfSize(size_t bytes) { return ForecastOfSize(ZARVO_FORECAST_GRIB, bytes); }

// The callback sets up what a download relies on: the private key, the account downloadFromService
// logs in with, a catalogue entry holding the requested id, and one file of the wanted size.
ServerProcess startServer(size_t bytes) {
  return StartServer([bytes](TestService& service) {
    const TestKeys& keys = InstallTestKeys();
    service.setPrivateKeyPem(keys.privatePem);
    service.addAccount("bench", "bench");
    CatalogueItem item;
    item.id = kResource;
    item.meteoIds = {static_cast<int64_t>(kMeteoId)};
    service.setCatalogue({item});
    service.setForecast(forecastOfSize(bytes), "bench.grb2");
  });
}

// Reading a missing name with [] gives 0, which main relies on to notice that a reference did not
// run.
std::map<std::string, double> throughput;  // MB/s per benchmark name

void downloadFromService(benchmark::State& state, uint16_t port, size_t megabytes, int32_t options) {
  const std::string endpoint = "http://127.0.0.1:" + std::to_string(port) + "/zarvoCloud";
  const std::string folder = MakeScratchFolder("bench");
  CredentialsHandle credentials = zarvoCreateCredentials("bench", "bench");
  ClientHandle login = zarvoCreateClient(endpoint.c_str(), credentials);
  // The token is created once, through a client destroyed before the loop, so its cost is not
  // timed and every iteration's new client can share it.
  ResourceTokenHandle token = zarvoCreateResourceToken(login);
  zarvoDestroyClient(login);
  const ServiceRegion region{90000, 180000, -90000, -180000};
  DataRequestHandle request = zarvoCreateDataRequest(options, kResource, &region);
  zarvoAddMeteoId(request, kMeteoId);
  zarvoAddTimePoint(request, 1765843200);
  double peak = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    // Resetting before the client exists makes each reading the peak of one download; the counter
    // keeps the largest of them.
    ResetPeakMemory();
    ClientHandle client = zarvoCreateClient(endpoint.c_str(), credentials);
    zarvoSetDownloadFolder(client, folder.c_str());
    char path[512];
    char message[256];
    const int32_t result =
        zarvoDownloadForecastData(client, token, request, path, sizeof(path), message, sizeof(message));
    zarvoDestroyClient(client);
    peak = std::max(peak, PeakMemoryMB());
    // Measuring and deleting the file are not part of the download, so the clock stands still for
    // them.
    state.PauseTiming();
    if (result != 1) {
      state.SkipWithError(message);
      break;
    }
    // The rate counts the bytes of the saved file, not those sent over the connection.
    bytes += std::filesystem::file_size(path);
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["peak_MB"] = peak;
  state.counters["file_MB"] = static_cast<double>(megabytes);
  zarvoDestroyDataRequest(request);
  zarvoDestoryResourceToken(token);
  zarvoDestroyCredentials(credentials);
}

// The data is built before the loop and only open, write and close are timed. Nothing forces the
// file to disk, so the system's file cache can absorb the writes.
void writeReferenceFile(benchmark::State& state, size_t megabytes) {
  const std::vector<uint8_t> data = forecastOfSize(megabytes * kMegabyte);
  const std::string path = MakeScratchFolder("reference") + "reference.grb2";
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

class ThroughputReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      // The library adds this counter only for benchmarks that call SetBytesProcessed. If a run
      // name is reported again, the later rate replaces the earlier one.
      if (rate != run.counters.end()) throughput[run.benchmark_name()] = rate->second / 1e6;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  InstallTestKeys();
  const ServerProcess small = startServer(50 * kMegabyte);
  const ServerProcess large = startServer(500 * kMegabyte);
  if (!small.port || !large.port) {
    std::fprintf(stderr, "the local service did not start\n");
    StopServer(small);
    StopServer(large);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  for (const auto& [size, server, iterations] :
       {std::tuple<size_t, ServerProcess, int>{50, small, 5}, {500, large, 2}}) {
    const std::string suffix = "/" + std::to_string(size) + "MB";
    // Real time is needed because a download mostly waits for another process; a rate over this
    // thread's processor time would come out too high. It also adds "/real_time" to the run name,
    // as the fixed count adds "/iterations:5".
    benchmark::RegisterBenchmark(("ReferenceFileWrite" + suffix).c_str(), writeReferenceFile, size)
        ->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("DownloadRaw" + suffix).c_str(), downloadFromService, server.port, size,
                                 SaveAttachment)
        ->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("DownloadCompressed" + suffix).c_str(), downloadFromService, server.port, size,
                                 CompressedAttachment)
        ->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  ThroughputReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* size : {"50MB", "500MB"}) {
    // For 50 MB this gives "ReferenceFileWrite/50MB/iterations:5/real_time". The 5 and 2 repeat
    // the counts in the registration table above.
    const double reference = throughput["ReferenceFileWrite/" + std::string(size) + "/iterations:" +
                                        (std::string(size) == "50MB" ? "5" : "2") + "/real_time"];
    for (const char* kind : {"DownloadRaw", "DownloadCompressed"}) {
      const std::string name = std::string(kind) + "/" + size + "/iterations:" +
                               (std::string(size) == "50MB" ? "5" : "2") + "/real_time";
      // A benchmark left out by a command-line filter has no rate, so its line is skipped instead
      // of dividing by zero. With a reference of 1000 MB/s and a download of 400 MB/s the ratio
      // printed is 0.400.
      if (reference > 0 && throughput.count(name))
        std::printf("%-32s %8.1f MB/s  ratio to file write %.3f\n", (std::string(kind) + "/" + size).c_str(),
                    throughput[name], throughput[name] / reference);
    }
  }
  StopServer(small);
  StopServer(large);
  return 0;
}
