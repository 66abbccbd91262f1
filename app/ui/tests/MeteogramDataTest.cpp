// The meteogram's samples, ranges, texts and drawing rules, without a service.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "base/MeteoEntityId.h"
#include "base/ServiceRegistry.h"
#include "common/testing/QImagePicture.h"
#include "ui/MeteogramData.h"
#include "ui/MeteogramPainter.h"

namespace skelvane {
namespace {

using zarvo::test_support::PictureOf;
using zarvo::test_support::RenderChecker;

const std::vector<int> kAllEntities = {MeteoEntityId::Wind,          MeteoEntityId::Temperature,
                                       MeteoEntityId::Pressure,      MeteoEntityId::Precipitation,
                                       MeteoEntityId::Wave,          MeteoEntityId::SST};

QDateTime hoursFrom(int hours) {
  return QDateTime(QDate(2026, 12, 14), QTime(0, 0), Qt::UTC).addSecs(hours * 3600);
}

std::vector<MeteogramSample> samplesWith(const std::vector<float>& temperatures, const std::vector<float>& pressures) {
  std::vector<MeteogramSample> samples;
  for (size_t i = 0; i < temperatures.size(); ++i) {
    MeteogramSample s;
    s.time = hoursFrom(static_cast<int>(i) * 3);
    s.temperature = temperatures[i];
    s.pressure = pressures[i];
    samples.push_back(s);
  }
  return samples;
}

// Stored values in the units shown: the file's units themselves.
double sameUnit(int, double value) { return value; }

class MeteogramDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = ServiceRegistry::instance().appSettings();
    ASSERT_TRUE(settings);
    settings->setUnitValue(1, 5);   // knots
    settings->setUnitValue(2, 17);  // hPa
    settings->setUnitValue(3, 33);  // degrees C
    settings->setUnitValue(4, 49);  // mm
    settings->setUnitValue(6, 51);  // m
  }
  std::shared_ptr<IAppSettings> settings;
};

TEST_F(MeteogramDataTest, RangesKeepBothEndsApartAndPressureInStepsOfFive) {
  struct Case {
    const char* name;
    std::vector<float> temperatures, pressures;
    float minT, maxT, minP, maxP;
  };
  const std::vector<Case> cases = {
      {"varied", {285.3f, 296.1f, 290.0f}, {1003.2f, 1017.9f, 1010.0f}, 285.3f, 296.1f, 1000.0f, 1020.0f},
      {"constant", {290.0f, 290.0f}, {1013.0f, 1013.0f}, 289.0f, 291.0f, 1010.0f, 1015.0f},
      {"one step", {280.0f}, {1015.0f}, 279.0f, 281.0f, 1010.0f, 1020.0f},
  };
  for (const Case& c : cases) {
    const MeteogramData data = MeteogramData::fromSamples(samplesWith(c.temperatures, c.pressures), kAllEntities);
    EXPECT_FLOAT_EQ(data.ranges().minTemperature, c.minT) << c.name;
    EXPECT_FLOAT_EQ(data.ranges().maxTemperature, c.maxT) << c.name;
    EXPECT_FLOAT_EQ(data.ranges().minPressure, c.minP) << c.name;
    EXPECT_FLOAT_EQ(data.ranges().maxPressure, c.maxP) << c.name;
  }
}

TEST_F(MeteogramDataTest, WithoutSamplesEverythingStaysDefined) {
  const MeteogramData data;
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(data.stepNearest(hoursFrom(5)), 0);
  EXPECT_TRUE(data.times().isEmpty());
  // Small finite ranges, never the extremes of a float or an int.
  for (float v : {data.ranges().minTemperature, data.ranges().maxTemperature, data.ranges().minPressure,
                  data.ranges().maxPressure})
    EXPECT_LE(std::fabs(v), 5.0f);
  EXPECT_LT(data.ranges().minTemperature, data.ranges().maxTemperature);
  EXPECT_LT(data.ranges().minPressure, data.ranges().maxPressure);
  for (int step : {-1, 0, 1}) {
    EXPECT_EQ(data.windText(step), MeteogramData::kNotAvailable);
    EXPECT_EQ(data.stepTimeText(step), MeteogramData::kNotAvailable);
  }
  const MeteogramAxes axes = MeteogramAxes::of(data.ranges().minTemperature, data.ranges().maxTemperature,
                                               data.ranges().minPressure, data.ranges().maxPressure);
  EXPECT_GT(axes.temperatureLines, 0);
  EXPECT_GT(axes.pressureLines, 0);
}

TEST_F(MeteogramDataTest, TextsInTheUsersUnits) {
  MeteogramSample s;
  s.time = QDateTime(QDate(2026, 12, 14), QTime(15, 0), Qt::UTC);
  s.windSpeed = 10.0f;  // m/s
  s.windDirection = 225.0f;
  s.temperature = 290.0f;
  s.pressure = 1013.25f;
  s.precipitation = 1.234f;
  s.seaTemperature = 288.65f;
  s.waveHeight = 2.5f;
  s.waveDirection = 225.0f;
  s.wavePeriod = 6.54f;
  const MeteogramData data = MeteogramData::fromSamples({s}, kAllEntities);
  EXPECT_EQ(data.windText(0), QStringLiteral("19.4 knots"));
  EXPECT_EQ(data.windDirectionText(0), QStringLiteral("45\u00B0(NE)"));
  EXPECT_EQ(data.temperatureText(0), QStringLiteral("17 C\u00B0"));
  EXPECT_EQ(data.pressureText(0), QStringLiteral("1013 hPa"));
  EXPECT_EQ(data.precipitationText(0), QStringLiteral("1.23 mm"));
  EXPECT_EQ(data.seaTemperatureText(0), QStringLiteral("16 C\u00B0"));
  EXPECT_EQ(data.waveText(0), QStringLiteral("2.50 m"));
  EXPECT_EQ(data.waveDirectionText(0), QStringLiteral("225\u00B0(SW)"));
  EXPECT_EQ(data.wavePeriodText(0), QStringLiteral("6.5 s"));
  EXPECT_EQ(data.stepTimeText(0), QStringLiteral("Monday 15:00 \n 14 December  2026"));
  EXPECT_EQ(data.windText(1), MeteogramData::kNotAvailable);

  settings->setUnitValue(3, 34);
  EXPECT_EQ(data.temperatureText(0), QStringLiteral("62 F\u00B0"));
  settings->setUnitValue(3, 33);

  // A wind from due south turns to 0 degrees: north, never an empty name.
  s.windDirection = 180.0f;
  EXPECT_EQ(MeteogramData::fromSamples({s}, kAllEntities).windDirectionText(0), QStringLiteral("0\u00B0(N)"));

  // Entities the file lacks read "N/A".
  const MeteogramData windOnly = MeteogramData::fromSamples({s}, {MeteoEntityId::Wind});
  for (const QString& text : {windOnly.temperatureText(0), windOnly.pressureText(0), windOnly.waveText(0),
                              windOnly.waveDirectionText(0), windOnly.wavePeriodText(0)})
    EXPECT_EQ(text, MeteogramData::kNotAvailable);
  EXPECT_NE(windOnly.windText(0), MeteogramData::kNotAvailable);
}

TEST_F(MeteogramDataTest, NearestStepPrefersTheEarlierOfTwo) {
  const MeteogramData data = MeteogramData::fromSamples(samplesWith({280, 281, 282, 283}, {1000, 1000, 1000, 1000}),
                                                        kAllEntities);  // 0, 3, 6, 9 hours
  EXPECT_EQ(data.stepNearest(hoursFrom(0).addSecs(90 * 60)), 0);  // between 0 and 3
  EXPECT_EQ(data.stepNearest(hoursFrom(4)), 1);
  EXPECT_EQ(data.stepNearest(hoursFrom(5)), 2);
  EXPECT_EQ(data.stepNearest(hoursFrom(100)), 3);
  EXPECT_EQ(data.stepNearest(hoursFrom(-100)), 0);
  EXPECT_EQ(data.stepNearest(QDateTime()), 0);
}

TEST(MeteogramAxesTest, WorkedExamples) {
  // Temperatures 285.3 ... 296.1 K and pressure 1005 ... 1020 hPa.
  const MeteogramAxes first = MeteogramAxes::of(285.3f, 296.1f, 1005.0f, 1020.0f);
  EXPECT_FLOAT_EQ(first.temperatureMin, 285.0f);
  EXPECT_FLOAT_EQ(first.temperatureMax, 300.0f);
  EXPECT_EQ(first.temperatureLines, 15);
  EXPECT_FLOAT_EQ(first.pressureMin, 1005.0f);
  EXPECT_FLOAT_EQ(first.pressureMax, 1020.0f);
  EXPECT_EQ(first.pressureLines, 15);
  const std::vector<int> lines = MeteogramPainter::gridLines(first, 500.0f);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines.front(), 108);
  EXPECT_EQ(lines.back(), 392);
  for (size_t j = 0; j < lines.size(); ++j) EXPECT_EQ(lines[j], static_cast<int>(108 + j * 284.0f / 15.0f)) << j;

  // Temperatures 280 ... 300 K over a pressure range of 5: the pressure axis stretches four times.
  const MeteogramAxes second = MeteogramAxes::of(280.0f, 300.0f, 1010.0f, 1015.0f);
  EXPECT_FLOAT_EQ(second.pressureMin, 1000.0f);
  EXPECT_FLOAT_EQ(second.pressureMax, 1020.0f);
  EXPECT_EQ(second.pressureLines, 20);

  // Ranges that are no weather fall back to a small default, never to a division by zero.
  const MeteogramAxes broken = MeteogramAxes::of(NAN, 1.0e30f, 5.0f, 5.0f);
  EXPECT_GT(broken.temperatureLines, 0);
  EXPECT_GT(broken.pressureLines, 0);
}

TEST(MeteogramPainterTest, ArrowScaleAndCurves) {
  EXPECT_DOUBLE_EQ(MeteogramPainter::arrowScale(QImage(40, 40, QImage::Format_ARGB32), 20), 0.5);
  EXPECT_DOUBLE_EQ(MeteogramPainter::arrowScale(QImage(16, 16, QImage::Format_ARGB32), 20), 1.0);
  EXPECT_TRUE(MeteogramPainter::curve({{10, 10}, {30, 20}}).isEmpty());
  const QPainterPath path = MeteogramPainter::curve({{10, 10}, {30, 20}, {50, 10}, {70, 40}});
  ASSERT_FALSE(path.isEmpty());
  // The curve starts at the first point and passes through the inner points.
  EXPECT_EQ(path.elementAt(0).x, 10.0);
  EXPECT_EQ(path.elementAt(0).y, 10.0);
  bool throughSecond = false;
  for (int i = 0; i < path.elementCount(); ++i)
    throughSecond = throughSecond || (path.elementAt(i).x == 30.0 && path.elementAt(i).y == 20.0);
  EXPECT_TRUE(throughSecond);
  // It never runs left of its first point.
  EXPECT_GE(path.boundingRect().left(), 10.0);
}

// A drawing of ten steps with known values, checked pixel by pixel.
class MeteogramDrawingTest : public ::testing::Test {
 protected:
  static constexpr int kStep = 20;
  static constexpr int kHeight = 500;

  static MeteogramPainter::Images arrows() {
    // Plain 40-pixel squares with a white mark in their upper half.
    QImage arrow(40, 40, QImage::Format_ARGB32);
    arrow.fill(Qt::transparent);
    QPainter p(&arrow);
    p.fillRect(18, 0, 4, 20, Qt::white);
    p.end();
    QImage zero(16, 16, QImage::Format_ARGB32);
    zero.fill(Qt::white);
    return {zero, arrow, zero, arrow};
  }
  static QColor valueColor(int entity, double value) {
    return entity == MeteoEntityId::Wind ? QColor(0, 200 + static_cast<int>(value) % 50, 0) : QColor(200, 0, 200);
  }

  MeteogramData data() const {
    std::vector<MeteogramSample> samples;
    const float temperatures[] = {285.3f, 287, 289, 291, 293, 296.1f, 294, 292, 290, 288};
    const float pressures[] = {1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1012};
    for (int i = 0; i < 10; ++i) {
      MeteogramSample s;
      s.time = hoursFrom(i * 3);
      s.temperature = temperatures[i];
      s.pressure = pressures[i];
      s.windSpeed = i == 2 ? 0.0f : 5.0f + i;
      s.windDirection = 45.0f * i;
      s.precipitation = i == 4 ? 4.0f : (i == 5 ? 0.005f : (i == 6 ? 2.0f : 0.0f));
      s.waveHeight = i == 3 ? 0.0f : 1.5f;
      s.waveDirection = 90.0f;
      s.wavePeriod = 7.0f;
      samples.push_back(s);
    }
    return MeteogramData::fromSamples(samples, kAllEntities);
  }

  QImage draw(const MeteogramData& d, int width) const {
    QImage image(width, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    MeteogramPainter::Geometry g;
    g.height = kHeight;
    g.width = width;
    g.stepWidth = kStep;
    g.totalWidth = kStep * d.count();
    MeteogramPainter(arrows(), sameUnit).paint(painter, d, g, valueColor);
    painter.end();
    return image;
  }
};

TEST_F(MeteogramDrawingTest, ColumnsGridBarsAndCells) {
  const QImage image = draw(data(), 10 * kStep);
  image.save(QDir(QStringLiteral(METEOGRAM_TEST_OUTPUT)).filePath(QStringLiteral("meteogram-drawing.png")));
  const auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
  // Alternating column backgrounds, where nothing else is drawn (between grid lines, above the bars).
  EXPECT_EQ(at(kStep * 0 + 3, 113), QColor(19, 44, 64));
  EXPECT_EQ(at(kStep * 1 + 3, 113), QColor(10, 34, 56));
  // The black grid: 16 lines from y = 108 to 392, seen left of the curves' first points.
  for (int y : MeteogramPainter::gridLines(MeteogramAxes::of(285.3f, 296.1f, 1005.0f, 1020.0f), kHeight))
    EXPECT_EQ(at(3, y), QColor(Qt::black)) << y;
  // The light-grey row separator at 4h/5.
  EXPECT_EQ(at(kStep * 8 + 2, 400), QColor(Qt::lightGray));
  // The tallest precipitation bar is one row high: from 300 to 400, one pixel short of the column's width.
  const QColor blue(20, 138, 199);
  EXPECT_EQ(at(kStep * 4 + 10, 302), blue);
  EXPECT_EQ(at(kStep * 4 + 10, 398), blue);
  EXPECT_NE(at(kStep * 4 + 10, 297), blue);
  EXPECT_NE(at(kStep * 4 + kStep - 1, 350), blue);
  // Half the maximum, half a row.
  EXPECT_EQ(at(kStep * 6 + 3, 352), blue);
  EXPECT_NE(at(kStep * 6 + 3, 347), blue);
  // 0.005 draws no bar and no label.
  for (int y = 120; y < 399; y += 3) EXPECT_NE(at(kStep * 5 + 3, y), blue) << y;
  // The label of a bar stands above it: white pixels between its top and the grid's top.
  int white = 0;
  for (int y = 110; y < 293; ++y)
    for (int x = kStep * 4; x < kStep * 5; ++x) white += at(x, y).lightness() > 200 ? 1 : 0;
  EXPECT_GT(white, 20);
  // The wind cell (lower half of the top row) takes the value colour at its bottom.
  const QColor wind = at(kStep * 7, 99);
  EXPECT_LT(wind.red(), 5);
  EXPECT_GT(wind.green(), 180);
  // The wave cell (middle third of the bottom row) takes its colour at its bottom.
  const QColor wave = at(kStep * 7, 4 * kHeight / 5 + 2 * kHeight / 15 - 1);
  EXPECT_GT(wave.red(), 150);
  EXPECT_GT(wave.blue(), 150);
  // The temperature (orange) and pressure (red) curves are drawn.
  int orange = 0;
  int red = 0;
  for (int y = 108; y <= 392; ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = at(x, y);
      orange += (c.red() > 200 && c.green() > 110 && c.green() < 170 && c.blue() < 60) ? 1 : 0;
      red += (c.red() > 200 && c.green() < 100 && c.blue() < 100) ? 1 : 0;
    }
  EXPECT_GT(orange, 150);
  EXPECT_GT(red, 150);
  // The warmest step (296.1 K on the 285 ... 300 axis) lies at 4h/5 - 284/15 x 11.1 - 8 = 181.8.
  bool warmHigh = false;
  for (int y = 178; y < 186; ++y) {
    const QColor c = at(kStep * 5 + kStep / 2, y);
    warmHigh = warmHigh || (c.red() > 200 && c.green() > 110 && c.green() < 170 && c.blue() < 60);
  }
  EXPECT_TRUE(warmHigh);
}

TEST_F(MeteogramDrawingTest, MatchesTheReferencePicture) {
  // Text may be rasterised a little differently by another font version.
  EXPECT_TRUE(RenderChecker().Check("meteogram-drawing", PictureOf(draw(data(), 10 * kStep)), {0, 0.01}));
}

TEST_F(MeteogramDrawingTest, ArrowsAndZeroMarks) {
  const QImage image = draw(data(), 10 * kStep);
  const auto whiteIn = [&](int left, int top, int width, int height) {
    int count = 0;
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) count += QColor(image.pixel(x, y)).lightness() > 240 ? 1 : 0;
    return count;
  };
  // Step 2 has no wind: the zero mark, 16 pixels centred in the column from y = 12.
  EXPECT_EQ(whiteIn(kStep * 2 + 2, 12, 16, 16), 256);
  // Step 0 (direction 0): the arrow scaled to one half at the column's left edge, its mark upright.
  EXPECT_GT(whiteIn(kStep * 0 + 9, 12, 2, 10), 10);
  EXPECT_EQ(whiteIn(kStep * 0 + 9, 23, 2, 8), 0);
  // Step 3 has no waves: the zero mark at y = 4h/5 + h/60.
  EXPECT_EQ(whiteIn(kStep * 3 + 2, 408, 16, 16), 256);
}

TEST_F(MeteogramDrawingTest, NoSamplesSayThereIsNoData) {
  const QImage image = draw(MeteogramData(), 300);
  int white = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) white += QColor(image.pixel(x, y)).lightness() > 200 ? 1 : 0;
  EXPECT_GT(white, 50);
  // Only the notice in the middle: no columns, grid or bars.
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(5, 400)), QColor(Qt::black));
}

}  // namespace
}  // namespace skelvane
