// Painters drawing real files into a framebuffer of a real OpenGL context,
// and the weather map in a real window: frames, values under a point, the
// slide show, and windows closed while a frame is being drawn.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQuickWindow>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>

#include "EccodesFields.h"
#include "ShellTestEnvironment.h"
#include "WeatherMapWindow.h"
#include "base/ServiceRegistry.h"
#include "weather/DepthData.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/Painters.h"
#include "weather/WeatherCenter.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherMap.h"
#include "weather/WindMeteoIds.h"
#include "zarvoParse.h"
#include "zarvoRender.h"

namespace skelvane {
namespace {

const QString kSample = QStringLiteral(WEATHER_SAMPLE_GFS);
constexpr uint64_t kTenMetreU = 0x20267000aULL;
constexpr uint64_t kTenMetreV = 0x20367000aULL;
constexpr unsigned kMetresPerSecond = 2;
constexpr unsigned kCelsius = 33;

// An OpenGL context of its own, current on an offscreen surface, with one
// framebuffer object to paint into.
class GlTarget {
 public:
  GlTarget(int width, int height) {
    context_.create();
    surface_.setFormat(context_.format());
    surface_.create();
    ready_ = context_.makeCurrent(&surface_) && zarvoInitDisplayMode(false) == 1;
    if (ready_) fbo_ = std::make_unique<QOpenGLFramebufferObject>(width, height);
  }
  ~GlTarget() {
    fbo_.reset();
    context_.doneCurrent();
  }
  bool ready() const { return ready_; }
  void clear() {
    fbo_->bind();
    context_.functions()->glViewport(0, 0, fbo_->width(), fbo_->height());
    context_.functions()->glClearColor(0, 0, 0, 0);
    context_.functions()->glClear(GL_COLOR_BUFFER_BIT);
  }
  bool paint(ITexturePainter& painter) {
    clear();
    const bool ok = painter.paint(fbo_->handle(), fbo_->texture());
    fbo_->bind();
    return ok;
  }
  // The engine writes its top row first, at the framebuffer's row 0 (the
  // weather node mirrors it back): the picture in the engine's pixel order.
  QImage picture() const { return fbo_->toImage(false).mirrored().convertToFormat(QImage::Format_ARGB32); }

 private:
  QOpenGLContext context_;
  QOffscreenSurface surface_;
  std::unique_ptr<QOpenGLFramebufferObject> fbo_;
  bool ready_ = false;
};

// One context for every painter test: the engine keeps its OpenGL programs
// from the first context it met on a thread.
GlTarget* gTarget = nullptr;
GlTarget& sharedTarget() { return *gTarget; }

std::shared_ptr<IWeatherFile> openSample() {
  auto file = std::make_shared<WeatherFile>();
  file->open(kSample.toStdString());
  return file;
}

QRgb rgbOf(int engineColor) {
  uint8_t bytes[4];
  std::memcpy(bytes, &engineColor, sizeof bytes);
  return qRgb(bytes[0], bytes[1], bytes[2]);
}

bool uniformAround(const QImage& image, int x, int y) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (image.pixel(x + dx, y + dy) != image.pixel(x, y)) return false;
  return true;
}

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const PainterView kView{kWidth, kHeight, 20.0, -30.0, 512};

// The share of colour-field places whose colour is the scale's colour of the
// file's value there (a neighbouring band allowed where interpolation differs).
template <typename ValueAt>
double colorFieldShare(const QImage& image, uint64_t scaleId, unsigned unit, ValueAt valueAt, int& compared) {
  StyleHandle style = zarvoCreateStyle();
  ColorScaleHandle scale = zarvoCreateDefaultColorScale(scaleId);
  zarvoAssignColorScale(style, scale);
  zarvoDeleteColorScale(scale);
  zarvoSetMeteoUnit(style, unit);
  GeoConverterHandle converter =
      zarvoCreateGeoConverter(kWidth, kHeight, kView.radius, kView.latitude, kView.longitude);
  int matching = 0;
  compared = 0;
  for (int y = 10; y < kHeight - 10; y += 13) {
    for (int x = 10; x < kWidth - 10; x += 13) {
      if (!uniformAround(image, x, y) || qAlpha(image.pixel(x, y)) == 0) continue;
      double latitude = 0, longitude = 0;
      zarvoScreen2Geo(converter, x, y, &latitude, &longitude);
      const double value = valueAt(latitude, longitude);
      ++compared;
      for (const double v : {value, value * 0.98, value * 1.02}) {
        if (rgbOf(zarvoGetValueColor(style, v)) == (image.pixel(x, y) & 0xffffff) + 0xff000000u) {
          ++matching;
          break;
        }
      }
    }
  }
  zarvoDeleteGeoConverter(converter);
  zarvoDeleteStyle(style);
  return compared > 0 ? double(matching) / compared : 0.0;
}

int countColor(const QImage& image, QRgb color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) | 0xff000000u) == color ? 1 : 0;
  return count;
}

TEST(Painters, WindIsTheColourOfTheTenMetreSpeedWithBarbs) {
  GlTarget& target = sharedTarget();
  ASSERT_TRUE(target.ready());
  auto file = openSample();
  ASSERT_NE(file->handle(), nullptr);
  auto painter = createMeteoPainter(1, nullptr, kView, false, 0);
  ASSERT_TRUE(painter);
  painter->setWeatherFile(file);
  ASSERT_TRUE(target.paint(*painter));
  const QImage image = target.picture();
  int compared = 0;
  const double share = colorFieldShare(image, kTenMetreU, kMetresPerSecond, [&](double lat, double lon) {
    return std::hypot(zarvoGetMeteoValueAt(file->handle(), float(lat), float(lon), kTenMetreU),
                      zarvoGetMeteoValueAt(file->handle(), float(lat), float(lon), kTenMetreV));
  }, compared);
  EXPECT_GT(compared, 500);
  EXPECT_GT(share, 0.95);
  // Barbs: thin dark strokes over the field.
  int dark = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) dark += qGray(image.pixel(x, y)) < 60 && qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  EXPECT_GT(dark, 1000);
}

TEST(Painters, TemperatureAndPressureColoursAndIsobarsOnlyWhenAsked) {
  GlTarget& target = sharedTarget();
  ASSERT_TRUE(target.ready());
  auto file = openSample();
  const uint64_t temperature = zarvoGetAirTemperatureMeteoId(file->handle());
  ASSERT_NE(temperature, UINT64_MAX);
  auto airPainter = createMeteoPainter(5, nullptr, kView, false, 0);
  airPainter->setWeatherFile(file);
  ASSERT_TRUE(target.paint(*airPainter));
  int compared = 0;
  const double share = colorFieldShare(target.picture(), temperature, kCelsius, [&](double lat, double lon) {
    return zarvoGetMeteoValueAt(file->handle(), float(lat), float(lon), temperature) - 273.15;
  }, compared);
  EXPECT_GT(compared, 500);
  EXPECT_GT(share, 0.95);

  const QRgb isobar = qRgb(12, 43, 74);
  auto plain = createMeteoPainter(3, nullptr, kView, false, 0);
  plain->setWeatherFile(file);
  ASSERT_TRUE(target.paint(*plain));
  const int withoutIsobars = countColor(target.picture(), isobar);
  auto withIsobars = createMeteoPainter(3, nullptr, kView, true, 0);
  withIsobars->setWeatherFile(file);
  ASSERT_TRUE(target.paint(*withIsobars));
  EXPECT_EQ(withoutIsobars, 0);
  EXPECT_GT(countColor(target.picture(), isobar), 300);
}

// A global forecast of many levels lists other fields of the same types
// first (heights of pressure surfaces, humidity aloft): the colours are those
// of the sea-level pressure and of the precipitation a sailor reads.
TEST(Painters, PressureAndPrecipitationColoursAreThoseOfTheSurfaceFields) {
  GlTarget& target = sharedTarget();
  ASSERT_TRUE(target.ready());
  auto file = openSample();
  struct Case {
    int entity;
    uint64_t field;
    double divisor;
    unsigned unit;
    int places;
  };
  constexpr unsigned kHectopascal = 17;
  constexpr unsigned kMillimetre = 49;
  for (const Case& c : {Case{3, 0x301650000ULL, 100.0, kHectopascal, 500}, Case{2, 0x108010000ULL, 1.0, kMillimetre, 40},
                        Case{4, 0x108010000ULL, 1.0, kMillimetre, 40}}) {
    auto painter = createMeteoPainter(c.entity, nullptr, kView, false, kHectopascal);
    painter->setWeatherFile(file);
    ASSERT_TRUE(target.paint(*painter));
    int compared = 0;
    const double share = colorFieldShare(target.picture(), c.field, c.unit, [&](double lat, double lon) {
      return zarvoGetMeteoValueAt(file->handle(), float(lat), float(lon), c.field) / c.divisor;
    }, compared);
    EXPECT_GT(compared, c.places) << c.entity;
    EXPECT_GT(share, 0.9) << c.entity;
  }
}

// NCEP codes total cloud cover for the entire atmosphere (level type 200):
// the field is drawn in the cloud colours of its percentages.
TEST(Painters, CloudOfAGlobalForecastIsDrawn) {
  GlTarget& target = sharedTarget();
  ASSERT_TRUE(target.ready());
  auto file = openSample();
  constexpr uint64_t kEntireAtmosphereCloud = 0x601c80000ULL;
  ASSERT_EQ(zarvoIsMeteoIdPresentInFile(file->handle(), kEntireAtmosphereCloud), 1);
  auto painter = createMeteoPainter(19, nullptr, kView, false, 0);
  painter->setWeatherFile(file);
  ASSERT_TRUE(target.paint(*painter));
  int compared = 0;
  constexpr unsigned kPlainNumber = 70;  // the percentages as they are
  const double share = colorFieldShare(target.picture(), kEntireAtmosphereCloud, kPlainNumber, [&](double lat, double lon) {
    return zarvoGetMeteoValueAt(file->handle(), float(lat), float(lon), kEntireAtmosphereCloud);
  }, compared);
  EXPECT_GT(compared, 300);
  EXPECT_GT(share, 0.9);
}

// A colour scheme whose every scale is blue up to a bound and red beyond it.
class BeyondTheBoundInRed : public IColorScaleBuilder {
 public:
  explicit BeyondTheBoundInRed(double bound) : bound_(bound) {}
  ColorScaleHandle colorScaleForEntity(int /*meteoEntity*/) override {
    ColorScaleHandle scale = zarvoCreateColorScale();
    zarvoAddScaleEntry(scale, 0.0, 0, 0, 255, 255);
    zarvoAddScaleEntry(scale, bound_, 0, 0, 255, 255);
    zarvoAddScaleEntry(scale, bound_ * 1.0001, 255, 0, 0, 255);
    return scale;
  }
  ColorScaleHandle colorScaleForMeteoId(const qint64& /*meteoId*/) override { return colorScaleForEntity(0); }

 private:
  double bound_;
};

// Ice cover, humidity and cloud cover of the sample overshoot their bounds
// between grid points (a share of 1, 100 per cent): the picture, like the
// readout, holds them at the bound.
TEST(Painters, BoundedQuantitiesAreDrawnWithinTheirBounds) {
  GlTarget& target = sharedTarget();
  ASSERT_TRUE(target.ready());
  auto file = openSample();
  struct Case {
    int entity;
    double bound;
  };
  for (const Case& c : {Case{16, 1.0}, Case{17, 100.0}, Case{19, 100.0}}) {
    auto painter = createMeteoPainter(c.entity, std::make_shared<BeyondTheBoundInRed>(c.bound),
                                      PainterView{kWidth, kHeight, 50.0, 0.0, 300}, false, 0);
    painter->setWeatherFile(file);
    ASSERT_TRUE(target.paint(*painter));
    const QImage image = target.picture();
    EXPECT_GT(countColor(image, qRgb(0, 0, 255)), 1000) << c.entity;
    EXPECT_EQ(countColor(image, qRgb(255, 0, 0)), 0) << c.entity;
  }
}

// Marine entities over the depth mask on grids whose longitudes start west of
// 0 (written 180 for -180, 340 for 20 W): the sea is drawn east of 0 as west
// of it, wherever the readout gives a value there (ice where there is some).
TEST(Painters, MarineEntitiesAreDrawnOverTheSeaEastAndWestOfZero) {
  GlTarget& target = sharedTarget();
  ASSERT_TRUE(target.ready());
  qputenv("SKELVANE_DATA_DIR", QByteArray(ZARVO_DATA_FOLDER));
  const auto depth = DepthDataFactory().create();
  qunsetenv("SKELVANE_DATA_DIR");
  if (!depth->handle()) GTEST_SKIP() << "build the zarvoDepthMask target first";
  struct Case {
    const char* file;
    PainterView view;
  };
  const Case cases[] = {
      // The Channel, the Bay of Biscay, the North Sea and the western Mediterranean.
      {"gfs_marine_20w_20e.grb2", {kWidth, kHeight, 48.0, 0.0, 1500}},
      {"gfs_marine_180w_180e.grb2", {kWidth, kHeight, 48.0, 0.0, 1500}},
      // The Sea of Okhotsk, and the Bering Sea across 180.
      {"gfs_marine_180w_180e.grb2", {kWidth, kHeight, 55.0, 150.0, 1200}},
      {"gfs_marine_180w_180e.grb2", {kWidth, kHeight, 60.0, 180.0, 1200}},
  };
  int eastChecked = 0;
  for (const Case& c : cases) {
    auto file = std::make_shared<WeatherFile>();
    file->open(std::string(WEATHER_CUT_FORECASTS) + "/" + c.file);
    ASSERT_TRUE(file->handle()) << c.file;
    GeoConverterHandle converter =
        zarvoCreateGeoConverter(c.view.width, c.view.height, c.view.radius, c.view.latitude, c.view.longitude);
    for (const int entity : {8, 11, 16}) {
      const std::string row = std::string(c.file) + " at " + std::to_string(c.view.longitude) + " entity " +
                              std::to_string(entity);
      auto painter = createMeteoPainter(entity, nullptr, c.view, false, 0);
      ASSERT_TRUE(painter && isMarineEntity(entity)) << row;
      painter->setWeatherFile(file);
      painter->setDepthData(depth);
      ASSERT_TRUE(target.paint(*painter));
      const QImage image = target.picture();
      int expected[2] = {0, 0};  // west, east of 0
      int blank[2] = {0, 0};
      for (int y = 5; y < c.view.height - 5; y += 7) {
        for (int x = 5; x < c.view.width - 5; x += 7) {
          double latitude = 0, longitude = 0;
          zarvoScreen2Geo(converter, x, y, &latitude, &longitude);
          longitude = std::remainder(longitude, 360.0);
          double value = 0;
          // Away from the coast (the mask's cells and the grid's differ there).
          bool open = true;
          for (const double d : {-0.3, 0.0, 0.3})
            for (const double e : {-0.3, 0.0, 0.3}) open = open && depth->depthAt(latitude + d, longitude + e) >= 1.0;
          if (!open || !file->valueAt(latitude, longitude, entity, &value)) continue;
          if (entity == 16 && value < 0.15) continue;  // no ice: nothing drawn
          const int side = longitude >= 0.0 ? 1 : 0;
          ++expected[side];
          blank[side] += qAlpha(image.pixel(x, y)) == 0 ? 1 : 0;
        }
      }
      for (int side : {0, 1}) {
        EXPECT_LE(blank[side], expected[side] / 50) << row << (side ? " east" : " west") << " of 0: " << blank[side]
                                                    << " of " << expected[side] << " sea places blank";
      }
      if (expected[1] > 100) ++eastChecked;
      if (qEnvironmentVariableIsSet("SKELVANE_PROOF_PICTURES"))
        image.save(QStringLiteral("%1/marine_%2_%3_%4.png")
                       .arg(qEnvironmentVariable("SKELVANE_PROOF_PICTURES"), QString::fromUtf8(c.file))
                       .arg(c.view.longitude)
                       .arg(entity));
    }
    zarvoDeleteGeoConverter(converter);
  }
  EXPECT_GE(eastChecked, 8);
}

// Calm areas of the sample (southern France and the western Mediterranean,
// Borneo) are drawn in the colour of a calm, not left clear like missing data.
TEST(Painters, WindHasNoHolesInCalmAreas) {
  GlTarget& target = sharedTarget();
  ASSERT_TRUE(target.ready());
  auto file = openSample();
  for (const PainterView& view : {PainterView{kWidth, kHeight, 43.0, 5.0, 4096}, PainterView{kWidth, kHeight, 1.0, 114.0, 4096}}) {
    auto painter = createMeteoPainter(1, nullptr, view, false, 0);
    painter->setWeatherFile(file);
    ASSERT_TRUE(target.paint(*painter));
    const QImage image = target.picture();
    int clear = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) clear += qAlpha(image.pixel(x, y)) == 0 ? 1 : 0;
    EXPECT_EQ(clear, 0) << view.latitude << "," << view.longitude;
  }
}

// A wave file without a direction field (wave height only): the heights are
// coloured and no direction arrows are drawn (they came from the heights).
TEST(Painters, WavesWithoutADirectionFieldHaveNoArrows) {
  GlTarget& target = sharedTarget();
  ASSERT_TRUE(target.ready());
  auto file = std::make_shared<WeatherFile>();
  file->open(WEATHER_FIXTURES "/wind_wave.grb2");
  ASSERT_NE(file->handle(), nullptr);
  auto painter = createMeteoPainter(7, nullptr, PainterView{kWidth, kHeight, 42.0, 10.0, 2048}, false, 0);
  painter->setWeatherFile(file);
  ASSERT_TRUE(target.paint(*painter));
  const QImage image = target.picture();
  // The colours of the wave scale, heights in metres.
  StyleHandle style = zarvoCreateStyle();
  ColorScaleHandle scale = zarvoCreateDefaultColorScale(0xa0003010000ULL);
  zarvoAssignColorScale(style, scale);
  zarvoDeleteColorScale(scale);
  zarvoSetMeteoUnit(style, 51);
  QSet<QRgb> scaleColours;
  for (double height = 0.0; height < 30.0; height += 0.05) scaleColours.insert(rgbOf(zarvoGetValueColor(style, height)));
  zarvoDeleteStyle(style);
  int coloured = 0, otherColours = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (qAlpha(image.pixel(x, y)) == 0) continue;
      ++coloured;
      otherColours += scaleColours.contains(image.pixel(x, y) | 0xff000000u) ? 0 : 1;
    }
  }
  EXPECT_GT(coloured, kWidth * kHeight / 4);
  EXPECT_EQ(otherColours, 0);
  double direction = 0.0;
  EXPECT_FALSE(file->directionAt(42.0, 10.0, 7, &direction));
}

// The legend's colours over a range of values, sampled finely once; a colour
// the engine makes clear is kept as clear.
class LegendTable {
 public:
  LegendTable(StyleHandle style, double lowest, double highest) : from_(lowest), step_((highest - lowest) / kSamples) {
    for (int i = 0; i <= kSamples; ++i) {
      const int color = zarvoGetValueColor(style, from_ + step_ * i);
      colours_.push_back((color >> 24) == 0 ? QRgb(0) : rgbOf(color));
    }
  }
  // The colours of the values within `spread` of `value`: one colour step
  // either side where the scale is banded, the nearby shades where it is graded.
  QSet<QRgb> around(double value, double spread) const {
    QSet<QRgb> colours;
    const int first = std::max(0, int(std::floor((value - spread - from_) / step_)));
    const int last = std::min(kSamples, int(std::ceil((value + spread - from_) / step_)));
    for (int i = first; i <= last; ++i) colours.insert(colours_[size_t(i)]);
    return colours;
  }

 private:
  static constexpr int kSamples = 4000;
  double from_;
  double step_;
  std::vector<QRgb> colours_;
};

// Whether the picture shows one of the colours within two pixels of (x, y):
// grid points carry the wind barbs, and a point lies up to half a pixel off.
bool showsNear(const QImage& image, int x, int y, const QSet<QRgb>& colours) {
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const QRgb pixel = image.pixel(x + dx, y + dy);
      if (colours.contains(qAlpha(pixel) == 0 ? QRgb(0) : (pixel | 0xff000000u))) return true;
    }
  }
  return false;
}

int drawnPixels(const QImage& image) {
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  return drawn;
}

// The legend's unit for an entity's field values (in the reader's units) and
// how a value turns into it.
struct LegendUnit {
  unsigned unit;
  double factor;
  double offset;
};
LegendUnit legendUnit(int entity) {
  switch (entity) {
    case 1: return {2, 1.0, 0.0};                  // m/s
    case 2: case 4: return {49, 1.0, 0.0};         // mm
    case 3: return {17, 0.01, 0.0};                // hPa
    case 5: case 8: case 18: return {33, 1.0, -273.15};  // degrees Celsius
    case 10: return {65, 1.0, 0.0};                // mm/h
    case 20: return {51, 1.0, 0.0};                // m
    default: return {70, 1.0, 0.0};                // the number as it is
  }
}

// The share of the entity's grid points in view whose colour is the legend's
// colour of ecCodes' value there; `compared` counts them.
double legendShare(const QImage& image, const PainterView& view, GribHandle file, int entity,
                   const test::EntityMeaning& meaning, const std::vector<const test::EccodesField*>& fields,
                   int& compared) {
  const test::EccodesField& first = *fields.front();
  double lowest = HUGE_VAL, highest = -HUGE_VAL, packing = 0;
  for (size_t point = 0; point < first.values.size(); ++point) {
    double value = 0, tolerance = 0;
    if (!test::fieldValue(meaning, fields, point, &value, &tolerance)) continue;
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
    packing = std::max(packing, tolerance);
  }
  StyleHandle style = zarvoCreateStyle();
  uint64_t scaleId = meteo_ids::fieldMeteoId(file, entity);
  if (entity == 1) {
    uint64_t v = 0;
    windMeteoIds(file, scaleId, v);  // the wind is coloured by the scale of its u component
  }
  ColorScaleHandle scale = zarvoCreateDefaultColorScale(scaleId);
  zarvoAssignColorScale(style, scale);
  zarvoDeleteColorScale(scale);
  const LegendUnit legend = legendUnit(entity);
  zarvoSetMeteoUnit(style, legend.unit);
  GeoConverterHandle converter = zarvoCreateGeoConverter(view.width, view.height, view.radius, view.latitude,
                                                         view.longitude);
  const double spread = (0.02 * (highest - lowest) + packing) * legend.factor;
  const LegendTable table(style, lowest * legend.factor + legend.offset - spread - 1e-9,
                          highest * legend.factor + legend.offset + spread + 1e-9);
  int matching = 0;
  compared = 0;
  for (size_t point = 0; point < first.values.size(); ++point) {
    double value = 0, tolerance = 0;
    int x = -1, y = -1;
    if (!test::fieldValue(meaning, fields, point, &value, &tolerance) ||
        !zarvoGeo2Screen(converter, first.latitudes[point], first.longitudes[point], &x, &y) || x < 2 || y < 2 ||
        x >= view.width - 2 || y >= view.height - 2)
      continue;
    ++compared;
    matching += showsNear(image, x, y, table.around(value * legend.factor + legend.offset, spread)) ? 1 : 0;
  }
  zarvoDeleteGeoConverter(converter);
  zarvoDeleteStyle(style);
  return compared > 0 ? double(matching) / compared : 0.0;
}

// The proof over real files: every entity the toolbar offers for a file is
// drawn and no other; at the file's grid points in view each offered colour
// field shows the legend's colour of the value ecCodes reads there. Global
// files are looked at across 0 degrees, regional ones at their middle.
TEST(Painters, EveryOfferedEntityIsDrawnInTheLegendColourOfEccodesValues) {
  GlTarget& target = sharedTarget();
  ASSERT_TRUE(target.ready());
  if (!QDir(QStringLiteral(WEATHER_EXAMPLES)).exists()) GTEST_SKIP() << "python-grib-doc is not installed";
  const MeteoEntityAssistant assistant;
  int coloursChecked = 0;
  for (const std::string& path : test::proofFiles()) {
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    auto file = std::make_shared<WeatherFile>();
    file->open(path);
    if (!file->handle()) continue;
    const auto fields = test::readWithEccodes(path);
    const std::vector<int> offered = assistant.meteoEntitiesInFile(file->handle());
    const GeoRegion region = file->region();
    double span = region.northEast.longitude - region.southWest.longitude;
    if (span < 0) span += 360.0;
    const double middle = span > 350.0 ? 0.0 : region.southWest.longitude + span / 2;
    const PainterView view{kWidth, kHeight, (region.northEast.latitude + region.southWest.latitude) / 2, middle, 512};
    // The whole file in view: a field of calm, dry or ice-free places only
    // is drawn somewhere all the same.
    const PainterView whole{kWidth, kHeight, view.latitude, view.longitude, span > 350.0 ? 90 : 200};
    for (int entity = 1; entity <= 20; ++entity) {
      const bool isOffered = std::find(offered.begin(), offered.end(), entity) != offered.end();
      const std::string row = name + " entity " + std::to_string(entity);
      // What is not offered draws nothing anywhere; what is, is drawn.
      auto painter = createMeteoPainter(entity, nullptr, isOffered ? view : whole, false, 0);
      if (!painter) continue;
      painter->setWeatherFile(file);
      ASSERT_TRUE(target.paint(*painter));
      const QImage image = target.picture();
      bool drawn = drawnPixels(image) > 0;
      if (!drawn && isOffered) {
        auto overview = createMeteoPainter(entity, nullptr, whole, false, 0);
        overview->setWeatherFile(file);
        ASSERT_TRUE(target.paint(*overview));
        drawn = drawnPixels(target.picture()) > 0;
      }
      EXPECT_EQ(drawn, isOffered) << row;
      const auto meaning = test::meanings().find(entity);
      if (!isOffered || meaning == test::meanings().end()) continue;
      const auto components = test::entityFields(fields, meaning->second, toDateTime(file->currentTime()));
      ASSERT_FALSE(components.empty()) << row;
      int compared = 0;
      const double share =
          legendShare(image, view, file->handle(), entity, meaning->second, components, compared);
      EXPECT_GT(compared, 0) << row;
      EXPECT_GE(share, 0.95) << row << " (" << compared << " grid points)";
      coloursChecked += compared;
      if (qEnvironmentVariableIsSet("SKELVANE_PROOF_PICTURES"))
        image.save(QStringLiteral("%1/%2_%3.png").arg(qEnvironmentVariable("SKELVANE_PROOF_PICTURES"),
                                                      QString::fromStdString(name)).arg(entity));
    }
  }
  EXPECT_GT(coloursChecked, 1000);
}

TEST(Painters, EntitiesWithoutPainterAndPaintersWithoutFileDrawNothing) {
  for (const int entity : {0, 13, 14, 15, 21}) EXPECT_FALSE(createMeteoPainter(entity, nullptr, kView, false, 0)) << entity;
  GlTarget& target = sharedTarget();
  ASSERT_TRUE(target.ready());
  auto painter = createMeteoPainter(1, nullptr, kView, false, 0);
  EXPECT_TRUE(target.paint(*painter));
  EXPECT_EQ(countColor(target.picture(), qRgb(0, 0, 0)), kWidth * kHeight);
  EXPECT_EQ(qAlpha(target.picture().pixel(kWidth / 2, kHeight / 2)), 0);
}

using test::chooseEntity;
using test::MapWindow;

TEST(WeatherMapItem, OpensDrawsAndReadsTheValuesOfARealFile) {
  chooseEntity(1);
  MapWindow view;
  QSignalSpy opened(view.map, &WeatherMap::fileOpened);
  view.map->openWeatherFile(kSample);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().first().value<QVector<QDateTime>>().size(), 1);
  EXPECT_TRUE(view.waitForFrames(1));
  EXPECT_NE(view.map->time(), QStringLiteral("N/A"));

  // Values at known places, negative longitudes of this 0-360 file included,
  // also those between its last column (357.5) and the first (the Channel).
  GribHandle file = zarvoOpenGribFile(kSample.toUtf8().constData());
  for (const auto& [lat, lon] : {std::pair{10.0, -30.0}, std::pair{-40.0, 20.0}, std::pair{45.0, -150.0},
                                 std::pair{50.0, -1.0}, std::pair{49.5, -2.4}, std::pair{-60.0, -1.2}}) {
    const double speed = std::hypot(zarvoGetMeteoValueAt(file, float(lat), float(lon), kTenMetreU),
                                    zarvoGetMeteoValueAt(file, float(lat), float(lon), kTenMetreV));
    const QString value = view.map->weatherValue(QGeoCoordinate(lat, lon));
    EXPECT_FALSE(value == QStringLiteral("N/A")) << lat << "," << lon;
    const double shown = value.section(QLatin1Char(' '), 0, 0).toDouble();
    const double knots = speed * 3600.0 / 1852.0;
    EXPECT_TRUE(std::fabs(shown - knots) < 0.6 || std::fabs(shown - speed) < 0.6)
        << value.toStdString() << " for " << speed << " m/s";
  }
  zarvoCloseGribFile(file);
  EXPECT_EQ(view.map->weatherValue(QGeoCoordinate(95.0, 0.0)), QStringLiteral("N/A"));

  QSignalSpy closed(view.map, &WeatherMap::fileClosed);
  view.map->closeWeatherFile();
  EXPECT_EQ(closed.size(), 1);
  EXPECT_EQ(view.map->weatherValue(QGeoCoordinate(10.0, -30.0)), QStringLiteral("N/A"));
}

// The same real temperatures stored north to south and south to north: the
// value under a point is the same, the grid point's value in degrees Celsius.
TEST(WeatherMapItem, ValuesOfAFileStoredSouthToNorth) {
  ServiceRegistry::instance().appSettings()->setUnitValue(3, int(kCelsius));
  chooseEntity(5);
  WeatherMap northFirst, southFirst;
  northFirst.openWeatherFile(QStringLiteral(WEATHER_EXAMPLES "/regular_latlon_surface.grib2"));
  southFirst.openWeatherFile(QStringLiteral(WEATHER_FIXTURES "/south_first_2t.grb2"));
  // Grid points of the 2-degree grid (60 N to 0 N, 0 E to 30 E) and the
  // file's values there as ecCodes reads them, in kelvin.
  struct Point {
    double latitude, longitude, kelvin;
  };
  for (const Point& p : {Point{44, 10, 285.56}, Point{2, 0, 300.873}, Point{58, 30, 273.806}, Point{20, 16, 295.791}}) {
    const QGeoCoordinate at(p.latitude, p.longitude);
    const QString expected = QStringLiteral("%1 C\u00B0").arg(qint64(std::floor(p.kelvin - 273.15 + 0.5)));
    EXPECT_EQ(southFirst.weatherValue(at), expected) << p.latitude << "," << p.longitude;
    EXPECT_EQ(northFirst.weatherValue(at), expected) << p.latitude << "," << p.longitude;
  }
  for (const QGeoCoordinate& outside : {QGeoCoordinate(62.0, 10.0), QGeoCoordinate(-2.0, 10.0), QGeoCoordinate(30.0, -2.0)})
    EXPECT_EQ(southFirst.weatherValue(outside), QStringLiteral("N/A")) << outside.toString().toStdString();
}

// Choosing an entity shows the file's first step, as the timeline does, for
// a whole slide-show period before the show steps on.
TEST(WeatherMapItem, ChoosingAnEntityStartsTheShowAtTheFirstStep) {
  chooseEntity(0);
  MapWindow view;
  ASSERT_TRUE(view.waitForFrames(1, 5000) || view.map->framesDrawn() == 0);
  QSignalSpy rendered(view.map, &WeatherMap::frameRendered);
  QSignalSpy started(view.map, &WeatherMap::slideShowStarted);
  WeatherCenter center;
  center.importWeatherFile(QStringLiteral(WEATHER_FIXTURES "/constant.grb2"));
  center.activateWeather(1);
  QElapsedTimer timer;
  timer.start();
  const auto steps = [&] {
    QList<int> shown;
    for (const QList<QVariant>& signal : rendered) shown << signal.at(0).toInt();
    return shown;
  };
  while (!steps().contains(1) && timer.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  view.map->stop();
  EXPECT_EQ(started.size(), 1);
  // Frames of the first step (the file's and the jump's may both be drawn), then the second.
  const QList<int> shown = steps();
  ASSERT_TRUE(shown.contains(1));
  EXPECT_GE(shown.indexOf(1), 1);
  for (int i = 0; i < shown.indexOf(1); ++i) EXPECT_EQ(shown[i], 0) << i;
}

// A file added for another entity leaves the forecast shown at the step the
// sailor chose, not back at its first.
TEST(WeatherMapItem, AnotherFileAddedKeepsTheStepShown) {
  chooseEntity(0);
  MapWindow view;
  ASSERT_TRUE(view.waitForFrames(1, 5000) || view.map->framesDrawn() == 0);
  WeatherCenter center;
  center.importWeatherFile(QStringLiteral(WEATHER_FIXTURES "/constant.grb2"));
  center.activateWeather(1);
  view.map->stop();
  QSignalSpy rendered(view.map, &WeatherMap::frameRendered);
  view.map->jumpToFrame(1);
  const auto waitForStep = [&](int step) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
      for (const QList<QVariant>& signal : rendered)
        if (signal.at(0).toInt() == step) return true;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return false;
  };
  ASSERT_TRUE(waitForStep(1));

  rendered.clear();
  const int frames = view.map->framesDrawn();
  center.importWeatherFile(QStringLiteral(WEATHER_EXAMPLES "/regular_latlon_surface.grib2"));
  // The map hears of the new file through the event loop and may draw the
  // step again.
  view.waitForFrames(frames + 1, 5000);
  EXPECT_EQ(view.map->requestedFrame(), 1);
  for (const QList<QVariant>& signal : rendered) EXPECT_EQ(signal.at(0).toInt(), 1);
}

TEST(WeatherMapItem, AFileThatDoesNotOpenIsNeverAnnounced) {
  MapWindow view;
  QSignalSpy opened(view.map, &WeatherMap::fileOpened);
  view.map->openWeatherFile(QStringLiteral("/nonexistent/file.grb2"));
  EXPECT_EQ(opened.size(), 0);
  EXPECT_EQ(view.map->weatherValue(QGeoCoordinate(10.0, -30.0)), QStringLiteral("N/A"));
}

TEST(WeatherMapItem, SlideShowSignalsAndSteps) {
  chooseEntity(1);
  MapWindow view;
  view.map->openWeatherFile(QStringLiteral(WEATHER_FIXTURES "/constant.grb2"));
  ASSERT_TRUE(view.waitForFrames(1));
  QSignalSpy started(view.map, &WeatherMap::slideShowStarted);
  QSignalSpy stopped(view.map, &WeatherMap::slideShowStopped);
  QSignalSpy rendered(view.map, &WeatherMap::frameRendered);
  view.map->play();
  EXPECT_EQ(started.size(), 1);
  ASSERT_TRUE(view.waitForFrames(2));
  QElapsedTimer timer;
  timer.start();
  while (rendered.isEmpty() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(rendered.isEmpty());
  view.map->stop();
  EXPECT_EQ(stopped.size(), 1);
  // A zoom change stops the show as well.
  view.map->play();
  view.map->setZoom(3.0);
  EXPECT_EQ(stopped.size(), 2);
}

// A file of one step has nothing to show in turn: asking for a show, by the
// play button or by choosing the entity, leaves it stopped and says so.
TEST(WeatherMapItem, ASingleStepHasNoSlideShow) {
  chooseEntity(0);
  MapWindow view;
  WeatherCenter center;
  center.importWeatherFile(kSample);
  QSignalSpy started(view.map, &WeatherMap::slideShowStarted);
  QSignalSpy stopped(view.map, &WeatherMap::slideShowStopped);
  center.activateWeather(1);
  // The picture at the map's size, then whole.
  ASSERT_TRUE(view.waitForFrames(2));
  view.map->play();
  const int drawn = view.map->framesDrawn();
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(started.size(), 0);
  EXPECT_GE(stopped.size(), 1);
  EXPECT_EQ(view.map->framesDrawn(), drawn) << "a stopped show draws no further frames";
  EXPECT_EQ(view.map->currentFrame(), 0);
}

// The frame is placed anew under the view on every scene-graph update, with
// the engine converter of its texture made once: only a new frame with
// another view makes another.
TEST(WeatherMapItem, TheViewMovesOverAFrameWithItsOneConverter) {
  chooseEntity(1);
  MapWindow view;
  view.map->openWeatherFile(kSample);
  ASSERT_TRUE(view.waitForFrames(1));
  QElapsedTimer timer;
  timer.start();
  while (view.map->geoConvertersMade() == 0 && timer.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(view.map->geoConvertersMade(), 1);

  constexpr int kMoves = 8;
  QSignalSpy swapped(view.window.get(), &QQuickWindow::frameSwapped);
  for (int i = 1; i <= kMoves; ++i) {
    view.map->setCenter(QGeoCoordinate(20.0 + i * 0.5, -30.0 + i * 0.5));
    timer.restart();
    while (swapped.size() < i && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_GE(swapped.size(), kMoves);
  // At most one converter per frame drawn (the moved view's own comes once
  // the view is quiet), never one per update.
  EXPECT_LE(view.map->geoConvertersMade(), view.map->framesDrawn());
  EXPECT_LT(view.map->framesDrawn(), swapped.size());
}

}  // namespace
}  // namespace skelvane

int main(int argc, char** argv) {
  skelvane::test::isolateUserFolders();
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // Made and released while the application object exists.
  auto target = std::make_unique<skelvane::GlTarget>(640, 480);
  skelvane::gTarget = target.get();
  const int result = RUN_ALL_TESTS();
  target.reset();
  return result;
}
