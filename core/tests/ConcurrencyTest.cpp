/*
 * Runs eight threads against shared core objects and checks that nothing is lost, torn or linked
 * in a circle. The first test reads one mask whose contents follow a formula, so any thread can
 * work out the value it should get. The second builds routes and moves points between two parents
 * in opposite directions, then inspects lists and links after all threads have been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "core/CoreFactoryRegistry.h"
#include "core/tests/RasterFixture.h"

namespace zarvo::core::test {
namespace {

constexpr int kThreads = 8;

// Starts every worker at the same moment so that they meet on cold data.
void RunTogether(const std::function<void(int)>& work) {
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Captures t by value because the loop changes it. The other references stay valid since the
    // threads are joined before the function returns.
    threads.emplace_back([&, t] {
      waiting.fetch_sub(1);
      // Nobody passes until all kThreads workers have counted themselves in, so the loop above
      // must start exactly that many. Yielding lets late ones run when cores are few.
      while (waiting.load() > 0) {
        std::this_thread::yield();
      }
      work(t);
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
}

// Sets one cell in five and shifts the pattern from row to row: columns 0, 5, 10 in row 0, but 1,
// 6, 11 in row 1. A read from a wrong row or column is thus likely to show.
bool IsWater(std::int64_t row, std::int64_t column) { return (row * 7 + column * 3) % 5 == 0; }

TEST(CoreConcurrency, EightThreadsReadColdTilesOfOneMask) {
  TempDir dir;
  SparseFile mask(dir.File("mask.data"), kMaskBytes);
  ASSERT_TRUE(mask.Ok());
  std::vector<std::uint8_t> bits(kMaskBytes, 0);
  for (std::int64_t row = 0; row < kRows; ++row) {
    for (std::int64_t column = 0; column < kColumns; ++column) {
      if (IsWater(row, column)) {
        const std::int64_t cell = row * kColumns + column;
        // The highest bit of a byte is its first cell: cell 10 is bit 0x20 of byte 1.
        bits[static_cast<std::size_t>(cell / 8)] |= static_cast<std::uint8_t>(0x80 >> (cell % 8));
      }
    }
  }
  mask.Write(0, bits.data(), bits.size());
  auto depth = CoreFactoryRegistry::Instance().GetBinaryResourceFactory()->Create(mask.Path().c_str(), 1);
  ASSERT_TRUE(depth);

  // Tiles of 256 x 256 cells: 7501 rows need 30 of them and 18000 columns need 71, the last ones
  // being partial.
  const int tileRows = 30;
  const int tileColumns = 71;
  std::atomic<int> wrong{0};
  RunTogether([&](int thread) {
    for (int i = 0; i < tileRows * tileColumns; ++i) {
      // Every thread walks all tiles: the even ones in step, so that they
      // meet on every cold tile, the odd ones from other starting tiles.
      const int start = thread % 2 == 0 ? 0 : thread * 263;
      const int tile = (i + start) % (tileRows * tileColumns);
      // Threads read different rows of a tile: in tile row 2, thread 7 reads row 512 + 63 = 575.
      const std::int64_t row = std::min<std::int64_t>(tile / tileColumns * 256 + thread * 9, kRows - 1);
      for (std::int64_t column = tile % tileColumns * 256; column < std::min<std::int64_t>(
                                                                    tile % tileColumns * 256 + 256, kColumns);
           column += 37) {
        // The position is 0.001 degrees off the node, a twentieth of a cell, so rounding still
        // lands on it.
        const double value = depth->GetValue(75.0 - static_cast<double>(row) * 0.02 - 0.001,
                                             static_cast<double>(column) * 0.02 + 0.001);
        if (value != (IsWater(row, column) ? 10.0 : 0.0)) {
          wrong.fetch_add(1);
        }
      }
      // The result is dropped; the call adds a second kind of reader at the tile's west edge, 256
      // x 0.02 = 5.12 degrees per tile.
      depth->GetFloodDirection(75.0 - static_cast<double>(row) * 0.02, tile % tileColumns * 5.12);
    }
  });
  EXPECT_EQ(wrong.load(), 0);
}

// Follows parent links upward and stops at the first point met twice, so it ends even when the
// links do form a circle.
bool HasCycle(const std::shared_ptr<IRoutePoint>& start) {
  std::set<IRoutePoint*> seen;
  for (auto point = start; point; point = point->Parent()) {
    if (!seen.insert(point.get()).second) {
      return true;
    }
  }
  return false;
}

TEST(CoreConcurrency, EightThreadsBuildRoutesAndMovePointsBothWays) {
  const auto& registry = CoreFactoryRegistry::Instance();
  auto points = registry.GetRoutePointFactory();
  auto route = registry.GetRouteFactory()->Create();
  auto collection = registry.GetRouteCollectionFactory()->Create();
  auto a = points->Create(1, 1);
  auto b = points->Create(2, 2);
  auto counted = points->Create();
  constexpr int kPointsPerThread = 300;

  RunTogether([&](int thread) {
    auto own = registry.GetRouteFactory()->Create();
    collection->Add(own);
    auto& from = thread % 2 == 0 ? a : b;
    auto& to = thread % 2 == 0 ? b : a;
    for (int i = 0; i < kPointsPerThread; ++i) {
      auto point = points->CreateWithCourse(thread, i, 45);
      route->Add(point);
      own->Add(point);
      from->AddChild(point);
      to->AddChild(point);  // moves it, the other way round in odd threads
      point->SetTime(i);
      counted->AddFirstCounter(1);
      counted->AddToSecondCounter(2);
      // Each thread also tries to hang one shared point below the other.
      if (i % 50 == 0) {
        // Even threads ask for b below a, odd ones for a below b. Once one link stands, the
        // opposite one would close a circle and must be refused.
        from->AddChild(to);
      }
      // Other threads may change the lists between the count and the lookup, so these calls only
      // have to survive; their results are ignored.
      route->Get(route->Count() - 1);
      to->Child(to->ChildCount() - 1);
      collection->Get(collection->Count() - 1);
      if (auto parent = point->Parent()) {
        parent->Latitude();
      }
    }
  });

  // 8 x 300 = 2400 points; a lost insertion would leave fewer.
  EXPECT_EQ(route->Count(), kThreads * kPointsPerThread);
  EXPECT_EQ(collection->Count(), kThreads);
  EXPECT_EQ(counted->FirstCounter(), kThreads * kPointsPerThread);
  EXPECT_EQ(counted->SecondCounter(), 2 * kThreads * kPointsPerThread);
  EXPECT_FALSE(HasCycle(a));
  EXPECT_FALSE(HasCycle(b));

  // Every point ended below exactly one of the two parents, once.
  std::multiset<IRoutePoint*> listed;
  // The multiset keeps duplicates, so a point listed twice, or under both parents, gives a count
  // of 2 below.
  for (const auto& parent : {a, b}) {
    for (std::int32_t i = 0; i < parent->ChildCount(); ++i) {
      listed.insert(parent->Child(i).get());
    }
  }
  for (std::int32_t i = 0; i < route->Count(); ++i) {
    auto point = route->Get(i);
    const auto parent = point->Parent();
    ASSERT_TRUE(parent == a || parent == b);
    EXPECT_EQ(listed.count(point.get()), 1U);
  }
  a->ClearChildren();
  b->ClearChildren();
}

}  // namespace
}  // namespace zarvo::core::test
