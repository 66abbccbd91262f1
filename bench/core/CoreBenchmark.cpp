// Depth mask lookups: warm lookups per second on 1 and 8 threads against a
// flat in-memory bit array (the reference: the same rounding, no tiles), and
// the cold load of one tile against the bare positioned reads it needs.
// Route-tree building on 1 and 8 threads shows the cost of the shared link
// lock.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/CoreFactoryRegistry.h"

namespace {

using zarvo::core::CoreFactoryRegistry;
using zarvo::core::IBinaryResource;

constexpr std::int64_t kRows = 7501;
constexpr std::int64_t kColumns = 18000;
constexpr std::int64_t kMaskBytes = kRows * kColumns / 8;
// A tile spans 256 nodes, or 5.12 degrees, each way. 7501 / 256 and 18000 / 256 both leave a
// remainder, so the last tile row and the last tile column are only partly filled.
constexpr int kTileRows = 30;
constexpr int kTileColumns = 71;

struct Position {
  double latitude;
  double longitude;
};

// A mask file of a fixed pseudo-random pattern in a private temporary folder.
class MaskFixture {
 public:
  MaskFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-bench-XXXXXX").string();
    // mkdtemp writes the generated name over the X characters in place, which is why the pattern
    // is a mutable string.
    folder_ = ::mkdtemp(pattern.data());
    path_ = (folder_ / "mask.data").string();
    // The fixed seed gives the same mask and the same positions in every run, so timings from
    // different runs can be compared.
    std::mt19937 random(7);
    bits_.resize(kMaskBytes);
    for (auto& byte : bits_) {
      byte = static_cast<std::uint8_t>(random());
    }
    const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0 || ::write(file, bits_.data(), bits_.size()) != static_cast<ssize_t>(bits_.size())) {
      std::abort();
    }
    ::close(file);
    // The latitude limits keep FlatValue inside its array: -74.99 rounds to -75000, which is row
    // 7500, the last one.
    std::uniform_real_distribution<double> latitude(-74.99, 74.99);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    // The count, 65536, must stay a power of two, because the lookup loops wrap their index with
    // size() - 1 as a bit mask.
    for (int i = 0; i < 1 << 16; ++i) {
      positions_.push_back({latitude(random), longitude(random)});
    }
  }
  ~MaskFixture() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const std::string& Path() const { return path_; }
  const std::vector<Position>& Positions() const { return positions_; }

  // The reference: nearest node and one bit of a flat array.
  double FlatValue(const Position& p) const {
    auto a = static_cast<std::int32_t>(p.latitude * 1000);
    auto o = static_cast<std::int32_t>(p.longitude * 1000);
    // Rounds to the nearest multiple of 20 thousandths. Integer division truncates towards zero,
    // so negative values need -10 instead of +10: 12345 gives 12340 and -12345 gives -12340.
    a = a >= 0 ? (a + 10) / 20 * 20 : (a - 10) / 20 * 20;
    o = o < 0 ? o + 360000 : o;
    // The final remainder folds the seam: -5 became 359995 above, rounds to 360000 and ends as
    // column 0.
    o = (o + 10) / 20 * 20 % 360000;
    const std::int64_t cell = (75000 - a) / 20 * kColumns + o / 20;
    // The first cell of a byte is its highest bit, so cell 10 is bit 0x20 of byte 1.
    return (bits_[static_cast<std::size_t>(cell / 8)] & (0x80 >> (cell % 8))) != 0 ? 10.0 : 0.0;
  }

  std::shared_ptr<IBinaryResource> Open() const {
    return CoreFactoryRegistry::Instance().GetBinaryResourceFactory()->Create(path_.c_str(), 1);
  }

  // One lookup at the corner of each of the 30 x 71 = 2130 tiles, so that later lookups find their
  // tile already visited.
  std::shared_ptr<IBinaryResource> Warm() const {
    auto resource = Open();
    for (int row = 0; row < kTileRows; ++row) {
      for (int column = 0; column < kTileColumns; ++column) {
        resource->GetValue(75.0 - row * 5.12, column * 5.12);
      }
    }
    return resource;
  }

 private:
  std::filesystem::path folder_;
  std::string path_;
  std::vector<std::uint8_t> bits_;
  std::vector<Position> positions_;
};

// Built on first use. Initialisation of a function-local static is thread-safe, so benchmark
// threads arriving together share one fixture.
const MaskFixture& Fixture() {
  static MaskFixture fixture;
  return fixture;
}

std::shared_ptr<IBinaryResource> WarmMask() {
  // The fixture is complete before this static is, so at exit this reference goes first and the
  // folder is removed afterwards.
  static std::shared_ptr<IBinaryResource> warm = Fixture().Warm();
  return warm;
}

void BM_WarmLookup(benchmark::State& state) {
  auto mask = WarmMask();
  const auto& positions = Fixture().Positions();
  // Threads start 4099 positions apart, so they do not walk the same positions in step.
  std::size_t i = static_cast<std::size_t>(state.thread_index()) * 4099;
  for (auto _ : state) {
    const Position& p = positions[i++ & (positions.size() - 1)];
    benchmark::DoNotOptimize(mask->GetValue(p.latitude, p.longitude));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WarmLookup)->Threads(1)->Threads(8)->UseRealTime();

void BM_FlatArrayLookupReference(benchmark::State& state) {
  const MaskFixture& fixture = Fixture();
  const auto& positions = fixture.Positions();
  std::size_t i = static_cast<std::size_t>(state.thread_index()) * 4099;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture.FlatValue(positions[i++ & (positions.size() - 1)]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlatArrayLookupReference)->Threads(1)->Threads(8)->UseRealTime();

void BM_ColdTileLoad(benchmark::State& state) {
  const MaskFixture& fixture = Fixture();
  int tile = 0;
  for (auto _ : state) {
    // Opening and releasing the resource stay outside the timing; only the first lookup counts.
    // Cold means a new resource object, as the system's file cache is not flushed.
    state.PauseTiming();
    auto mask = fixture.Open();
    const int row = tile / kTileColumns % kTileRows;
    const int column = tile % kTileColumns;
    ++tile;
    state.ResumeTiming();
    // One degree in from the tile's corner lies well within its 5.12 degrees, also in the partly
    // filled last row (-74.48) and last column (359.4).
    benchmark::DoNotOptimize(mask->GetValue(75.0 - row * 5.12 - 1.0, column * 5.12 + 1.0));
    state.PauseTiming();
    mask.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ColdTileLoad);

// The floor under a tile load: 256 positioned reads of 32 bytes.
void BM_TileReadsReference(benchmark::State& state) {
  const int file = ::open(Fixture().Path().c_str(), O_RDONLY);
  std::vector<std::uint8_t> tile(256 * 32);
  int index = 0;
  for (auto _ : state) {
    // Only full tiles are used: 29 rows and 70 columns. The last read row is 28 * 256 + 255 =
    // 7423, and the last column ends at byte 2240 of 2250, so each read gets its 32 bytes.
    const std::int64_t first = (index / kTileColumns % (kTileRows - 1)) * 256 * 2250 + (index % 70) * 32;
    ++index;
    for (int row = 0; row < 256; ++row) {
      benchmark::DoNotOptimize(::pread(file, tile.data() + row * 32, 32, first + row * 2250));
    }
  }
  ::close(file);
}
BENCHMARK(BM_TileReadsReference);

void BM_BuildRouteTree(benchmark::State& state) {
  auto points = CoreFactoryRegistry::Instance().GetRoutePointFactory();
  for (auto _ : state) {
    auto root = points->Create(0, 0);
    auto tip = root;
    // Each pass adds two points, one lengthening the chain at the tip and one directly under the
    // root. That gives the 2000 items counted below; the root itself is left out.
    for (int i = 0; i < 1000; ++i) {
      auto next = points->CreateWithCourse(i, i, 90);
      tip->AddChild(next);
      root->AddChild(points->Create(i, -i));
      tip = next;
    }
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_BuildRouteTree)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
