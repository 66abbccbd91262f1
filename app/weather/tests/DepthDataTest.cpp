/*
 * Pins down which places the depth raster calls water or land, and how its handle is shared
 * between instances. The fixture's tests read the built mask through objects made by
 * DepthDataFactory and are skipped when the mask file is absent. The closed-raster test needs no
 * mask and constructs DepthData directly.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <thread>
#include <vector>

#include "weather/DepthData.h"

namespace skelvane {
namespace {

constexpr double kWater = 10.0;

class DepthDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before maskPath() is called, so the lookup runs with the variable in place. A skip
    // raised here keeps the test body from running.
    qputenv("SKELVANE_DATA_DIR", QByteArray(ZARVO_DATA_FOLDER));
    if (!QFileInfo::exists(DepthData::maskPath())) GTEST_SKIP() << "build the zarvoDepthMask target first";
  }
  void TearDown() override { qunsetenv("SKELVANE_DATA_DIR"); }
};

TEST_F(DepthDataTest, AnswersTheRealMaskAtKnownPlaces) {
  const auto depth = DepthDataFactory().create();
  ASSERT_TRUE(depth->handle());
  struct Place {
    const char* name;
    double latitude, longitude, value;
  };
  // The two Cabo da Roca points share a latitude and lie only 0.12 degrees apart across the coast,
  // so a slightly shifted raster could show up here.
  for (const Place& place : {Place{"North Atlantic", 30.0, -40.0, kWater}, Place{"English Channel", 50.5, -0.5, kWater},
                             Place{"off Cabo da Roca", 38.78, -9.56, kWater}, Place{"Paris", 48.85, 2.35, 0.0},
                             Place{"Sahara", 23.0, 10.0, 0.0}, Place{"behind Cabo da Roca", 38.78, -9.44, 0.0}})
    EXPECT_EQ(depth->depthAt(place.latitude, place.longitude), place.value) << place.name;
}

TEST_F(DepthDataTest, OneRasterPerProcessClosedWithTheLastUser) {
  const auto first = DepthDataFactory().create();
  const auto second = DepthDataFactory().create();
  EXPECT_EQ(first->handle(), second->handle());
  second->open(DepthData::maskPath());  // reopening keeps the shared raster
  EXPECT_EQ(first->handle(), second->handle());
  // Closing gives up only this instance's use of the raster: it reads as land from here on, while
  // the other still finds water.
  first->close();
  EXPECT_EQ(first->depthAt(30.0, -40.0), 0.0);
  EXPECT_EQ(second->depthAt(30.0, -40.0), kWater);

  // Per-frame instances on several threads share it too.
  std::vector<std::thread> painters;
  std::atomic<int> water{0};
  for (int i = 0; i < 4; ++i)
    painters.emplace_back([&] {
      for (int frame = 0; frame < 50; ++frame) {
        const auto depth = DepthDataFactory().create();
        if (depth->depthAt(0.0, -150.0) == kWater) ++water;
      }
    });
  for (auto& painter : painters) painter.join();
  // 4 threads times 50 frames, with water found each time.
  EXPECT_EQ(water.load(), 200);
}

TEST(DepthDataClosedTest, AClosedOrMissingRasterReadsAsLand) {
  DepthData depth;
  EXPECT_EQ(depth.depthAt(30.0, -40.0), 0.0);
  depth.open(QStringLiteral("/no/such/mask.data"));
  EXPECT_FALSE(depth.handle());
  EXPECT_EQ(depth.depthAt(30.0, -40.0), 0.0);
}

}  // namespace
}  // namespace skelvane
