// The first calls of the C interface may come from several threads at once:
// the factory registry is built once, and handles made on different threads
// are independent.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "render/zarvoRender.h"

namespace {

TEST(RegistryConcurrencyTest, FirstCallsFromEightThreads) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&failures, t] {
      for (int i = 0; i < 200; ++i) {
        StyleHandle style = zarvoCreateStyle();
        // Built-in scales are shared and only read; own scales are filled.
        ColorScaleHandle scale = zarvoCreateDefaultColorScale(0x20267000AULL);
        if (i % 2 == 1) {
          zarvoDeleteColorScale(scale);
          scale = zarvoCreateColorScale();
          zarvoAddScaleEntry(scale, 0.0, 1, 2, 3, 255);
        }
        if (zarvoAssignColorScale(style, scale) != 1 || zarvoSetMeteoUnit(style, 2) != 1) {
          ++failures;
        }
        zarvoDeleteColorScale(scale);
        if (zarvoGetValueColor(style, 1.0 + t) == 0) {
          ++failures;
        }
        if (zarvoGetDefaultMeteoUnit(0x301650000ULL) != 17u) {
          ++failures;
        }
        GeoConverterHandle converter = zarvoCreateGeoConverter(100, 100, 512, 0.0, 0.0);
        int x = 0;
        int y = 0;
        if (zarvoGeo2Screen(converter, 0.0, 0.0, &x, &y) != 1 || x != 50 || y != 50) {
          ++failures;
        }
        zarvoDeleteGeoConverter(converter);
        zarvoDeleteStyle(style);
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
