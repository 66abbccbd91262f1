// Opens a generated file of 5,000 buoy placemarks and reads every parameter
// of every buoy through the C interface. The reference in the same run is a
// bare pugixml parse of the same file with the placemark query, the floor
// any reader of the document pays; the benchmark reports its time as a ratio
// to that floor (x_parse, the two run alternately), the heap the open file
// holds after everything was read (held_MB) and the process's peak resident
// memory (peak_rss_MB).
#include "buoy/zarvoBuoy.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// GenerateFile derives everything from the index, so this count also bounds the positions: at
// 0.071 degrees of longitude a placemark, about 5,070 fit between -180 and 180. The last of these
// 5,000 lies at 4999 * 0.071 - 180 = 174.929.
constexpr int kPlacemarks = 5000;

// GenerateFile picks from these with i % 5, so that divisor must change with the number of
// entries.
const char* const kIcons[] = {"mooredbuoyicon.png", "fixed", "oilrig.png", "ship.png", "taoicon.png"};

std::string Description(int i) {
  if (i % 50 == 49) {
    return "<b>Last Updated:</b> 06/07/2019 1950 UTC<br /><b>No recent data</b><br />";
  }
  // The filled text takes roughly half of this; snprintf would cut a longer one short without an
  // error here.
  char text[1024];
  std::snprintf(text, sizeof text,
                "<b>Last Updated:</b> 06/07/2019 %02d%02d UTC<br />\n"
                "<b>Winds:</b> SW (%d&#176;) %.1f kts<br />\n"
                "<b>Atmospheric Pressure:</b> %.2f in (%.1f mb)<br />\n"
                "<b>Air Temperature:</b> %.1f &#176;F (%.1f&#176;C)<br />\n"
                "<b>Water Temperature:</b> %.1f &#176;F<br />\n"
                "<b>Significant Wave Height:</b> %.1f ft<br />\n"
                "<b>Dominant Wave period:</b> %d sec<br />\n"
                "<b>Mean Wave Direction:</b> SSE (%d&#176;)<br />\n"
                "<b>Visibility:</b> %.1f nmi<br />\n"
                "<b>Dew Point:</b> %.1f &#176;F<br />\n"
                "<b>Tide (ft):</b> %.2f ft<br />\n",
                i % 24, i % 60, i % 360, (i % 400) / 10.0, 29.5 + (i % 100) / 100.0, 1000.0 + i % 40,
                50.0 + i % 40, 10.0 + i % 20, 60.0 + i % 25, (i % 80) / 10.0, 4 + i % 12, i % 360,
                (i % 100) / 10.0, 40.0 + i % 30, (i % 300) / 100.0 - 1.0);
  return text;
}

// The process id in the name keeps benchmarks running at the same time from writing to one
// another's file. The stream is closed as the function returns, so the caller gets the path of a
// fully written file.
std::string GenerateFile() {
  const auto path = std::filesystem::temp_directory_path() /
                    ("zarvo_buoy_bench_" + std::to_string(::getpid()) + ".kml");
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">"
         "<Document><name>Buoy observations</name>\n";
  for (int i = 0; i < kPlacemarks; ++i) {
    // A new folder starts at every 500th placemark and first closes the one before, except at
    // index 0, which has none to close. That gives Region 0 to Region 9; the last is closed after
    // the loop.
    if (i % 500 == 0) {
      out << (i ? "</Folder>\n" : "") << "<Folder><name>Region " << i / 500 << "</name>\n";
    }
    // The description goes in as CDATA, so its tags stay text and do not become elements of the
    // document.
    out << "<Placemark><name>B" << 10000 + i << "</name><Snippet maxLines=\"1\">Station " << i
        << "</Snippet><description><![CDATA[" << Description(i) << "]]></description>"
        << "<LookAt><longitude>" << (i * 0.071) - 180.0 << "</longitude><latitude>"
        << (i % 1700) / 10.0 - 85.0 << "</latitude><range>200000</range></LookAt>"
        << "<Style><IconStyle><Icon><href>https://buoys.example/markers/" << kIcons[i % 5]
        << "</href></Icon></IconStyle></Style></Placemark>\n";
  }
  out << "</Folder>\n</Document></kml>\n";
  return path.string();
}

// The file is written on the first call and removed when the process exits normally. Each
// benchmark calls this before its loop, so generating the file is never timed.
const std::string& BenchFile() {
  struct File {
    std::string path = GenerateFile();
    ~File() { std::remove(path.c_str()); }
  };
  static const File file;
  return file.path;
}

struct Totals {
  int buoys = 0;
  int parameters = 0;
};

// The handle holds the current buoy: the find calls move it and the getters read from it. The
// handle is left open so that the caller can measure the heap before closing it.
Totals ReadEverything(BuoyFileHandle* handle) {
  Totals totals;
  if (zarvoFindFirstBuoy(handle) != 1) {
    return totals;
  }
  do {
    char name[256];
    float latitude = 0;
    float longitude = 0;
    zarvoGetBuoyName(handle, name, sizeof name);
    zarvoGetBuoyLatLon(handle, &latitude, &longitude);
    benchmark::DoNotOptimize(zarvoGetBuoyType(handle));
    benchmark::DoNotOptimize(zarvoGetBuoyUpdateTime(handle));
    const int32_t count = zarvoGetBuoyParametersCount(handle);
    for (int32_t i = 0; i < count; ++i) {
      float value = 0;
      float value2 = 0;
      int32_t type = 0;
      totals.parameters += zarvoGetBuoyParameter(handle, i, &value, &value2, &type, name, sizeof name);
      benchmark::DoNotOptimize(value);
    }
    ++totals.buoys;
  } while (zarvoFindNextBuoy(handle) == 1);
  return totals;
}

// Linux gives ru_maxrss in kilobytes. It is the highest value since the process started and never
// goes down.
double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double HeapInUseMegabytes() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// The document is freed on return, so the reference time includes tearing it down, as the
// benchmarks' own times include closing the file.
void ParseReference(const std::string& path) {
  pugi::xml_document document;
  document.load_file(path.c_str(), pugi::parse_default | pugi::parse_declaration);
  benchmark::DoNotOptimize(document.select_nodes(".//Placemark").size());
}

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// Runs the reference once outside the timed region and gives its time, so
// each benchmark measures the reference interleaved with its own work, under
// the same machine load.
double TimedReference(benchmark::State& state, const std::string& path) {
  // The library's timer stops here, so the time it reports leaves the reference out; the returned
  // seconds come from the separate clock below.
  state.PauseTiming();
  const auto start = std::chrono::steady_clock::now();
  ParseReference(path);
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  state.ResumeTiming();
  return seconds;
}

// The floor: parse the document and select its placemarks.
void BM_PugixmlParseReference(benchmark::State& state) {
  const std::string& path = BenchFile();
  for (auto _ : state) {
    ParseReference(path);
  }
}

// What the program's loader does first: names, positions, kinds; no
// description is parsed.
void BM_OpenAndWalkPlacemarks(benchmark::State& state) {
  const std::string& path = BenchFile();
  double reference = 0;
  double own = 0;
  for (auto _ : state) {
    reference += TimedReference(state, path);
    const auto start = std::chrono::steady_clock::now();
    BuoyFileHandle* handle = zarvoOpenBuoyFile(path.c_str());
    int buoys = 0;
    if (zarvoFindFirstBuoy(handle) == 1) {
      do {
        char name[256];
        float latitude = 0;
        float longitude = 0;
        zarvoGetBuoyName(handle, name, sizeof name);
        zarvoGetBuoyLatLon(handle, &latitude, &longitude);
        buoys += zarvoGetBuoyType(handle) > 0;
      } while (zarvoFindNextBuoy(handle) == 1);
    }
    benchmark::DoNotOptimize(buoys);
    zarvoCloseBuoyFile(handle);
    own += Seconds(std::chrono::steady_clock::now() - start);
  }
  // A ratio of sums over all iterations, not a mean of ratios: references of 2 and 2 ms with own
  // times of 3 and 5 ms give 8 / 4 = 2.0.
  state.counters["x_parse"] = own / reference;
}

void BM_OpenAndReadEveryParameter(benchmark::State& state) {
  const std::string& path = BenchFile();
  double reference = 0;
  double own = 0;
  Totals totals;
  double heldMegabytes = 0;
  for (auto _ : state) {
    reference += TimedReference(state, path);
    const auto start = std::chrono::steady_clock::now();
    // Read after the reference has freed its document, so the difference below covers what opening
    // and reading the file left allocated.
    const double heapBefore = HeapInUseMegabytes();
    BuoyFileHandle* handle = zarvoOpenBuoyFile(path.c_str());
    totals = ReadEverything(handle);
    // Must come before the close, which would release what is being measured. Each iteration
    // overwrites the value, so the counter shows the last one.
    heldMegabytes = HeapInUseMegabytes() - heapBefore;
    zarvoCloseBuoyFile(handle);
    own += Seconds(std::chrono::steady_clock::now() - start);
  }
  state.counters["x_parse"] = own / reference;
  state.counters["buoys"] = totals.buoys;
  state.counters["parameters"] = totals.parameters;
  state.counters["held_MB"] = heldMegabytes;
  // This peak covers the whole process, including the reference parses and any benchmark run
  // earlier, not the open file alone.
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
  state.counters["file_MB"] =
      static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

BENCHMARK(BM_PugixmlParseReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndWalkPlacemarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndReadEveryParameter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
