/*
 * Tests the chain that turns forecast files into boat speed: WindStorage picks the map for a time,
 * WindMap turns the two wind components at a position into a record of speed and direction, and
 * WindOperator turns such a record plus a heading into a polar speed. Hand-made grids with uniform
 * values give exact edge cases for the map, while a forecast fixture checks storage and map
 * together against the reader's raw values. The value record, the event, the depth limit and angle
 * normalisation are tested on their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "sailrouting/BaseData.h"
#include "sailrouting/DepthOperator.h"
#include "sailrouting/Event.h"
#include "sailrouting/GribReader.h"
#include "sailrouting/WindMap.h"
#include "sailrouting/WindOperator.h"
#include "sailrouting/WindStorage.h"

namespace zarvo::sail_routing {
namespace {

// Records hold wind in m/s while the polar tables are in knots, so the tests write speeds as knots
// times K.
constexpr double K = kKnotsToMetresPerSecond;
const std::string kForecast = ZARVO_SOURCE_DIR "/tests/parse/fixtures/reader/forecast_steps.grb2";

std::shared_ptr<IData> dataOf(std::initializer_list<double> values) {
  auto data = std::make_shared<BaseData>();
  for (double v : values) {
    data->Push(v);
  }
  return data;
}

TEST(DataRecord, HoldsUpToTenValuesAndAnswersZeroOutside) {
  BaseData data;
  EXPECT_EQ(data.Count(), 0);
  EXPECT_EQ(data.At(0), 0.0);
  data.Push(1.5);
  data.Push(-2.0);
  data.Push(3.0);
  EXPECT_EQ(data.Count(), 3);
  EXPECT_EQ(data.At(1), -2.0);
  EXPECT_EQ(data.At(3), 0.0);
  EXPECT_EQ(data.At(-1), 0.0);
  // Three values are already held, so seven more fit: 0 to 6 land in places 3 to 9 and the rest
  // are dropped, which leaves 6 at index 9.
  for (int i = 0; i < 20; ++i) {
    data.Push(i);
  }
  EXPECT_EQ(data.Count(), 10);
  EXPECT_EQ(data.At(9), 6.0);
}

class Recorder : public IEventListener {
 public:
  // Keeps a reference to the shared log, so the log must still exist whenever the event fires.
  Recorder(std::vector<int>& log, int id) : log_(log), id_(id) {}
  void OnEvent() override { log_.push_back(id_); }

 private:
  std::vector<int>& log_;
  int id_;
};

TEST(Event, ListenersRunInSubscriptionOrderOnEveryFire) {
  Event event;
  event.Fire();  // no listener: nothing happens
  std::vector<int> log;
  for (int id = 1; id <= 3; ++id) {
    event.Subscribe(std::make_shared<Recorder>(log, id));
  }
  // A null listener must not break or alter the firing: the log still has three entries per round.
  event.Subscribe(nullptr);
  event.Fire();
  event.Fire();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

// A field of the reader's own message type: `rows` x `columns` cells of one
// thousandth of a degree from (north, west), every cell `value` (the first
// row `firstRow` when given).
std::shared_ptr<GribMessage> field(float value, int32_t north = 10000, int32_t west = -20000, int32_t rows = 21,
                                   int32_t columns = 41, int32_t step = 1000, float firstRow = NAN) {
  const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up: 861
  // floats are 3444 bytes, which becomes 3456. The buffer is not freed here; its pointer is handed
  // to the message.
  auto* values = static_cast<float*>(std::aligned_alloc(32, (count * sizeof(float) + 31) / 32 * 32));
  for (std::size_t i = 0; i < count; ++i) {
    // Cells are stored row by row, so the first `columns` entries are the first row. NaN stands
    // for "not given" and equals nothing, itself included, so it is tested with isnan.
    values[i] = i < static_cast<std::size_t>(columns) && !std::isnan(firstRow) ? firstRow : value;
  }
  // Order is north, east, south, west, counted to the last cell rather than past it. The defaults
  // span 10 N to 10 S (10000 - 20 * 1000) and 20 W to 20 E.
  const GribRegion region{north, west + (columns - 1) * step, north - (rows - 1) * step, west};
  // The u identifier is used for v grids too; TwoComponents decides by slot which message is
  // which.
  return parse::GetObjectRegistry().messageFactory->Create(kWindUMeteoId, region, CompoundTime{2024, 1, 1, 0, 0, 0}, values,
                                                    rows, columns, step, step);
}

// A compound reduced to what WindMap needs: GetMessage gives u or v by identifier, and null for
// any other. Either slot may be null to stand for a missing component. The remaining overrides do
// nothing or return fixed values.
class TwoComponents : public GribCompound {
 public:
  TwoComponents(std::shared_ptr<GribMessage> u, std::shared_ptr<GribMessage> v) : u_(std::move(u)), v_(std::move(v)) {}
  void AddEntry(const parse::GribIndexEntry&) override {}
  void Clear() override {}
  int64_t Count() const override { return 2; }
  GribRegion Region() const override { return {}; }
  std::shared_ptr<GribMessage> GetMessage(uint64_t meteoId) override {
    return meteoId == kWindUMeteoId ? u_ : meteoId == kWindVMeteoId ? v_ : nullptr;
  }
  std::shared_ptr<GribMessage> GetMessageByType(int32_t) override { return nullptr; }
  std::shared_ptr<GribMessage> GetMessageByIndex(uint32_t) override { return nullptr; }
  int32_t hasMeteoId(uint64_t) const override { return 0; }
  CompoundTime Time() const override { return {}; }
  void SetPressureStep(float) override {}
  void SetTemperatureStep(float) override {}
  void SetWaveStep(float) override {}
  void CalcIsolines(int32_t) override {}
  std::shared_ptr<parse::IIsolinesContainer> TemperatureIsolines() const override { return nullptr; }
  std::shared_ptr<parse::IIsolinesContainer> PressureIsolines() const override { return nullptr; }
  std::shared_ptr<parse::IIsolinesContainer> WaveIsolines() const override { return nullptr; }

 private:
  std::shared_ptr<GribMessage> u_;
  std::shared_ptr<GribMessage> v_;
};

std::shared_ptr<IData> windAt(float u, float v, double latitude = 0.0, double longitude = 0.0) {
  // Each grid holds one value throughout, so any position inside it gives the same wind.
  WindMap map(std::make_shared<TwoComponents>(field(u), field(v)), MapArea{}, 0, 0);
  return map.DataAt(latitude, longitude, 0);
}

TEST(WindMap, SpeedAndTheDirectionTheWindComesFrom) {
  const auto diagonal = windAt(3, 4);
  ASSERT_TRUE(diagonal);
  ASSERT_EQ(diagonal->Count(), 2);
  EXPECT_FLOAT_EQ(diagonal->At(0), 5.0);
  // atan2(4, 3) is 53.13 degrees, so the result is -143.13, the same as 216.87: air moving
  // north-east comes from the south-west.
  EXPECT_NEAR(diagonal->At(1), 90.0 - 53.13010235415598 - 180.0, 1e-5);
  const auto fromNorth = windAt(0, -5);
  EXPECT_EQ(fromNorth->At(0), 5.0);
  // atan2 of the components runs in single precision, as the file's values.
  EXPECT_NEAR(fromNorth->At(1), 0.0, 1e-5);
  const auto fromSouth = windAt(0, 5);
  EXPECT_NEAR(fromSouth->At(1), -180.0, 1e-5);
  // Directions are not normalised: from the east is -270, from the west -90.
  EXPECT_NEAR(windAt(-5, 0)->At(1), -270.0, 1e-5);
  EXPECT_NEAR(windAt(5, 0)->At(1), -90.0, 1e-5);
}

TEST(WindMap, PositionsTruncateTowardsZeroAndMissingCellsGiveNothing) {
  // Rows at -12.345 (u = 1) and -12.346 (u = 2): -12.3456 reads the first.
  WindMap fine(std::make_shared<TwoComponents>(field(2.0f, -12345, 0, 2, 2, 1, 1.0f), field(0.0f, -12345, 0, 2, 2, 1)),
               MapArea{1, 2, 3, 4}, 5, 6);
  // -12.3456 becomes -12345.6 thousandths and truncates to -12345, the first row; rounding down
  // would pick the second. With v = 0 the speed is u itself.
  ASSERT_TRUE(fine.DataAt(-12.3456, 0.0005, 0));
  EXPECT_EQ(fine.DataAt(-12.3456, 0.0005, 0)->At(0), 1.0);
  EXPECT_EQ(fine.DataAt(-12.3461, 0.0005, 0)->At(0), 2.0);
  // The area and the two values are just handed back. They do not limit the lookup: the position
  // read above lies outside this area.
  EXPECT_EQ(fine.Area().north, 1);
  EXPECT_EQ(fine.Area().west, 4);
  EXPECT_EQ(fine.FirstValue(), 5);
  EXPECT_EQ(fine.SecondValue(), 6);

  WindMap map(std::make_shared<TwoComponents>(field(1.0f), field(1.0f)), MapArea{}, 0, 0);
  EXPECT_TRUE(map.DataAt(5.0, 5.0, 0));
  EXPECT_EQ(map.DataAt(45.0, 0.0, 0), nullptr);   // outside the grid
  // Converting 1e300 or NaN to a 32-bit integer is undefined in C++, so both have to be turned
  // away before the cast.
  EXPECT_EQ(map.DataAt(1e300, 0.0, 0), nullptr);  // beyond any grid
  EXPECT_EQ(map.DataAt(std::nan(""), 0.0, 0), nullptr);

  // One missing part is enough for no answer: a missing cell value, a missing v message, then no
  // compound at all.
  WindMap holes(std::make_shared<TwoComponents>(field(kMissingValue), field(1.0f)), MapArea{}, 0, 0);
  EXPECT_EQ(holes.DataAt(0, 0, 0), nullptr);
  WindMap onlyU(std::make_shared<TwoComponents>(field(1.0f), nullptr), MapArea{}, 0, 0);
  EXPECT_EQ(onlyU.DataAt(0, 0, 0), nullptr);
  WindMap none(nullptr, MapArea{}, 0, 0);
  EXPECT_EQ(none.DataAt(0, 0, 0), nullptr);
}

TEST(Operators, DepthThresholdAndShortRecords) {
  DepthOperator depth;
  // The limit of 10 is itself passable. A missing depth reads as 0 and blocks the way, and only
  // the first value of a longer record counts.
  EXPECT_FALSE(depth.IsPassable(dataOf({9.99})));
  EXPECT_TRUE(depth.IsPassable(dataOf({10.0})));
  EXPECT_EQ(depth.Value(dataOf({})), 0.0);
  EXPECT_FALSE(depth.IsPassable(dataOf({})));
  EXPECT_FALSE(depth.IsPassable(nullptr));
  EXPECT_EQ(depth.Value(dataOf({10.0, 3.0})), 10.0);
}

TEST(Operators, NormalizeAngle) {
  // The result lies in -180 up to but not including 180, so 540 becomes 180 and then -180, and
  // -190 becomes 170.
  EXPECT_EQ(normalizeAngle(540.0f), -180.0f);
  EXPECT_EQ(normalizeAngle(-190.0f), 170.0f);
  EXPECT_EQ(normalizeAngle(180.0f), -180.0f);
  EXPECT_EQ(normalizeAngle(-180.0f), -180.0f);
  EXPECT_EQ(normalizeAngle(359.0f), -1.0f);
  EXPECT_EQ(normalizeAngle(-1080.0f), 0.0f);
  EXPECT_EQ(normalizeAngle(725.0f), 5.0f);
  // Near 1e30 a float is too coarse for a subtraction of 360 to change it, so repeated subtraction
  // would never end; the remainder has to be taken.
  EXPECT_EQ(normalizeAngle(1e30f), normalizeAngle(static_cast<float>(std::fmod(static_cast<double>(1e30f), 360.0))));
  EXPECT_TRUE(std::isnan(normalizeAngle(INFINITY)));
}

TEST(Operators, WindOperatorGivesThePolarSpeedForTheTrueWindAngle) {
  BoatPolar polar;
  // Columns are wind speeds of 6 and 10 knots, rows are angles of 45 and 90 degrees off the wind.
  ASSERT_TRUE(polar.ParsePolar("x\t6\t10\n45\t4\t6\n90\t6\t8\n"));
  WindOperator wind(polar);
  // A record is wind speed, wind direction, heading. Without the heading there is no angle to look
  // up, so the speed is 0.
  EXPECT_EQ(wind.Value(dataOf({6 * K, 10})), 0.0);
  EXPECT_FALSE(wind.IsPassable(dataOf({6 * K, 10})));
  // Wind from 10, heading 55: 45 degrees off the wind.
  EXPECT_NEAR(wind.Value(dataOf({6 * K, 10, 55})), 4 * K, 1e-6);
  // -350 - 415 is -765; two full turns added give -45, again 45 degrees off the wind.
  EXPECT_NEAR(wind.Value(dataOf({6 * K, -350, 415})), 4 * K, 1e-6);  // the same, a turn off each
  // The angle, 67.5, and the wind, 8 knots, both sit halfway between table entries. Averaging the
  // four cells would give 6, so the expected 6.1875 shows that interpolation is not linear both
  // ways.
  EXPECT_NEAR(wind.Value(dataOf({8 * K, -100, -32.5})), 6.1875 * K, 1e-5);
  // {5, 350, 10}: 340 degrees apart is 20 off the wind.
  EXPECT_TRUE(wind.IsPassable(dataOf({5, 350, 10})));
  // A wind equal to the last column already counts as too strong, while 5 m/s, about 9.7 knots, is
  // still inside the table.
  EXPECT_FALSE(wind.IsPassable(dataOf({10 * K, 350, 10})));  // no column above 10 knots
  EXPECT_FALSE(wind.IsPassable(dataOf({5, 0, 120})));        // 120 is beyond the largest angle 90
  EXPECT_TRUE(wind.IsPassable(dataOf({5, -260, 140})));      // 400 apart: 40 off the wind
  EXPECT_FALSE(wind.IsPassable(dataOf({5, -260, 260})));     // 520 apart: 160 off the wind

  // A polar file that cannot be read leaves an empty polar instead of throwing, and every wind is
  // then impassable.
  WindOperator empty(std::string("/nonexistent.pol"));
  EXPECT_TRUE(empty.Polar().Empty());
  EXPECT_EQ(empty.Value(dataOf({5, 10, 55})), 0.0);
  EXPECT_FALSE(empty.IsPassable(dataOf({5, 10, 55})));
}

// The fixture's steps: 0, 1, 2, 3, 6, 9 and 12 hours after 2024-01-15 06:00 UTC.
TEST(WindStorage, EachTimeGetsTheStepThatHoldsItAndTheReadersValues) {
  std::shared_ptr<GribFile> file = openGribFile(kForecast);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->CompoundCount(), 7);
  WindStorage storage(file);
  const std::int64_t base = unixTime(CompoundTime{2024, 1, 15, 6, 0, 0});
  const int stepHours[] = {0, 1, 2, 3, 6, 9, 12};
  struct Case {
    std::int64_t offset;
    int step;  // index into stepHours, -1 for none
  };
  // A step holds from its own time up to the next one: 3599 s is still step 0, 3600 s is step 1,
  // and 5 h 59 min belongs to the step at 3 h. The last step, at 12 h, holds for 3 h, as long as
  // the one before it, so 15 h less a second is covered and 15 h is not.
  const Case cases[] = {{-1, -1},          {0, 0},           {1800, 0},       {3599, 0},        {3600, 1},
                        {2 * 3600 + 5, 2}, {3 * 3600, 3},    {5 * 3600 + 59 * 60, 3}, {6 * 3600, 4},
                        {8 * 3600, 4},     {9 * 3600, 5},    {12 * 3600, 6},  {15 * 3600 - 1, 6}, {15 * 3600, -1}};
  const double positions[][2] = {{59.0, -19.0}, {45.2, 0.3}, {31.5, 19.9}, {50.0, -0.001}, {38.123, 7.777}};
  for (const Case& c : cases) {
    const std::int64_t time = base + c.offset;
    std::shared_ptr<IWeatherMap> map = storage.GetMap(time, MapArea{}, 0, 0);
    if (c.step < 0) {
      EXPECT_EQ(map, nullptr) << c.offset;
      continue;
    }
    ASSERT_TRUE(map) << c.offset;
    // Compares pointers, so the second request must return the same map object and not a new equal
    // one.
    EXPECT_EQ(map, storage.GetMap(time, MapArea{}, 0, 0)) << "one map per step";
    std::shared_ptr<GribCompound> compound = file->GetCompound(c.step);
    ASSERT_TRUE(compound);
    // Makes sure that the index in the case names the intended forecast step before its values
    // serve as the reference.
    EXPECT_EQ(compound->Time().hour, (6 + stepHours[c.step]) % 24);
    for (const auto& p : positions) {
      float u = 0, v = 0;
      // The reference value is read with the same truncation to thousandths, so both sides look at
      // the same cell; 1 means that a value was found.
      ASSERT_EQ(compound->GetMessage(kWindUMeteoId)->NearestValue(static_cast<int32_t>(p[0] * 1000),
                                                                   static_cast<int32_t>(p[1] * 1000), &u),
                1);
      ASSERT_EQ(compound->GetMessage(kWindVMeteoId)->NearestValue(static_cast<int32_t>(p[0] * 1000),
                                                                   static_cast<int32_t>(p[1] * 1000), &v),
                1);
      std::shared_ptr<IData> data = map->DataAt(p[0], p[1], 0);
      ASSERT_TRUE(data) << p[0] << " " << p[1];
      EXPECT_FLOAT_EQ(data->At(0), std::sqrt(u * u + v * v)) << c.offset << " " << p[0] << " " << p[1];
      // atan2(1, 0) is a quarter turn and 57.29... turns radians into degrees. Since u and v are
      // floats, atan2(v, u) runs in single precision as in the map; in double precision the
      // results could differ by far more than 1e-9.
      EXPECT_NEAR(data->At(1), (std::atan2(1.0, 0.0) - std::atan2(v, u)) * 57.29577951308232 - 180.0, 1e-9);
    }
    EXPECT_EQ(map->DataAt(10.0, 0.0, 0), nullptr);  // south of the grid
  }
  // A storage without a file has no map for any time, even one that the fixture covers.
  EXPECT_EQ(WindStorage(nullptr).GetMap(base, MapArea{}, 0, 0), nullptr);
}

}  // namespace
}  // namespace zarvo::sail_routing
