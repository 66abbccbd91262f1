// The real program under Xvfb draws a real forecast over its chart: the
// pixels of its window are the engine's colours of the file's values, blended
// at the weather opacity over the chart.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstring>

#include "zarvoParse.h"
#include "zarvoRender.h"

namespace {

const QString kSample = QStringLiteral(WEATHER_SAMPLE_GFS);
// The main window's map: beside the 280-pixel panel, under the 56-pixel
// toolbar and over the 64-pixel timeline of the 1280 x 800 window.
const QRect kMap(280, 56, 1000, 680);
constexpr double kOpacity = 0.65;
// A world file is shown whole at the chart's smallest zoom (3), centred on the equator.
constexpr int kRadius = 512;
// The engine's unit code of metres per second, the unit of the file's wind.
constexpr unsigned kMetresPerSecond = 2;
const QRgb kChartSea = qRgb(201, 219, 231);
const QRgb kChartLand = qRgb(239, 235, 223);

class WeatherProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(kSample)) << "python-grib-doc is not installed";
    env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
      env.insert(QString::fromLatin1(name), home.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("SKELVANE_CONFIG"), home.path() + QStringLiteral("/skelvane.conf"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("SKELVANE_DATA_DIR"));
    QDir().mkpath(home.path() + QStringLiteral("/xdg_runtime_dir"));
    QFile::setPermissions(home.path() + QStringLiteral("/xdg_runtime_dir"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  static QString windowOf(qint64 pid) {
    for (int attempt = 0; attempt < 150; ++attempt) {
      QProcess search;
      search.start(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
      search.waitForFinished(5000);
      const QStringList ids = QString::fromUtf8(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      if (!ids.isEmpty()) return ids.last();
      QThread::msleep(100);
    }
    return {};
  }

  static QImage screenshot(const QString& window, const QString& path) {
    QProcess grab;
    grab.start(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
    grab.waitForFinished(20000);
    return QImage(path);
  }

  QTemporaryDir home;
  QProcessEnvironment env;
};

struct Rgb {
  double r, g, b;
};

Rgb blend(int engineColor, QRgb chart) {
  uint8_t bytes[4];
  std::memcpy(bytes, &engineColor, sizeof bytes);
  const double alpha = kOpacity * bytes[3] / 255.0;
  return {bytes[0] * alpha + qRed(chart) * (1 - alpha), bytes[1] * alpha + qGreen(chart) * (1 - alpha),
          bytes[2] * alpha + qBlue(chart) * (1 - alpha)};
}

bool near(QRgb pixel, Rgb expected, double tolerance) {
  return std::fabs(qRed(pixel) - expected.r) <= tolerance && std::fabs(qGreen(pixel) - expected.g) <= tolerance &&
         std::fabs(qBlue(pixel) - expected.b) <= tolerance;
}

// A pixel inside a patch of one colour: not on a barb or a band edge.
bool uniformAround(const QImage& image, int x, int y) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (image.pixel(x + dx, y + dy) != image.pixel(x, y)) return false;
  return true;
}

// Compares the wind colours of the window with the engine's colour of the
// file's wind speed at each sampled place; returns the share that matches.
double windMatchShare(const QImage& image, int& compared) {
  GribHandle file = zarvoOpenGribFile(kSample.toUtf8().constData());
  uint64_t u = UINT64_MAX, v = UINT64_MAX;
  // The 10 m wind.
  u = 0x20267000aULL;
  v = 0x20367000aULL;
  EXPECT_EQ(zarvoIsMeteoIdPresentInFile(file, u), 1);
  StyleHandle style = zarvoCreateStyle();
  ColorScaleHandle scale = zarvoCreateDefaultColorScale(u);
  zarvoAssignColorScale(style, scale);
  zarvoDeleteColorScale(scale);
  zarvoSetMeteoUnit(style, kMetresPerSecond);
  GeoConverterHandle converter = zarvoCreateGeoConverter(kMap.width(), kMap.height(), kRadius, 0.0, 0.0);
  int matching = 0;
  compared = 0;
  for (int y = kMap.top() + 20; y < kMap.bottom() - 20; y += 17) {
    for (int x = kMap.left() + 20; x < kMap.right() - 20; x += 17) {
      if (!uniformAround(image, x, y)) continue;
      double latitude = 0, longitude = 0;
      zarvoScreen2Geo(converter, x - kMap.left(), y - kMap.top(), &latitude, &longitude);
      const double speed = std::hypot(zarvoGetMeteoValueAt(file, float(latitude), float(longitude), u),
                                      zarvoGetMeteoValueAt(file, float(latitude), float(longitude), v));
      const int exact = zarvoGetValueColor(style, speed);
      // Only places where the weather shows: a colour that changes the chart.
      if (exact == 0 || near(qRgb(int(blend(exact, kChartSea).r), int(blend(exact, kChartSea).g),
                                  int(blend(exact, kChartSea).b)), Rgb{double(qRed(kChartSea)), double(qGreen(kChartSea)),
                                  double(qBlue(kChartSea))}, 12))
        continue;
      ++compared;
      // Interpolation may put a place near a stop into the next band.
      for (const double value : {speed, speed * 0.97, speed * 1.03}) {
        const int color = zarvoGetValueColor(style, value);
        if (near(image.pixel(x, y), blend(color, kChartSea), 4) || near(image.pixel(x, y), blend(color, kChartLand), 4)) {
          ++matching;
          break;
        }
      }
    }
  }
  zarvoDeleteGeoConverter(converter);
  zarvoDeleteStyle(style);
  zarvoCloseGribFile(file);
  return compared > 0 ? double(matching) / compared : 0.0;
}

TEST_F(WeatherProgramTest, TheWindOfARealGfsFileIsDrawnOverTheChart) {
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(SKELVANE_EXECUTABLE), {kSample});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QString window = windowOf(program.processId());
  ASSERT_FALSE(window.isEmpty());

  const QString shot = QStringLiteral(WEATHER_SCREENSHOT_DIR "/skelvane-weather-wind.png");
  QImage image;
  double share = 0.0;
  int compared = 0;
  QElapsedTimer timer;
  timer.start();
  // Frames come after the chart's tiles; look until the picture settles.
  while (timer.elapsed() < 60000) {
    QThread::msleep(1000);
    image = screenshot(window, shot);
    if (image.size() != QSize(1280, 800)) continue;
    share = windMatchShare(image, compared);
    if (share > 0.9) break;
  }
  EXPECT_EQ(image.size(), QSize(1280, 800));
  EXPECT_GT(compared, 200);
  EXPECT_GT(share, 0.9) << "of " << compared << " places; see " << shot.toStdString();

  program.terminate();
  program.waitForFinished(20000);
}

}  // namespace
