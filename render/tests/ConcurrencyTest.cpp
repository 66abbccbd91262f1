#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "render/style/ColorScaleFactory.h"
#include "render/projection/ConvertCoordinateFactory.h"
#include "render/style/MeasureEntryFactory.h"
#include "render/style/StyleFactory.h"

namespace zarvo::render {
namespace {

constexpr int kThreads = 8;

// Colour-field workers convert rows of one view at once while other callers
// convert positions and rows outside the view, which share the one-entry cache.
TEST(Concurrency, MercatorConversionsFromManyThreads) {
  auto view = ConvertCoordinateFactory().create(640, 480, 1024, 30.0, 10.0);
  ASSERT_NE(view, nullptr);
  double expectedLatitude = 0;
  double expectedLongitude = 0;
  view->Screen2Geo(0, -25, expectedLatitude, expectedLongitude);

  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i) {
        double latitude = 0;
        double longitude = 0;
        view->Screen2Geo(i % 640, (i + t) % 480, latitude, longitude);
        int32_t x = 0;
        int32_t y = 0;
        view->Geo2Screen(20.0 + (i % 17), 5.0 + t, x, y);
        if (i % 3 == 0) {
          view->Screen2Geo(0, -25, latitude, longitude);
          if (latitude != expectedLatitude) {
            ++mismatches;
          }
        }
        view->Screen2Geo(0, -(i % 100) - 1, latitude, longitude);
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(mismatches.load(), 0);
}

// The factories of scales, styles and units; what a look-up of an id gives:
// its scale's reds, its style's stop count and 300 in its default unit.
struct LookUps {
  int64_t operator()(uint64_t id) {
    auto scale = scales->createDefault(id);
    int64_t sum = 0;
    for (int32_t s = 0; s < scale->count(); ++s) {
      sum += scale->entry(s).red;
    }
    auto style = styles.createDefault(id);
    auto entry = units.create(styles.defaultMeteoUnit(id), 0);
    if (entry) {
      sum += static_cast<int64_t>(entry->fromBase(300.0));
    }
    return sum + style->colorScale()->count();
  }

  std::shared_ptr<ColorScaleFactory> scales = std::make_shared<ColorScaleFactory>();
  StyleFactory styles{scales};
  MeasureEntryFactory units;
};

TEST(Concurrency, ScaleStyleAndUnitLookUpsFromManyThreads) {
  const uint64_t ids[] = {0x107010000, 0x10000, 0x670002, 0x20267000a, 0xa0102a00000, 0x601000000, 0xa0403a00000};
  // The answers of factories of their own, so that the threads meet on cold ones.
  std::vector<int64_t> expected;
  LookUps alone;
  for (const uint64_t id : ids) {
    expected.push_back(alone(id));
  }
  LookUps lookUp;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        const size_t which = static_cast<size_t>(i) % std::size(ids);
        if (lookUp(ids[which]) != expected[which]) {
          ++mismatches;
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace zarvo::render
