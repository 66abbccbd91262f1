/*
 * Opens weather files through IWeatherFile and checks the steps, values, directions and grid box
 * they report. Small fixtures are held against numbers known in advance; larger samples are held
 * against the reader's own zarvoGetMeteoValueAt and the times printed by ecCodes' grib_get. An
 * open file carries a current step that goTo, next, previous and last move and that later reads
 * depend on, so each test opens its own. A refused read returns false, and several tests preset
 * the output to show that it stays untouched. Tests on the samples skip when none of them opens.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSet>
#include <cmath>

#include "weather/MeteoEntityAssistant.h"
#include "weather/WeatherFile.h"

namespace skelvane {
namespace {

std::string fixture(const char* name) { return std::string(WEATHER_FIXTURES) + "/" + name; }

// The outcome of open() is not reported here: a failure shows as an empty handle(), which callers
// test before reading. The caller owns the file through the shared pointer.
std::shared_ptr<IWeatherFile> openFile(const std::string& path) {
  auto file = WeatherFileFactory().create();
  file->open(path);
  return file;
}

// A failed read is recorded without ending the test, since gtest's ASSERT macros need a void
// function. The preset -12345 then comes back if nothing was written, and fails the caller's
// comparison too. The default position lies inside the box of constant.grb2, 35 to 50 north and 0
// to 20 east.
double value(const IWeatherFile& file, int entity, double latitude = 42.5, double longitude = 10.0) {
  double out = -12345.0;
  EXPECT_TRUE(file.valueAt(latitude, longitude, entity, &out)) << entity;
  return out;
}

TEST(WeatherFileTest, StepsWrapAndTimesLeaveTheCurrentStep) {
  const auto file = openFile(fixture("constant.grb2"));
  ASSERT_TRUE(file->handle());
  ASSERT_EQ(file->count(), 5);
  EXPECT_EQ(file->currentIndex(), 0);
  EXPECT_EQ(toDateTime(file->currentTime()), QDateTime(QDate(2024, 1, 15), QTime(6, 0), Qt::UTC));
  file->previous();
  EXPECT_EQ(file->currentIndex(), 4);
  file->next();
  EXPECT_EQ(file->currentIndex(), 0);
  // Step 2 is neither the first nor the last, so a times() that walked the steps without going
  // back would be caught below.
  file->goTo(2);
  const auto times = file->times();
  ASSERT_EQ(times.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(toDateTime(times[i]), QDateTime(QDate(2024, 1, 15), QTime(6, 0), Qt::UTC).addSecs(6 * 3600 * i));
  EXPECT_EQ(file->currentIndex(), 2);
  file->last();
  file->next();
  EXPECT_EQ(file->currentIndex(), 0);
}

TEST(WeatherFileTest, WindSpeedAndDirectionByThePartsFormula) {
  const auto file = openFile(fixture("constant.grb2"));
  // (u, v) per step and the direction the wind comes from: 90 - atan2(v, u).
  const double directions[] = {0.0, 90.0, 180.0, -90.0, 90.0 - std::atan2(4.0, 3.0) * 180.0 / M_PI};
  const double speeds[] = {1.0, 1.0, 1.0, 1.0, 5.0};
  for (int step = 0; step < 5; ++step) {
    file->goTo(step);
    EXPECT_NEAR(value(*file, 1), speeds[step], 1e-3) << step;
    double direction = 0.0;
    ASSERT_TRUE(file->directionAt(42.5, 10.0, 1, &direction));
    // The angle is not brought into 0 to 360: parts (-1, 0) give 90 - 180 = -90, not 270. Parts
    // (3, 4) give speed 5 and 90 - 53.13 = 36.87 degrees.
    EXPECT_NEAR(direction, directions[step], 1e-3) << step;
  }
}

TEST(WeatherFileTest, PressureInHectopascalsAndClampedFields) {
  const auto file = openFile(fixture("constant.grb2"));
  EXPECT_NEAR(value(*file, 3), 1000.0, 1e-3);
  // Exact equality holds here because a clamped value is 0 itself, while unclamped ones need a
  // tolerance for packing and float rounding.
  EXPECT_EQ(value(*file, 2), 0.0);              // precipitation -1 clamps to 0
  EXPECT_EQ(value(*file, 7), 0.0);              // wave height -0.5 clamps to 0
  EXPECT_NEAR(value(*file, 5), -5.0, 1e-3);     // temperature keeps its sign
  double period = 0.0;
  EXPECT_TRUE(file->wavePeriodAt(42.5, 10.0, 7, &period));
  EXPECT_NEAR(period, 7.0, 1e-3);
  // Entity 1 is wind, which has no wave period, so the call must refuse although the position is
  // valid.
  EXPECT_FALSE(file->wavePeriodAt(42.5, 10.0, 1, &period));
  for (int entity : {0, 10, 13, 14, 15, 21, 99}) {
    double untouched = 42.0;
    EXPECT_FALSE(file->valueAt(42.5, 10.0, entity, &untouched)) << entity;
    EXPECT_EQ(untouched, 42.0);
  }
}

// Between grid points the interpolation overshoots next to a full cloud
// cover, a full ice cover or saturated air: the readout stays within what
// the quantity can be, on the global sample (its fields in the reader's
// units: ice cover a share, cloud cover and humidity per cent).
TEST(WeatherFileTest, BoundedQuantitiesAreReadWithinTheirBounds) {
  const auto file = openFile(WEATHER_SAMPLE_GFS);
  if (!file->handle()) GTEST_SKIP() << "python-grib-doc is not installed";
  const MeteoEntityAssistant assistant;
  struct Case {
    int entity;
    double highest;
  };
  for (const Case& c : {Case{16, 1.0}, Case{17, 100.0}, Case{19, 100.0}}) {
    // front() needs a non-empty list, so the sample must hold all three entities in the step it
    // opens at.
    const uint64_t id = assistant.meteoIdsInFile(file->handle(), c.entity).front();
    double highestRead = 0.0;
    float highestInterpolated = 0.0f;
    // The uneven steps of 0.73 and 0.83 degrees put the points mostly between grid nodes, where
    // overshoot arises. They give 247 latitudes by 434 longitudes, about 107,000 reads per entity.
    for (double latitude = -89.9; latitude < 90.0; latitude += 0.73) {
      for (double longitude = 0.1; longitude < 360.0; longitude += 0.83) {
        double out = 0.0;
        if (!file->valueAt(latitude, longitude, c.entity, &out)) continue;
        highestRead = std::max(highestRead, out);
        EXPECT_GE(out, 0.0) << c.entity << " at " << latitude << "," << longitude;
        const float raw = zarvoGetMeteoValueAt(file->handle(), float(latitude), float(longitude), id);
        // Readings of 1e20 or more mean no value. Counted in, one of them would satisfy the
        // overshoot check below by itself.
        if (raw < 1e20f) highestInterpolated = std::max(highestInterpolated, raw);
      }
    }
    // The reader's interpolation does overshoot here; the readout does not.
    EXPECT_GT(highestInterpolated, c.highest) << c.entity;
    EXPECT_LE(highestRead, c.highest) << c.entity;
    // Guards against a readout that keeps its bounds by being far too low: cloud cover must still
    // reach 95 somewhere, ice cover 0.95.
    EXPECT_GE(highestRead, 0.95 * c.highest) << c.entity;
  }
}

TEST(WeatherFileTest, OutsideTheGridThereIsNoValue) {
  const auto file = openFile(fixture("constant.grb2"));
  const GeoRegion region = file->region();
  EXPECT_DOUBLE_EQ(region.northEast.latitude, 50.0);
  EXPECT_DOUBLE_EQ(region.northEast.longitude, 20.0);
  EXPECT_DOUBLE_EQ(region.southWest.latitude, 35.0);
  EXPECT_DOUBLE_EQ(region.southWest.longitude, 0.0);
  double out = 42.0;
  // Longitude -2.5 is also 357.5, outside 0 to 20 either way. NaN is listed because every ordered
  // comparison with it is false, so a test of the form "beyond the edge" would let it through.
  for (const auto& position : std::vector<std::pair<double, double>>{{60.0, 10.0}, {30.0, 10.0}, {42.5, 30.0},
                                                                     {42.5, -2.5}, {42.5, 200.0},
                                                                     {std::nan(""), 10.0}, {42.5, std::nan("")}}) {
    EXPECT_FALSE(file->valueAt(position.first, position.second, 3, &out)) << position.first << "," << position.second;
    EXPECT_FALSE(file->directionAt(position.first, position.second, 1, &out));
  }
  // Must stay ahead of the two reads below, which succeed and overwrite the preset.
  EXPECT_EQ(out, 42.0);
  // The edges belong to the grid: the north-west and south-east corners both have a value.
  EXPECT_TRUE(file->valueAt(50.0, 0.0, 3, &out));
  EXPECT_TRUE(file->valueAt(35.0, 20.0, 3, &out));

  // A grid stored south to north has the same box, north first.
  const GeoRegion southFirst = openFile(fixture("south_first_2t.grb2"))->region();
  EXPECT_DOUBLE_EQ(southFirst.northEast.latitude, 60.0);
  EXPECT_DOUBLE_EQ(southFirst.southWest.latitude, 0.0);
  EXPECT_DOUBLE_EQ(southFirst.southWest.longitude, 0.0);
  EXPECT_DOUBLE_EQ(southFirst.northEast.longitude, 30.0);
}

// The heads of this sea-level pressure read well, its values do not (section
// 7 is too short for them): the readout gives no pressure, never "0 hPa",
// and the time step no longer holds the field.
TEST(WeatherFileTest, AFieldWhoseValuesCannotBeDecodedReadsNoValue) {
  const auto file = openFile(std::string(WEATHER_CUT_FORECASTS) + "/refused/gfs_prmsl_short_data.grb2");
  ASSERT_TRUE(file->handle());
  constexpr uint64_t kPressureMsl = 0x301650000ULL;
  // The field is listed until its values are asked for. Without this check, its absence at the end
  // would prove nothing.
  ASSERT_TRUE(zarvoIsMeteoIdPresentInCurrentCompound(file->handle(), kPressureMsl));
  // The second read comes after a failed one and must be refused just the same.
  for (int attempt = 0; attempt < 2; ++attempt) {
    double out = 42.0;
    EXPECT_FALSE(file->valueAt(40.0, -30.0, 3, &out)) << attempt << ": " << out;
  }
  EXPECT_FALSE(zarvoIsMeteoIdPresentInCurrentCompound(file->handle(), kPressureMsl));
  EXPECT_GT(value(*file, 1, 40.0, -30.0), 0.0);  // the wind beside it reads
}

TEST(WeatherFileTest, AFileThatDoesNotOpenAnswersNothing) {
  const auto file = openFile(std::string(WEATHER_FIXTURES) + "/../MeteoEntityBoxTest.cpp");
  EXPECT_FALSE(file->handle());
  EXPECT_EQ(file->count(), 0);
  // -1 stands for no step, since 0 would name the first one.
  EXPECT_EQ(file->currentIndex(), -1);
  EXPECT_TRUE(file->times().empty());
  double out = 0.0;
  EXPECT_FALSE(file->valueAt(0.0, 0.0, 1, &out));
  // Stepping has to cope with a count of zero, where wrapping by remainder would divide by zero.
  file->next();
  const MeteogramSample sample;
  EXPECT_FLOAT_EQ(sample.temperature, -273.15f);
  EXPECT_FLOAT_EQ(sample.seaTemperature, -273.15f);
  EXPECT_EQ(sample.windSpeed, 0.0f);
}

// ecCodes' validity times of the regular lat/lon messages of a file, sorted.
QList<QDateTime> eccodesTimes(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("grib_get"), {QStringLiteral("-w"), QStringLiteral("gridType=regular_ll"),
                                             QStringLiteral("-p"), QStringLiteral("validityDate,validityTime"), path});
  // If grib_get is missing or takes over a minute, the output is empty or partial, and the
  // caller's comparison of times fails.
  process.waitForFinished(60000);
  // Many messages share one validity time; the set keeps it once, to match one entry per step.
  QSet<QDateTime> times;
  for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    if (parts.size() != 2) continue;
    const QDate date = QDate::fromString(parts[0], QStringLiteral("yyyyMMdd"));
    // The time is a plain number of hours and minutes: 1830 splits into 18 and 30.
    const int hhmm = parts[1].toInt();
    times.insert(QDateTime(date, QTime(hhmm / 100, hhmm % 100), Qt::UTC));
  }
  QList<QDateTime> sorted = times.values();
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

TEST(WeatherFileTest, RealFilesStepAtEcCodesValidityTimes) {
  const QDir examples(QStringLiteral(WEATHER_EXAMPLES));
  int opened = 0;
  for (const QString& name : examples.entryList(QDir::Files)) {
    const QString path = examples.filePath(name);
    const auto file = openFile(path.toStdString());
    if (!file->handle()) continue;
    ++opened;
    QList<QDateTime> times;
    for (const CompoundTime& time : file->times()) times << toDateTime(time);
    // Both lists are sorted, so this compares which times exist, not the order of the steps. A
    // time repeated by the file would still fail, as the other list has no duplicates.
    std::sort(times.begin(), times.end());
    EXPECT_EQ(times, eccodesTimes(path)) << name.toStdString();
    // Every entity the file holds answers at the middle of its grid as the reader does.
    const GeoRegion region = file->region();
    const double latitude = (region.northEast.latitude + region.southWest.latitude) / 2;
    // One degree in from the west edge; a grid narrower than that gives no value here and its
    // entities are passed over.
    const double longitude = region.southWest.longitude + 1.0;
    const MeteoEntityAssistant assistant;
    for (int entity : assistant.meteoEntitiesInFile(file->handle())) {
      const auto ids = assistant.meteoIdsInFile(file->handle(), entity);
      // Entities 1 and 3 cannot be held against a single raw reading: wind speed joins two parts,
      // and pressure is read out in hectopascals.
      if (entity == 1 || entity == 4 || entity == 6 || entity == 11 || entity == 3) continue;
      double out = 0.0;
      if (!file->valueAt(latitude, longitude, entity, &out)) continue;  // a point without value
      const float expected =
          zarvoGetMeteoValueAt(file->handle(), static_cast<float>(latitude), static_cast<float>(longitude), ids.front());
      // For these a raw -0.2 is expected as 0; others, such as temperature (5), keep their sign.
      const QSet<int> clamped = {2, 7, 9, 10, 12, 16, 17, 19, 20};
      EXPECT_NEAR(out, clamped.contains(entity) ? std::max(expected, 0.0f) : expected, 1e-3)
          << name.toStdString() << " entity " << entity;
    }
  }
  if (opened == 0) GTEST_SKIP() << "python-grib-doc is not installed";
  // Once some examples open, at least four must, so a partly missing set fails instead of passing
  // on few files.
  EXPECT_GE(opened, 4);
}

TEST(WeatherFileTest, NegativeLongitudesOnAZeroTo360Grid) {
  const auto file = openFile(WEATHER_SAMPLE_GFS);
  if (!file->handle()) GTEST_SKIP() << "python-grib-doc is not installed";
  double west = 0.0, east = 0.0;
  ASSERT_TRUE(file->valueAt(40.0, -30.0, 5, &west));
  ASSERT_TRUE(file->valueAt(40.0, 330.0, 5, &east));
  // -30 and 330 are the same meridian, so both must reach the same grid position and agree to
  // double precision.
  EXPECT_DOUBLE_EQ(west, east);
  EXPECT_NEAR(west, zarvoGetMeteoValueAt(file->handle(), 40.0f, -30.0f, zarvoGetAirTemperatureMeteoId(file->handle())),
              1e-4);
  double seam = 0.0;
  // Next to the 0/360 seam and near the pole only the presence of a value is checked, not its
  // size.
  EXPECT_TRUE(file->valueAt(10.0, 359.0, 5, &seam));
  EXPECT_TRUE(file->valueAt(-89.0, -1.0, 5, &seam));
}

}  // namespace
}  // namespace skelvane
