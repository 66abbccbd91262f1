// Eight threads opening, walking and reading one file and many files at
// once, through the C interface and through shared reader objects. Run under
// ThreadSanitizer in CI.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "parse/compound/ICompound.h"
#include "parse/index/IGribFile.h"
#include "parse/registry/ObjectRegistry.h"
#include "parse/zarvoParse.h"

using namespace zarvo::parse;

namespace {

constexpr int kThreads = 8;
constexpr uint64_t kPressure = 0x301650000ull;

std::string Fixture(const std::string& name) { return std::string(ZARVO_READER_FIXTURES) + "/" + name; }

template <typename Body>
void RunThreads(Body body) {
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ++ready;
      while (ready.load() < kThreads) {
        std::this_thread::yield();
      }
      body(t);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
}

// Walks every compound of a handle and reads every id at a few positions;
// returns the sum so the reads are not optimised away.
double WalkHandle(GribHandle handle) {
  double sum = 0;
  if (zarvoFirstCompound(handle) == 0) {
    return sum;
  }
  do {
    for (int32_t i = 0; i < zarvoGetMeteoIdCount(handle); ++i) {
      const uint64_t id = zarvoGetMeteoIdByIndex(handle, i);
      for (float lat = 31.0f; lat < 60.0f; lat += 7.3f) {
        sum += zarvoGetMeteoValueAt(handle, lat, 1.5f, id);
      }
    }
  } while (zarvoNextCompound(handle));
  return sum;
}

// Runs first in this program, so the threads race for the registry's first use.
TEST(ReaderConcurrency, AHandlePerThreadOnOneFile) {
  std::vector<double> sums(kThreads);
  RunThreads([&](int t) {
    GribHandle handle = zarvoOpenGribFile(Fixture("forecast_steps.grb2").c_str());
    ASSERT_NE(handle, nullptr);
    sums[static_cast<size_t>(t)] = WalkHandle(handle);
    zarvoCloseGribFile(handle);
  });
  for (const double sum : sums) {
    EXPECT_EQ(sum, sums[0]);
  }
}

// Shared handles of one opened file step and read on their threads at once,
// each on its own compound, while the handle they came from is closed.
TEST(ReaderConcurrency, SharedHandlesMoveOnTheirOwn) {
  GribHandle original = zarvoOpenGribFile(Fixture("forecast_steps.grb2").c_str());
  ASSERT_NE(original, nullptr);
  ASSERT_GT(zarvoGetNumOfCompounds(original), 1);
  const double expected = WalkHandle(original);
  zarvoLastCompound(original);
  std::vector<GribHandle> shared(kThreads);
  for (GribHandle& handle : shared) {
    handle = zarvoShareGribFile(original);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(zarvoGetCurrentCompoundIndex(handle), zarvoGetCurrentCompoundIndex(original));
  }
  zarvoGoToCompound(shared[0], 0);
  EXPECT_EQ(zarvoGetCurrentCompoundIndex(original), zarvoGetNumOfCompounds(original) - 1)
      << "moving a shared handle moves no other";
  zarvoCloseGribFile(original);
  std::vector<double> sums(kThreads);
  RunThreads([&](int t) {
    sums[static_cast<size_t>(t)] = WalkHandle(shared[static_cast<size_t>(t)]);
    zarvoCloseGribFile(shared[static_cast<size_t>(t)]);
  });
  for (const double sum : sums) {
    EXPECT_EQ(sum, expected);
  }
  EXPECT_EQ(zarvoShareGribFile(nullptr), nullptr);
}

TEST(ReaderConcurrency, ManyFilesAtOnce) {
  const char* files[] = {"forecast_steps.grb2", "forecast_steps.grb1", "mixed_editions.grb",
                         "other_grids.grb2",    "twelfth_degree.grb2", "v_before_u.grb2",
                         "unpaired_wind.grb2",  "only_polar.grb2"};
  RunThreads([&](int t) {
    for (int round = 0; round < 3; ++round) {
      const std::string name = files[(t + round) % kThreads];
      GribHandle handle = zarvoOpenGribFile(Fixture(name).c_str());
      if (name == "only_polar.grb2") {
        EXPECT_EQ(handle, nullptr);
        continue;
      }
      ASSERT_NE(handle, nullptr) << name;
      WalkHandle(handle);
      zarvoCloseGribFile(handle);
    }
  });
}

TEST(ReaderConcurrency, SharedFileCompoundsAndIsolines) {
  std::shared_ptr<IGribFile> file = GetGribFileFactory()->Create(Fixture("forecast_steps.grb2"));
  ASSERT_TRUE(file);
  std::shared_ptr<ICompound> shared = file->GetCompound(3);
  ASSERT_TRUE(shared);
  std::shared_ptr<ICompoundIterator> sharedIterator = GetCompoundIteratorFactory()->Create(file);
  RunThreads([&](int t) {
    // Every thread decodes from the same compound (the cache keeps one grid
    // per id) and moves its own iterator and the shared one.
    std::shared_ptr<IGribMessage> pressure = shared->GetMessage(kPressure);
    ASSERT_TRUE(pressure);
    float value = 0;
    EXPECT_EQ(pressure->InterpolatedValue(45000, 0, &value), 1);
    std::shared_ptr<ICompoundIterator> own = GetCompoundIteratorFactory()->Create(file);
    for (std::shared_ptr<ICompound> c = own->First(); c; c = own->Next()) {
      EXPECT_TRUE(c->GetMessage(kPressure));
      if (t % 2 == 0) {
        c->CalcIsolines(kPressureIsolines | kWaveIsolines);
      }
      sharedIterator->GoTo((t + own->CurrentIndex()) % own->Count());
      if (std::shared_ptr<ICompound> current = sharedIterator->Current()) {
        current->hasMeteoId(kPressure);
        current->GetMessage(kPressure);
      }
    }
    EXPECT_EQ(file->CompoundIndexAt(1705298400), 0);
    EXPECT_TRUE(file->HasMeteoId(kPressure));
  });
}

TEST(ReaderConcurrency, FileReleasedWhileCompoundsDecode) {
  for (int round = 0; round < 5; ++round) {
    std::shared_ptr<IGribFile> file = GetGribFileFactory()->Create(Fixture("forecast_steps.grb1"));
    ASSERT_TRUE(file);
    std::vector<std::shared_ptr<ICompound>> compounds;
    for (int t = 0; t < kThreads; ++t) {
      compounds.push_back(file->GetCompound(t % file->CompoundCount()));
    }
    const std::vector<uint64_t> ids = file->MeteoIds();
    std::atomic<bool> released{false};
    std::thread releaser([&] {
      std::this_thread::yield();
      file.reset();
      released = true;
    });
    RunThreads([&](int t) {
      for (const uint64_t id : ids) {
        compounds[static_cast<size_t>(t)]->GetMessage(id);
      }
    });
    releaser.join();
    EXPECT_TRUE(released);
  }
}

}  // namespace
