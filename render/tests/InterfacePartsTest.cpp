// The parts behind the C interface that need no display: grid and isoline-step
// checks, the path settings, the stepped colour lookup and the placement of
// isoline labels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "parse/isoline/IIsolines.h"
#include "parse/message/IGribMessage.h"
#include "render/style/ColorScale.h"
#include "render/surfaces/GribDrawingChecks.h"
#include "render/style/MeasureEntryFactory.h"
#include "render/projection/MercatorConvertCoordinate.h"
#include "render/registry/ModuleSettings.h"
#include "render/style/StyleColorLookup.h"
#include "render/drawing/IsolineDrawing.h"
#include "render/drawing/IsolinePolyline.h"

using namespace zarvo::parse;

namespace zarvo::render {
namespace {

// Supplies the counts, steps and value pointer that the grid checks look at. It holds four values
// at most, whatever the counts say, so huge or negative counts cost no memory, and code under test
// must not read ni times nj values from it.
class FakeGrid final : public IGribMessage {
 public:
  // The geometry takes the row count before the column count, the reverse of this constructor.
  // Calling the virtual Region() here works because it resolves to this class and reads no member.
  FakeGrid(int32_t ni, int32_t nj, int32_t lonStep, int32_t latStep, bool withValues)
      : ni_(ni), nj_(nj), lonStep_(lonStep), latStep_(latStep), values_(withValues ? 4 : 0, 1.0f),
        geometry_(Region(), nj, ni, lonStep, latStep) {}
  uint64_t MeteoId() const override { return 0; }
  GribRegion Region() const override { return GribRegion{10000, 20000, 0, 0}; }
  int32_t Ni() const override { return ni_; }
  int32_t Nj() const override { return nj_; }
  int32_t LonStep() const override { return lonStep_; }
  int32_t LatStep() const override { return latStep_; }
  CompoundTime Time() const override { return CompoundTime{}; }
  // An empty vector's data() need not be null, so the grid without values returns null explicitly.
  const float* Values() const override { return values_.empty() ? nullptr : values_.data(); }
  int32_t NorthBelowSouth() const override { return 0; }
  int32_t WestBelowEast() const override { return 1; }
  // The comma expression first writes 0 through out and then returns 0.
  int32_t CellValue(int32_t, int32_t, float* out) const override { return *out = 0, 0; }
  int32_t InterpolatedValue(int32_t, int32_t, float* out) const override { return *out = 0, 0; }
  float Value(int32_t, int32_t) const override { return 0.0f; }
  void SetValues(float*) override {}
  const GribGeometry& Geometry() const override { return geometry_; }

 private:
  int32_t ni_, nj_, lonStep_, latStep_;
  std::vector<float> values_;
  GribGeometry geometry_;
};

TEST(GridChecksTest, OnlyGridsWithTwoByTwoPointsPositiveStepsAndValuesDraw) {
  const struct {
    int32_t ni, nj, lonStep, latStep;
    bool values;
    bool drawable;
  } cases[] = {
      {2, 2, 500, 500, true, true},        {1, 5, 500, 500, true, false},      {5, 1, 500, 500, true, false},
      {5, 5, 0, 500, true, false},         {5, 5, 500, -500, true, false},     {5, 5, 500, 500, false, false},
      {-3, -3, 500, 500, true, false},     {1 << 16, 1 << 16, 1, 1, true, false},
      {1440, 721, 250, 250, true, true},
  };
  // Two cases guard the size arithmetic: -3 by -3 has the positive product 9, and 65536 by 65536
  // is 2^32, which wraps to 0 in 32 bits. The last case, 1440 by 721, shows that a large grid of
  // over a million points is still accepted.
  for (const auto& c : cases) {
    FakeGrid grid(c.ni, c.nj, c.lonStep, c.latStep, c.values);
    EXPECT_EQ(IsDrawableGrid(grid), c.drawable) << c.ni << " x " << c.nj << " steps " << c.lonStep << ", " << c.latStep;
  }
  EXPECT_TRUE(HaveSameGrid(FakeGrid(4, 4, 500, 500, true), FakeGrid(4, 4, 500, 500, true)));
  EXPECT_FALSE(HaveSameGrid(FakeGrid(4, 4, 500, 500, true), FakeGrid(5, 4, 500, 500, true)));
}

TEST(GridChecksTest, IsolineStepMustReachTheNextLevel) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double step;
    bool usable;
  } pressure[] = {{1000, true}, {500, true}, {2.0, true}, {0, false}, {-500, false}, {nan, false},
                  {infinity, false}, {1e-9, false}, {0.001, false}, {1e-50, false}};
  // Near 110000 neighbouring floats are 0.0078125 apart, so adding 0.001 to a level gives the same
  // level again and a loop over the levels would not advance. 1e-50 is below the smallest float
  // and becomes 0. A step of 2 still makes 10000 levels and is accepted.
  for (const auto& c : pressure) {
    EXPECT_EQ(IsUsableIsolineStep(c.step, 90000.0f, 110000.0f), c.usable) << c.step;
  }
  EXPECT_TRUE(IsUsableIsolineStep(0.5, 1.0f, 15.0f)) << "half-metre wave lines";
  EXPECT_TRUE(IsUsableIsolineStep(1.0, 223.15f, 323.15f));
}

TEST(ModuleSettingsTest, PathsThatDoNotFitAreRefused) {
  // The capacity includes the terminating null, so a path may have at most one character less; the
  // overlong path below exceeds that by exactly one.
  const std::string longest(ModuleSettings::kPathCapacity - 1, 'f');
  ASSERT_TRUE(ModuleSettings::SetFontPath(longest.c_str()));
  EXPECT_EQ(std::string(ModuleSettings::FontPath()), longest);
  const std::string overlong(ModuleSettings::kPathCapacity, 'g');
  EXPECT_FALSE(ModuleSettings::SetFontPath(overlong.c_str()));
  EXPECT_FALSE(ModuleSettings::SetFontPath(nullptr));
  // A refused path, whether too long or null, leaves the earlier setting in place. The settings
  // are static, so they persist across calls and tests within the process.
  EXPECT_EQ(std::string(ModuleSettings::FontPath()), longest);
  EXPECT_STREQ(ModuleSettings::TilePath(), "") << "no tile store until one is set";
  EXPECT_TRUE(ModuleSettings::SetTilePath("/data/tiles/"));
  EXPECT_STREQ(ModuleSettings::TilePath(), "/data/tiles/");
  EXPECT_TRUE(ModuleSettings::SetTilePath(""));
}

TEST(StyleColorLookupTest, SteppedStopsWithTheLastTakingEverythingAbove) {
  ColorScale scale;
  for (float value : {0.0f, 10.0f, 20.0f}) {
    scale.addEntry(ColorScaleEntry{value, 0, 0, 0, 255});
  }
  // A value equal to an inner stop already takes that stop, as 10 gives 1, but a value equal to
  // the last stop still belongs to the one before: 20 gives 1 and 25 gives 2. Values below the
  // first stop take stop 0, and NaN ends at the last.
  const struct {
    double value;
    int32_t stop;
  } cases[] = {{-5, 0}, {5, 0}, {10, 1}, {15, 1}, {20, 1}, {25, 2}, {std::nan(""), 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(SteppedStopIndex(scale, c.value), c.stop) << c.value;
  }
  // With a single stop there is no interval to search, and values on both sides of it give index
  // 0.
  ColorScale single;
  single.addEntry(ColorScaleEntry{5.0f, 1, 2, 3, 4});
  EXPECT_EQ(SteppedStopIndex(single, -100.0), 0);
  EXPECT_EQ(SteppedStopIndex(single, 100.0), 0);
}

TEST(IsolineLabelTest, LabelValuesInTheBaseUnitFormattedInTheStyleUnit) {
  MeasureEntryFactory measures;
  // Kind 1 turns pascals into hectopascals, 101000 into 1010. For kind 2 the label of 293.15 reads
  // 20, which is 293.15 - 273.15, and kind 4 passes its value through unchanged.
  EXPECT_EQ(measures.create(17, 0)->format(IsolineDrawing::labelValue(1, 101000.0f)), "1010");
  EXPECT_EQ(measures.create(33, 0)->format(IsolineDrawing::labelValue(2, 293.15f)), "20");
  EXPECT_EQ(measures.create(21, 0)->format(IsolineDrawing::labelValue(1, 101000.0f)),
            measures.create(21, 0)->format(1010.0));
  EXPECT_DOUBLE_EQ(IsolineDrawing::labelValue(4, 3.0f), 3.0);
}

// Hands out its points exactly as given, in pairs that each form a segment. Its level is also the
// key under which labels are registered.
class FakeIsoline final : public IIsoline {
 public:
  FakeIsoline(float level, std::vector<IsolinePoint> points) : level_(level), points_(std::move(points)) {}
  const std::vector<IsolinePoint>& Points() const override { return points_; }
  float Level() const override { return level_; }

 private:
  float level_;
  std::vector<IsolinePoint> points_;
};

// A line of segments along a parallel, 0.1 degree each, from 20 W to 20 E.
std::shared_ptr<IIsoline> ParallelLine(float level, float latitude) {
  std::vector<IsolinePoint> points;
  // Each inner point is stored twice, as the end of one segment and the start of the next. The
  // repeated float additions drift a little, so the last segment ends only near 20 degrees east.
  for (float longitude = -20.0f; longitude < 20.0f; longitude += 0.1f) {
    points.push_back({latitude, longitude});
    points.push_back({latitude, longitude + 0.1f});
  }
  return std::make_shared<FakeIsoline>(level, points);
}

TEST(IsolineLabelTest, LabelsKeepTheirDistanceAndStayInsideTheMargins) {
  const int32_t width = 1000;
  const int32_t height = 600;
  auto converter = std::make_shared<MercatorConvertCoordinate>(width, height, 2048, 0.0, 0.0);
  // Both polylines share this register, keyed by level, and it must outlive their builds. Order
  // matters: each gets the register before build(), and the second is built after the first so
  // that it finds the first one's labels there.
  LabelRegister labels;
  IsolinePolyline first(converter, ParallelLine(1000.0f, 1.0f), width, height);
  first.setLabelRegister(&labels);
  first.build();
  IsolinePolyline second(converter, ParallelLine(1004.0f, 1.2f), width, height);
  second.setLabelRegister(&labels);
  second.build();
  // Stops the test unless both levels are present, because indexing the register further down
  // would silently insert an empty entry for an absent level.
  ASSERT_EQ(labels.size(), 2u);
  for (const auto& [level, positions] : labels) {
    ASSERT_FALSE(positions.empty()) << level;
    for (size_t i = 0; i < positions.size(); ++i) {
      EXPECT_GT(positions[i].column, 50.0f);
      EXPECT_LT(positions[i].column, width - 50.0f);
      if (i > 0) {
        EXPECT_GE(std::fabs(positions[i].column - positions[i - 1].column), 250.0f) << "same level";
      }
    }
  }
  // The second line runs 5 pixels from the first: its labels avoid the first's.
  for (const auto& mine : labels[1004.0f]) {
    for (const auto& other : labels[1000.0f]) {
      // Two labels collide only if they are closer than 50 in both directions. The rows are always
      // that close here, so the columns must keep them apart: columns 400 and 430 would fail, 400
      // and 460 pass.
      EXPECT_FALSE(std::fabs(mine.column - other.column) < 50.0f && std::fabs(mine.row - other.row) < 50.0f);
    }
  }
  // A segment takes four floats, a column and a row for each of its two ends.
  EXPECT_EQ(first.points().size() % 4, 0u) << "whole segments only";
  EXPECT_FALSE(first.points().empty());
}

TEST(IsolineLabelTest, LinesOutsideTheViewDrawAndLabelNothing) {
  auto converter = std::make_shared<MercatorConvertCoordinate>(400, 300, 512, 0.0, 0.0);
  LabelRegister labels;
  // Latitude 70 is far north of this view centred on the equator. No segment is kept, and the
  // register does not even gain an entry for the level.
  IsolinePolyline far(converter, ParallelLine(1000.0f, 70.0f), 400, 300);
  far.setLabelRegister(&labels);
  far.build();
  EXPECT_TRUE(far.points().empty());
  EXPECT_TRUE(labels.empty());
  // This polyline has no label register, so build() must also manage without one.
  IsolinePolyline odd(converter, std::make_shared<FakeIsoline>(5.0f, std::vector<IsolinePoint>{{0.0f, 0.0f}}), 400,
                      300);
  odd.build();
  EXPECT_TRUE(odd.points().empty()) << "a lone point is no segment";
}

}  // namespace
}  // namespace zarvo::render
