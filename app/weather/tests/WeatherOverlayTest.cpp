// The painted overlays beside the weather map, each drawn into a QImage:
// the legend of a scale, the time marker, the forecast box and the
// meteogram's axes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include "base/ServiceRegistry.h"
#include "weather/ActiveTimeMarker.h"
#include "weather/ForecastBoundaries.h"
#include "weather/KeyScale.h"
#include "weather/Legend.h"
#include "weather/ScreenShot.h"

namespace skelvane {
namespace {

constexpr int kWind = 1;
constexpr int kPressure = 3;
constexpr int kPressureType = 2;
constexpr int kHectopascal = 17;
constexpr int kInchesOfMercury = 22;

// A builder whose scale for every entity is the one the test gives it.
class StubBuilder : public IColorScaleBuilder {
 public:
  // The id is ignored, and a new scale is built per call, so a later setStops() shows up only once
  // the legend asks again.
  ColorScaleHandle colorScaleForEntity(int) override { return copy(); }
  ColorScaleHandle colorScaleForMeteoId(const qint64&) override { return copy(); }
  // Stops value0, value0 + step, ... in colours (10 i, 200, 255 - 10 i).
  void setStops(int count, double value0, double step, int red0 = 0) {
    stops.clear();
    // setStops(11, 1000.0, 5.0) makes stop 2 the pair 1010 and (20, 200, 235). Keep i at 25 or
    // below: past that the blue part turns negative and qRgb() keeps just its low eight bits.
    for (int i = 0; i < count; ++i) stops.push_back({value0 + step * i, qRgb(red0 + 10 * i, 200, 255 - 10 * i)});
  }
  bool empty = false;
  std::vector<std::pair<double, QRgb>> stops;

 private:
  ColorScaleHandle copy() const {
    // Null stands for an entity without a scale, which is different from a scale with no entries.
    if (empty) return nullptr;
    ColorScaleHandle scale = zarvoCreateColorScale();
    for (const auto& [value, color] : stops)
      zarvoAddScaleEntry(scale, value, uint8_t(qRed(color)), uint8_t(qGreen(color)), uint8_t(qBlue(color)), 255);
    // The stub keeps no handle to the new scale and does not delete it; that is left to the
    // caller.
    return scale;
  }
};

// Calls paint() directly on an image, so the item needs no window or scene graph. The size is set
// first because an item paints to its own size, and it stays set on the item after the call.
QImage paintedImage(QQuickPaintedItem& item, int width, int height) {
  item.setSize(QSizeF(width, height));
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  item.paint(&painter);
  painter.end();
  // pixel() returns the stored channels of a premultiplied image, so half-transparent white would
  // read as about 128 per channel. After the conversion it reads as 255 and can be compared with
  // plain qRgb() values.
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Pixels of the rectangle that are not transparent.
int inkIn(const QImage& image, const QRect& area) {
  int ink = 0;
  // Clipping keeps pixel() inside the image. An area wholly outside counts as 0, so a check for no
  // ink also passes when its rectangle misses the image.
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y)
    for (int x = clipped.left(); x <= clipped.right(); ++x) ink += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  return ink;
}

// The text as the legend writes it: its font, black, at a baseline.
QImage textAt(const QSize& size, const QPoint& baseline, const QString& text) {
  // Same formats and conversion as in paintedImage(), so that the smoothed edges of the glyphs can
  // match pixel for pixel.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QFont font = painter.font();
  font.setPixelSize(Legend::kFontPixelSize);
  painter.setFont(font);
  painter.drawText(baseline, text);
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Exact comparison of the columns from x0 to the right edge and the rows from top up to, but not
// including, bottom. Both images must have the same size, as the limits come from the first; an
// empty range counts as equal.
bool sameRows(const QImage& a, const QImage& b, int x0, int top, int bottom) {
  for (int y = std::max(0, top); y < std::min(bottom, a.height()); ++y)
    for (int x = x0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// The settings come from the process-wide registry, so a value changed in one test would still be
// there in the next. SetUp therefore puts the entity, the pressure unit and the legend switch back
// to known values before each test.
class LegendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = ServiceRegistry::instance().appSettings();
    ASSERT_TRUE(settings);
    settings->setMeteoEntity(0);
    settings->setUnitValue(kPressureType, kHectopascal);
    settings->setLegendShown(true);
    // Delivers what the changes above may have queued while no legend exists yet, so that it does
    // not reach the legend or the signal counts of the test.
    QCoreApplication::processEvents();
    builder = std::make_shared<StubBuilder>();
  }
  std::shared_ptr<IAppSettings> settings;
  std::shared_ptr<StubBuilder> builder;
};

// Every second stop gets a swatch: 11 stops give stops 0, 2, ... 10, which is 6 rows. With the
// unit row that makes 7 rows of 16 pixels, the expected height of 112.
TEST_F(LegendTest, ElevenStopsGiveSixSwatchesOverTheUnitRow) {
  // Pressure stops of 1000, 1005, ... 1050 hPa.
  builder->setStops(11, 1000.0, 5.0);
  Legend legend(builder, settings);
  // The spies are attached before the entity is set, so the counts of 1 below mean that one entity
  // change announces each property once.
  QSignalSpy width(&legend, &Legend::contentWidthChanged);
  QSignalSpy height(&legend, &Legend::contentHeightChanged);
  QSignalSpy content(&legend, &Legend::hasContentChanged);
  EXPECT_FALSE(legend.hasContent());
  const QImage before = paintedImage(legend, 49, 112);
  EXPECT_EQ(inkIn(before, before.rect()), 0) << "nothing before the first entity";

  legend.onMeteoEntityChanged(kPressure);
  EXPECT_EQ(legend.contentWidth(), 49);
  EXPECT_EQ(legend.contentHeight(), 112);
  EXPECT_TRUE(legend.hasContent());
  EXPECT_EQ(width.size(), 1);
  EXPECT_EQ(height.size(), 1);
  EXPECT_EQ(content.size(), 1);

  const QImage image = paintedImage(legend, 49, 112);
  // Stops 0, 2, ... 10 upward from the bottom, one row each above the unit row.
  for (int row = 0; row < 6; ++row) {
    // y is the first pixel row below the swatch row. For row 0 it is 96: the swatch covers 80 to
    // 94, 95 is the gap and also the baseline of the value. For row 5 it is 16, so the top swatch
    // starts at 0.
    const int y = 112 - (row + 1) * 16;
    // Row 3 takes stop 6: 1030 hPa in the colour (60, 200, 195), with "1030" written beside it.
    const QRgb stop = builder->stops[size_t(2 * row)].second;
    EXPECT_EQ(image.pixel(1, y - 16), stop | 0xff000000u) << row;
    EXPECT_EQ(image.pixel(9, y - 2), stop | 0xff000000u) << row;
    EXPECT_EQ(qAlpha(image.pixel(10, y - 9)), 0) << "swatches are 9 wide";
    EXPECT_EQ(qAlpha(image.pixel(5, y - 1)), 0) << "and 15 high";
    const QString value = QString::number(1000 + 10 * row);
    // The comparison starts at column 12, right of the swatch and left of the text at 14, because
    // textAt() draws no swatches.
    EXPECT_TRUE(sameRows(image, textAt(image.size(), QPoint(14, y - 1), value), 12, y - 16, y)) << value.toStdString();
  }
  EXPECT_TRUE(sameRows(image, textAt(image.size(), QPoint(14, 109), QStringLiteral("[hPa]")), 12, 96, 112));
}

TEST_F(LegendTest, UnitChangesRedrawOnlyForTheirOwnUnitType) {
  // Four stops give two swatch rows, for 1000 and 1020, so the legend is 3 * 16 = 48 pixels high.
  builder->setStops(4, 1000.0, 10.0);
  Legend legend(builder, settings);
  legend.onMeteoEntityChanged(kPressure);
  ASSERT_EQ(legend.displayUnit(), kHectopascal);
  // A pressure unit through the user's settings, as the settings page changes it.
  settings->setUnitValue(kPressureType, kInchesOfMercury);
  QCoreApplication::processEvents();
  EXPECT_EQ(legend.displayUnit(), kInchesOfMercury);
  const QImage image = paintedImage(legend, 49, 48);
  EXPECT_TRUE(sameRows(image, textAt(image.size(), QPoint(14, 45), QStringLiteral("[inHg]")), 12, 32, 48));
  // The lowest stop, 1000 hPa, is 29.53 inches of mercury. The stops keep their hectopascals; the
  // conversion concerns the written value.
  EXPECT_TRUE(sameRows(image, textAt(image.size(), QPoint(14, 31), QStringLiteral("29.53")), 12, 16, 32));

  legend.onMeteoEntityChanged(kWind);
  const int windUnit = legend.displayUnit();
  // Calls the slot directly, with a unit type that is not the wind's. The settings still hold
  // inches of mercury here, so line up the two if this call is ever replaced by a settings change.
  legend.onMeteoUnitChanged(kPressureType, kHectopascal);
  EXPECT_EQ(legend.displayUnit(), windUnit) << "a pressure unit leaves the wind legend alone";
  // Puts the shared setting back for whatever runs later in the same process.
  settings->setUnitValue(kPressureType, kHectopascal);
  QCoreApplication::processEvents();
}

TEST_F(LegendTest, AMissingScaleDrawsNothingAndTheSchemeChangeRebuilds) {
  builder->empty = true;
  Legend legend(builder, settings);
  legend.onMeteoEntityChanged(kPressure);
  EXPECT_EQ(legend.contentHeight(), 16) << "the unit row alone";
  // The height still counts a unit row, yet without a scale not even the unit's label is painted.
  EXPECT_EQ(inkIn(paintedImage(legend, 49, 16), QRect(0, 0, 49, 16)), 0);

  builder->empty = false;
  // A first red of 100 gives stop 0 the colour (100, 200, 255), which the default stops do not
  // have at that place.
  builder->setStops(2, 1000.0, 10.0, 100);
  legend.onColorScaleChanged(QStringLiteral("other"));
  EXPECT_EQ(legend.contentHeight(), 16) << "the content size stays until the entity changes";
  // Painted at 32 although contentHeight() still says 16: one swatch row needs 16 pixels above the
  // unit row, which puts the swatch's top at y = 0.
  const QImage image = paintedImage(legend, 49, 32);
  EXPECT_EQ(image.pixel(1, 0), qRgb(100, 200, 255));

  // Entity 0 hides the legend; the visibility follows the setting.
  QSignalSpy content(&legend, &Legend::hasContentChanged);
  legend.onMeteoEntityChanged(0);
  EXPECT_FALSE(legend.hasContent());
  EXPECT_EQ(content.size(), 1);
  QSignalSpy shown(&legend, &Legend::switchedOnChanged);
  settings->setLegendShown(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(legend.switchedOn());
  EXPECT_EQ(shown.size(), 1);
  settings->setLegendShown(true);
  QCoreApplication::processEvents();
}

// One marker is painted at two sizes, and its shape follows the size it has when painted: an arrow
// at 40 x 10, a bar at 100 x 10.
TEST(ActiveTimeMarkerTest, AnArrowOrABar) {
  ActiveTimeMarker marker;
  const QImage arrow = paintedImage(marker, 40, 10);
  EXPECT_EQ(arrow.pixel(20, 2), qRgb(255, 255, 255)) << "the tip";
  EXPECT_EQ(arrow.pixel(20, 8), qRgb(255, 255, 255)) << "the stem";
  EXPECT_EQ(arrow.pixel(4, 7), qRgb(255, 255, 255)) << "the wings";
  EXPECT_EQ(qAlpha(arrow.pixel(2, 2)), 0);
  EXPECT_EQ(qAlpha(arrow.pixel(37, 2)), 0);
  EXPECT_EQ(qAlpha(arrow.pixel(1, 9)), 0) << "the stem narrows below the wings";

  const QImage bar = paintedImage(marker, 100, 10);
  EXPECT_EQ(inkIn(bar, QRect(0, 0, 100, 5)), 0);
  // 100 x 5 pixels, so the lower half is filled without a hole; together with the empty upper half
  // this fixes the bar's edge at row 5.
  EXPECT_EQ(inkIn(bar, QRect(0, 5, 100, 5)), 500);
  EXPECT_EQ(bar.pixel(50, 7), qRgb(255, 255, 255));
}

// The expected places are fractions of the 240 x 160 item: the box's sides lie at a quarter and
// three quarters, x = 60 and 180, y = 40 and 120. The verticals run beyond the box from 16 to 144,
// a tenth of the height from either end.
TEST(ForecastBoundariesTest, DashedBoxLettersAndEdgeCaptions) {
  ForecastBoundaries box;
  QSignalSpy north(&box, &ForecastBoundaries::northChanged);
  box.setColor(QColor(255, 0, 0));
  box.setTextSize(10);
  box.setNorth(QStringLiteral("60.0N"));
  box.setSourth(QStringLiteral("10.0S"));
  box.setWest(QStringLiteral("40.0W"));
  box.setEast(QStringLiteral("20.0E"));
  EXPECT_EQ(north.size(), 1);
  EXPECT_EQ(box.sourth(), QStringLiteral("10.0S"));
  const QImage image = paintedImage(box, 240, 160);

  // Dashed lines of the box's colour: ink and gaps along each line.
  const auto redAlong = [&](QPoint from, QPoint step, int count) {
    int red = 0;
    for (int i = 0; i < count; ++i) {
      const QRgb pixel = image.pixel(from + step * i);
      red += qAlpha(pixel) > 0 && qRed(pixel) > 200 && qGreen(pixel) < 60 ? 1 : 0;
    }
    return red;
  };
  for (const int x : {60, 180}) {
    const int red = redAlong(QPoint(x, 16), QPoint(0, 1), 128);
    // The two limits together prove the dashes: a solid line would give all 128 pixels and fail
    // the upper one, a missing line would fail the lower one. The horizontals work the same way
    // with 168 samples.
    EXPECT_GT(red, 40) << x;
    EXPECT_LT(red, 120) << x;
  }
  for (const int y : {40, 120}) {
    const int red = redAlong(QPoint(36, y), QPoint(1, 0), 168);
    EXPECT_GT(red, 50) << y;
    EXPECT_LT(red, 160) << y;
  }
  EXPECT_EQ(inkIn(image, QRect(60, 0, 1, 15)), 0) << "the verticals start at a tenth of the height";

  // Letters in white inside the box, captions outside its sides.
  const auto white = [&](const QRect& area) {
    // The green channel tells white text from the red lines, whose green is 0. Unlike inkIn() this
    // does not clip, so the areas must lie inside the image.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        count += qAlpha(image.pixel(x, y)) > 100 && qGreen(image.pixel(x, y)) > 100 ? 1 : 0;
    return count;
  };
  EXPECT_GT(white(QRect(64, 70, 14, 20)), 5) << "W";
  EXPECT_GT(white(QRect(162, 70, 14, 20)), 5) << "E";
  EXPECT_GT(white(QRect(110, 43, 20, 14)), 5) << "N";
  EXPECT_GT(white(QRect(110, 103, 20, 14)), 5) << "S";
  EXPECT_GT(white(QRect(0, 70, 52, 20)), 20) << "west caption";
  // Columns 53 to 57 lie between the caption, which ends 8 pixels before x = 60, and the line
  // itself.
  EXPECT_EQ(white(QRect(53, 60, 5, 40)), 0) << "right-aligned 8 px left of the box";
  EXPECT_GT(white(QRect(188, 70, 52, 20)), 20) << "east caption";
  EXPECT_GT(white(QRect(90, 0, 60, 28)), 20) << "north caption";
  EXPECT_GT(white(QRect(90, 126, 60, 34)), 20) << "south caption";
}

// The orange of the temperature axis or the red of the pressure axis.
bool axisColour(QRgb pixel, bool pressure) {
  if (qAlpha(pixel) < 128) return false;
  return pressure ? qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120
                  : qRed(pixel) > 200 && qGreen(pixel) > 100 && qGreen(pixel) < 180 && qBlue(pixel) < 60;
}

// Rows of the axis where a tick at least `length` long starts at the edge.
std::vector<int> tickRows(const QImage& image, int length, bool rightSide, bool pressure) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    bool whole = true;
    // Walks inward from the chosen edge and stops at the first pixel of another colour. A length
    // of 3 finds short and long ticks, a length of 10 just the long ones; it must not exceed the
    // image's width.
    for (int i = 0; i < length && whole; ++i)
      whole = axisColour(image.pixel(rightSide ? image.width() - 1 - i : i, y), pressure);
    if (whole) rows.push_back(y);
  }
  return rows;
}

// Row groups (a 2-pixel line covers two rows) as their first rows.
std::vector<int> groups(const std::vector<int>& rows) {
  // Rows 67, 68, 76, 77 become 67 and 76. The rows must ascend, as tickRows() returns them, and
  // ticks in neighbouring rows would merge into one.
  std::vector<int> first;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i] != rows[i - 1] + 1) first.push_back(rows[i]);
  return first;
}

constexpr int kAxisWidth = 60;
constexpr int kAxisHeight = 300;
// Axis top and height for a 300-pixel item.
constexpr int kTop = 300 / 5 + 8;
// For 300 pixels the axis starts at row 68 and spans 164 rows, so its lower end is at 232.
constexpr int kSpan = 3 * 300 / 5 - 16;

TEST(KeyScaleTest, TemperaturesTwelveToTwentyEightGiveTenToThirtyInTwentySteps) {
  keyScale scale;
  EXPECT_EQ(inkIn(paintedImage(scale, kAxisWidth, kAxisHeight), QRect(0, 0, kAxisWidth, kAxisHeight)), 0)
      << "nothing before the first values";
  scale.setTinyDevice(true);
  // The fifth argument picks the axis, 0 for temperature and 1 for pressure. The range 12.3 to
  // 27.9 is widened to 10 to 30, one tick per degree: 20 steps, 21 ticks.
  scale.setMinMaxValues(27.9f, 12.3f, 1017.0f, 1003.0f, 0, true, true);
  const QImage image = paintedImage(scale, kAxisWidth, kAxisHeight);
  const std::vector<int> all = groups(tickRows(image, 3, false, false));
  ASSERT_EQ(all.size(), 21u);
  // The rows run from the top down while i counts degrees up from 10, hence the index 20 - i. For
  // i = 10, 20 degrees, the row is 68 + 10 * 164 / 20 = 150; the tolerance of 1 absorbs rounding.
  for (int i = 0; i <= 20; ++i) EXPECT_NEAR(all[size_t(20 - i)], kTop + (20 - i) * kSpan / 20, 1) << i;
  const std::vector<int> major = groups(tickRows(image, 10, false, false));
  // Every fifth tick is long: 10, 15, 20, 25 and 30 degrees.
  ASSERT_EQ(major.size(), 5u);
  EXPECT_NEAR(major.front(), kTop, 1) << "30 at the top";
  EXPECT_NEAR(major.back(), kTop + kSpan, 1) << "10 at the bottom";
  // Labels only beside the fifth ticks: "30" beside the top, none beside 29.
  const int minorRow = kTop + kSpan / 20;
  EXPECT_GT(inkIn(image, QRect(12, kTop - 5, 30, 10)), 10);
  EXPECT_EQ(inkIn(image, QRect(12, minorRow - 2, 30, 4)), 0);
  // Thin lines on a tiny device, two pixels otherwise.
  EXPECT_EQ(tickRows(image, 10, false, false).size(), 5u);
  scale.setTinyDevice(false);
  // Rows are counted ungrouped here, so five long ticks of two pixels each give 10.
  EXPECT_EQ(tickRows(paintedImage(scale, kAxisWidth, kAxisHeight), 10, false, false).size(), 10u);
}

TEST(KeyScaleTest, ThePressureAxisSpansAtLeastTheTemperatureUnits) {
  struct Case {
    float maxT, minT, maxP, minP;
    int steps;
  };
  // 10..30 C with 1005..1015 hPa: twice the pressure range, 1000..1020.
  // 10..30 C with 1000..1040 hPa: the pressure range as it is.
  for (const Case& c : {Case{30.0f, 10.0f, 1012.0f, 1008.0f, 20}, Case{30.0f, 10.0f, 1040.0f, 1000.0f, 40}}) {
    keyScale scale;
    scale.setTinyDevice(true);
    scale.setMinMaxValues(c.maxT, c.minT, c.maxP, c.minP, 1, true, true);
    const QImage image = paintedImage(scale, kAxisWidth, kAxisHeight);
    // There is one tick more than steps, 21 and 41. Even 40 steps leave about 4 rows between
    // ticks, enough for groups() to keep one-pixel lines apart.
    EXPECT_EQ(groups(tickRows(image, 3, true, true)).size(), size_t(c.steps + 1)) << c.steps;
    EXPECT_EQ(inkIn(image, QRect(0, 0, 3, kAxisHeight)), 0) << "ticks on the right";
    EXPECT_EQ(tickRows(image, 3, false, false).size(), 0u) << "no temperature axis";
  }
  // A pressure axis without pressure draws nothing.
  keyScale absent;
  // The last argument says whether there is pressure; with false the pressure axis stays empty
  // although valid numbers are passed.
  absent.setMinMaxValues(30.0f, 10.0f, 1012.0f, 1008.0f, 1, true, false);
  EXPECT_EQ(inkIn(paintedImage(absent, kAxisWidth, kAxisHeight), QRect(0, 0, kAxisWidth, kAxisHeight)), 0);
}

// A range whose ends coincide has no steps to divide by: a flat axis, one
// labelled tick in the middle.
TEST(KeyScaleTest, EqualEndsDrawAFlatAxis) {
  keyScale temperature;
  temperature.setTinyDevice(true);
  temperature.setMinMaxValues(20.0f, 20.0f, 1010.0f, 1010.0f, 0, true, true);
  const QImage t = paintedImage(temperature, kAxisWidth, kAxisHeight);
  const std::vector<int> rows = tickRows(t, 10, false, false);
  ASSERT_EQ(rows.size(), 1u);
  // The middle of the axis is 68 + 164 / 2 = 150.
  EXPECT_NEAR(rows[0], kTop + kSpan / 2, 1);
  EXPECT_GT(inkIn(t, QRect(12, rows[0] - 7, 30, 14)), 10) << "labelled";

  keyScale pressure;
  pressure.setTinyDevice(true);
  pressure.setMinMaxValues(20.0f, 20.0f, 1010.0f, 1010.0f, 1, true, true);
  EXPECT_EQ(tickRows(paintedImage(pressure, kAxisWidth, kAxisHeight), 10, true, true).size(), 1u);

  // One pressure value beside a temperature range: the temperature's units, centred.
  keyScale centred;
  centred.setTinyDevice(true);
  // The pressure range is 0 but the temperature spans 20 units, so the axis gets 20 steps and 21
  // ticks instead of the single flat one.
  centred.setMinMaxValues(30.0f, 10.0f, 1010.0f, 1010.0f, 1, true, true);
  EXPECT_EQ(groups(tickRows(paintedImage(centred, kAxisWidth, kAxisHeight), 3, true, true)).size(), 21u);
}

TEST(ScreenShotTest, AlwaysReadyAndDrawsNothing) {
  ScreenShot shot;
  QSignalSpy ready(&shot, &ScreenShot::readyChanged);
  EXPECT_TRUE(shot.ready());
  shot.check();
  shot.onPreviewImageUpdated();
  // ready() is true before and after, yet the two calls above announce it twice in sum: the signal
  // does not depend on a change of value.
  EXPECT_EQ(ready.size(), 2);
  EXPECT_TRUE(shot.ready());
  EXPECT_EQ(inkIn(paintedImage(shot, 20, 20), QRect(0, 0, 20, 20)), 0);
}

}  // namespace
}  // namespace skelvane
