#include "buoy/zarvoBuoy.h"
#include "buoy/tests/BuoyTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace zarvo::buoy {
namespace {

using test::FixturePath;

// Several threads open their own handles at once, the first use of the
// library in this process: the factory registry is built exactly once and
// each handle reads the whole file on its own.
TEST(BuoyConcurrencyTest, IndependentHandlesOnSeveralThreads) {
  const std::string path = FixturePath("feed.kml");
  std::atomic<int> parameters{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      BuoyFileHandle* handle = zarvoOpenBuoyFile(path.c_str());
      if (handle == nullptr) {
        ++failures;
        return;
      }
      do {
        const int32_t count = zarvoGetBuoyParametersCount(handle);
        for (int32_t i = 0; i < count; ++i) {
          float value = 0;
          float value2 = 0;
          int32_t type = 0;
          char name[64];
          parameters += zarvoGetBuoyParameter(handle, i, &value, &value2, &type, name, sizeof name);
        }
      } while (zarvoFindNextBuoy(handle) == 1);
      zarvoCloseBuoyFile(handle);
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(parameters.load(), 6 * 21) << "21 observation lines in the feed";
}

// Moves, searches and counts on one handle are serialised by its lock.
TEST(BuoyConcurrencyTest, LockedCallsOnOneHandle) {
  BuoyFileHandle* handle = zarvoOpenBuoyFile(FixturePath("feed.kml").c_str());
  ASSERT_NE(handle, nullptr);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        switch ((i + t) % 5) {
          case 0: wrong += zarvoFindNextBuoy(handle) == 1 ? 0 : zarvoFindFirstBuoy(handle) != 1; break;
          case 1: wrong += zarvoFindBuoyByIndex(handle, i % 9) != 1; break;
          case 2: wrong += zarvoFindBuoyByName(handle, "SHIP") != 5; break;
          case 3: wrong += zarvoFindBuoyByLocation(handle, 10.0f, 190.0f) != 5; break;
          default: wrong += zarvoGetBuoysCount(handle) != 9; break;
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(wrong.load(), 0);
  zarvoCloseBuoyFile(handle);
}

}  // namespace
}  // namespace zarvo::buoy
