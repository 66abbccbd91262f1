// The real program under Xvfb draws a real forecast over its chart: the
// pixels of its window are the engine's colours of the file's values, blended
// at the weather opacity over the chart.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QStringList>
#include <QThread>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>

#include "ShellTestEnvironment.h"
#include "zarvoParse.h"
#include "zarvoRender.h"

namespace {

const QString kSample = QStringLiteral(WEATHER_SAMPLE_GFS);
// The main window's map fills the 1440 x 810 window of a first start on a
// 1920 x 1080 screen; the weather shows between the toolbar and the footer.
const QRect kMap(0, 0, 1440, 810);
// What the main window lays over the map: toolbar, footer with the timeline, legend.
constexpr int kToolbarHeight = 80, kFooterHeight = 60, kLegendWidth = 70;
constexpr double kOpacity = 0.65;
// The engine's unit code of metres per second, the unit of the file's wind.
constexpr unsigned kMetresPerSecond = 2;
const QRgb kChartSea = qRgb(201, 219, 231);
const QRgb kChartLand = qRgb(239, 235, 223);

class WeatherProgramTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(kSample)) << "python-grib-doc is not installed";
    env = skelvane::test::isolatedProgramEnvironment(home.path());
  }

  // The window's picture; null when it cannot be taken.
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

// The map's place in the window and its view, as the test build reports it.
struct MapView {
  QRect rect;
  double latitude = 0.0;
  double longitude = 0.0;
  double zoom = 0.0;
  int step = -1;
  int frame = -1;
  int radius() const { return int(std::pow(2.0, zoom + 6.0)); }
};

// A world file is shown whole at the chart's smallest zoom (3), centred on the
// equator, in the map of a first start.
const MapView kWorldView{kMap, 0.0, 0.0, 3.0};

// What the colours of a field are made of: the value of the file at a place
// (in the unit the scale is asked in) and the scale of its meteo id.
struct Field {
  uint64_t scaleId;
  unsigned unit;
  std::function<double(GribHandle, double, double)> valueAt;
};

const Field kWindSpeed{0x20267000aULL, kMetresPerSecond, [](GribHandle file, double lat, double lon) {
                         return std::hypot(zarvoGetMeteoValueAt(file, float(lat), float(lon), 0x20267000aULL),
                                           zarvoGetMeteoValueAt(file, float(lat), float(lon), 0x20367000aULL));
                       }};
constexpr unsigned kHectopascal = 17;

// The share of sampled places of the map whose pixel is the field's colour
// at that place of the file's step, blended over the chart.
double fieldMatchShare(const QImage& image, const MapView& view, const QString& path, int step, const Field& field,
                       int& compared) {
  GribHandle file = zarvoOpenGribFile(path.toUtf8().constData());
  zarvoGoToCompound(file, step);
  StyleHandle style = zarvoCreateStyle();
  ColorScaleHandle scale = zarvoCreateDefaultColorScale(field.scaleId);
  zarvoAssignColorScale(style, scale);
  zarvoDeleteColorScale(scale);
  zarvoSetMeteoUnit(style, field.unit);
  const QRect map = view.rect;
  GeoConverterHandle converter =
      zarvoCreateGeoConverter(unsigned(map.width()), unsigned(map.height()), view.radius(), view.latitude, view.longitude);
  const Rgb sea{double(qRed(kChartSea)), double(qGreen(kChartSea)), double(qBlue(kChartSea))};
  int matching = 0;
  compared = 0;
  // The window's toolbar, footer and legend lie over the map's edges.
  const QRect uncovered = map.adjusted(0, kToolbarHeight, -kLegendWidth, -kFooterHeight);
  for (int y = uncovered.top() + 20; y < uncovered.bottom() - 20; y += 17) {
    for (int x = uncovered.left() + 20; x < uncovered.right() - 20; x += 17) {
      if (!uniformAround(image, x, y)) continue;
      double latitude = 0, longitude = 0;
      zarvoScreen2Geo(converter, x - map.left(), y - map.top(), &latitude, &longitude);
      if (std::fabs(latitude) > 85.0) continue;
      const double value = field.valueAt(file, latitude, longitude);
      const int exact = zarvoGetValueColor(style, value);
      const Rgb shown = blend(exact, kChartSea);
      if (exact == 0 || near(qRgb(int(shown.r), int(shown.g), int(shown.b)), sea, 12)) continue;
      ++compared;
      for (const double v : {value, value * 0.97, value * 1.03, value - 1.0, value + 1.0}) {
        const int color = zarvoGetValueColor(style, v);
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

// Pixels of the map darker with isobars than without (their lines), and
// pixels of the isobars' label background over the chart.
int darkerPixels(const QImage& with, const QImage& without, const QRect& map) {
  int count = 0;
  for (int y = map.top(); y <= map.bottom(); ++y)
    for (int x = map.left(); x <= map.right(); ++x) count += qGray(with.pixel(x, y)) < qGray(without.pixel(x, y)) - 30;
  return count;
}

int labelPixels(const QImage& image, const QRect& map) {
  // The engine's colour: red, green, blue and alpha bytes in memory order.
  const uint8_t bytes[4] = {39, 41, 128, 255};
  int background = 0;
  std::memcpy(&background, bytes, sizeof background);
  int count = 0;
  for (int y = map.top(); y <= map.bottom(); ++y)
    for (int x = map.left(); x <= map.right(); ++x)
      count += near(image.pixel(x, y), blend(background, kChartSea), 4) ||
               near(image.pixel(x, y), blend(background, kChartLand), 4);
  return count;
}

// The test build of the program with a file, driven through its standard
// input; it reports each frame it draws and where the map lies.
class DrivenProgram {
 public:
  DrivenProgram(const QProcessEnvironment& environment, const QString& file)
      : home_(environment.value(QStringLiteral("HOME"))) {
    QProcessEnvironment env = environment;
    env.insert(QStringLiteral("SKELVANE_TEST_WEATHER_COMMANDS"), QStringLiteral("1"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::MergedChannels);
    program_.start(QStringLiteral(SKELVANE_TESTBUILD), file.isEmpty() ? QStringList() : QStringList{file});
  }
  ~DrivenProgram() {
    if (::testing::Test::HasFailure()) std::cout << report();
    program_.terminate();
    if (!program_.waitForFinished(20000)) program_.kill();
  }
  bool started() { return program_.waitForStarted(10000); }
  qint64 pid() const { return program_.processId(); }
  void command(const QByteArray& line) {
    program_.write(line + '\n');
    program_.waitForBytesWritten(5000);
  }
  // Activates an entity as its meteo button does, stops the slide show that
  // this starts and waits until the step is shown alone.
  bool showEntity(int entity, int step, MapView& view) {
    command("entity " + QByteArray::number(entity));
    if (!waitForLine(QStringLiteral("weather entity %1").arg(entity))) return false;
    command("frame " + QByteArray::number(step));
    return settleOn(step, view);
  }
  bool waitForLine(const QString& start, int timeoutMs = 30000) { return !lineStartingWith(start, timeoutMs).isEmpty(); }
  // The next line of the program that starts with `start`, trimmed; empty on time-out.
  QString lineStartingWith(const QString& start, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
      program_.waitForReadyRead(100);
      while (program_.canReadLine()) {
        const QString line = readLine().trimmed();
        if (line.startsWith(start)) return line;
      }
      if (ended()) return QString();
    }
    return QString();
  }
  // The frames the window has shown and the weather frames drawn so far, as
  // one line: "weather swaps <window> frames <weather>".
  QString framesSoFar() {
    command("swaps");
    return lineStartingWith(QStringLiteral("weather swaps"));
  }
  // Waits until the window has drawn nothing for two seconds, at most a
  // minute; false when it never rests.
  bool restsWithin(int timeoutMs, QString& counts) {
    QElapsedTimer timer;
    timer.start();
    QString last = framesSoFar();
    while (timer.elapsed() < timeoutMs) {
      // The rest measured: no frame in this while.
      QThread::msleep(2000);
      counts = framesSoFar();
      if (counts.isEmpty()) return false;
      if (counts == last) return true;
      last = counts;
    }
    return false;
  }
  // Sends a command that makes the map draw again and waits until a frame
  // drawn after it has settled: frames reported before it (still unread
  // while screenshots were taken) do not count.
  bool redrawnBy(const QByteArray& line, int step, MapView& view) {
    drainFrames();
    const int before = lastFrame_;
    command(line);
    return settleOn(step, view, 60000, before);
  }
  // Waits for a frame of the step numbered after `after` and then for 1.5 s
  // without frames, so that what is on screen is the last frame; false on
  // time-out.
  bool settleOn(int step, MapView& view, int timeoutMs = 60000, int after = -1) {
    QElapsedTimer total, quiet;
    total.start();
    bool seen = false;
    while (total.elapsed() < timeoutMs) {
      program_.waitForReadyRead(100);
      while (program_.canReadLine()) {
        const QString line = readLine().trimmed();
        MapView frame;
        if (!parseFrame(line, frame)) continue;
        lastFrame_ = frame.frame;
        if (frame.frame <= after) continue;
        if (frame.step == step) {
          view = frame;
          seen = true;
          quiet.start();
        } else {
          seen = false;
        }
      }
      if (seen && quiet.elapsed() > 1500) return true;
      if (ended()) return false;
    }
    return false;
  }

 private:
  // The program has ended and everything it wrote has been read.
  bool ended() const { return program_.state() == QProcess::NotRunning && !program_.canReadLine(); }
  QString readLine() {
    const QString line = QString::fromUtf8(program_.readLine());
    recent_.append(line);
    if (recent_.size() > kRecentLines) recent_.removeFirst();
    return line;
  }
  // What a failure's message needs: whether the program still runs, its last
  // output and the crash reports it left.
  std::string report() {
    return skelvane::test::programReport(program_, recent_.join(QString()) + QString::fromUtf8(program_.readAll()), home_);
  }

  void drainFrames() {
    program_.waitForReadyRead(0);
    MapView frame;
    while (program_.canReadLine())
      if (parseFrame(readLine().trimmed(), frame)) lastFrame_ = frame.frame;
  }
  static bool parseFrame(const QString& line, MapView& view) {
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.size() != 13 || w[0] != QLatin1String("weather") || w[1] != QLatin1String("frame")) return false;
    view.frame = w[2].toInt();
    view.step = w[4].toInt();
    view.rect = QRect(w[6].toInt(), w[7].toInt(), w[8].toInt(), w[9].toInt());
    view.latitude = w[10].toDouble();
    view.longitude = w[11].toDouble();
    view.zoom = w[12].toDouble();
    return true;
  }
  static constexpr int kRecentLines = 200;
  QString home_;
  QStringList recent_;
  QProcess program_;
  int lastFrame_ = -1;
};

// The pressure painter's field: the file's first pressure field, in
// hectopascals; its id is UINT64_MAX when the file has none.
Field firstPressureField(const QString& file) {
  GribHandle handle = zarvoOpenGribFile(file.toUtf8().constData());
  uint64_t pressureId = UINT64_MAX;
  zarvoGetMeteoIdByType(handle, 3, &pressureId);
  zarvoCloseGribFile(handle);
  return Field{pressureId, kHectopascal, [pressureId](GribHandle opened, double lat, double lon) {
                 return zarvoGetMeteoValueAt(opened, float(lat), float(lon), pressureId) / 100.0;
               }};
}

// Screenshots until the chart's tiles are in and the field matches (or a
// minute has passed); returns the last share.
double settledShare(const QString& window, const QString& shot, const MapView& view, const QString& file, int step,
                    const Field& field, QImage& image, int& compared) {
  double share = 0.0;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 60000) {
    image = WeatherProgramTest::screenshot(window, shot);
    if (!image.isNull()) {
      share = fieldMatchShare(image, view, file, step, field, compared);
      if (share > 0.9) break;
    }
    QThread::msleep(100);
  }
  return share;
}

TEST_F(WeatherProgramTest, TheWindOfAGrib1FileIsDrawn) {
  const QString file = QStringLiteral(WEATHER_EXAMPLES "/gfs.grb");
  DrivenProgram program(env, file);
  ASSERT_TRUE(program.started());
  const QString window = skelvane::test::visibleWindowOf(program.pid());
  ASSERT_FALSE(window.isEmpty());
  program.command("frame 0");
  MapView view;
  ASSERT_TRUE(program.settleOn(0, view));
  QImage image;
  int compared = 0;
  const QString shot = QStringLiteral(WEATHER_SCREENSHOT_DIR "/skelvane-weather-grib1.png");
  const double share = settledShare(window, shot, view, file, 0, kWindSpeed, image, compared);
  EXPECT_GT(compared, 200);
  EXPECT_GT(share, 0.9) << "of " << compared << " places; see " << shot.toStdString();
}

// One real forecast as two steps of different weather in one GRIB2 file: each step shows
// its own wind; pressure with isobars draws the sea-level pressure's colours
// and the isobars' lines.
TEST_F(WeatherProgramTest, SteppingAndPressureOfATwoStepGrib2File) {
  const QString file = QStringLiteral(WEATHER_TWO_STEP_FILE);
  DrivenProgram program(env, file);
  ASSERT_TRUE(program.started());
  const QString window = skelvane::test::visibleWindowOf(program.pid());
  ASSERT_FALSE(window.isEmpty());

  QImage steps[2];
  MapView view;
  for (const int step : {1, 0}) {
    ASSERT_TRUE(program.showEntity(1, step, view)) << step;
    int compared = 0;
    const QString shot = QStringLiteral(WEATHER_SCREENSHOT_DIR "/skelvane-weather-step%1.png").arg(step);
    const double share = settledShare(window, shot, view, file, step, kWindSpeed, steps[step], compared);
    EXPECT_GT(compared, 200) << step;
    EXPECT_GT(share, 0.9) << "step " << step << " of " << compared << " places; see " << shot.toStdString();
    // The other step's wind is not what is shown.
    int others = 0;
    EXPECT_LT(fieldMatchShare(steps[step], view, file, 1 - step, kWindSpeed, others), 0.75) << step;
  }

  const Field pressure = firstPressureField(file);
  ASSERT_NE(pressure.scaleId, UINT64_MAX);
  program.command("isobars 0");
  ASSERT_TRUE(program.showEntity(3, 0, view));
  QImage plain;
  int compared = 0;
  const QString plainShot = QStringLiteral(WEATHER_SCREENSHOT_DIR "/skelvane-weather-pressure-plain.png");
  const double share = settledShare(window, plainShot, view, file, 0, pressure, plain, compared);
  EXPECT_GT(compared, 200);
  EXPECT_GT(share, 0.9) << "of " << compared << " places; see " << plainShot.toStdString();
  EXPECT_EQ(labelPixels(plain, view.rect), 0);

  // The isobars setting redraws with the lines and their labels over the same field.
  ASSERT_TRUE(program.redrawnBy("isobars 1", 0, view));
  const QString shot = QStringLiteral(WEATHER_SCREENSHOT_DIR "/skelvane-weather-pressure.png");
  // On a loaded machine the lines may reach the screen a while after the
  // frame is reported: look again until they are there or a minute passed.
  QImage isobars;
  QElapsedTimer timer;
  timer.start();
  do {
    isobars = screenshot(window, shot);
    if (darkerPixels(isobars, plain, view.rect) > 2000 && labelPixels(isobars, view.rect) > 500) break;
    QThread::msleep(100);
  } while (timer.elapsed() < 60000);
  EXPECT_GT(darkerPixels(isobars, plain, view.rect), 2000) << shot.toStdString();
  EXPECT_GT(labelPixels(isobars, view.rect), 500) << shot.toStdString();
  EXPECT_GT(fieldMatchShare(isobars, view, file, 0, pressure, compared), 0.75) << "the field stays under the lines";
}

// A global forecast of many levels lists 26 heights of pressure surfaces and
// other pressures before its sea-level pressure: the pressure shown is the
// sea-level pressure, as the picker and the isobars read it.
TEST_F(WeatherProgramTest, ThePressureOfARealGfsFileIsItsSeaLevelPressure) {
  DrivenProgram program(env, kSample);
  ASSERT_TRUE(program.started());
  const QString window = skelvane::test::visibleWindowOf(program.pid());
  ASSERT_FALSE(window.isEmpty());
  program.command("isobars 0");
  MapView view;
  ASSERT_TRUE(program.showEntity(3, 0, view));
  constexpr uint64_t kSeaLevelPressure = 0x301650000ULL;
  const Field pressure{kSeaLevelPressure, kHectopascal, [](GribHandle opened, double lat, double lon) {
                         return zarvoGetMeteoValueAt(opened, float(lat), float(lon), kSeaLevelPressure) / 100.0;
                       }};
  QImage image;
  int compared = 0;
  const QString shot = QStringLiteral(WEATHER_SCREENSHOT_DIR "/skelvane-weather-gfs-pressure.png");
  const double share = settledShare(window, shot, view, kSample, 0, pressure, image, compared);
  EXPECT_GT(compared, 200);
  EXPECT_GT(share, 0.9) << "of " << compared << " places; see " << shot.toStdString();
}

// A window that shows what it showed a moment ago draws nothing: without a
// file, with a file shown and with the slide show paused.
TEST_F(WeatherProgramTest, AtRestTheWindowDrawsNothing) {
  const auto expectRest = [](DrivenProgram& program, const char* state) {
    QString counts;
    ASSERT_TRUE(program.restsWithin(60000, counts)) << state << ": still drawing after a minute (" << counts.toStdString()
                                                    << ")";
    // Not a wait for the program: the window is watched while it stays idle.
    QThread::msleep(3000);
    EXPECT_EQ(program.framesSoFar(), counts) << state;
  };
  {
    DrivenProgram program(env, QString());
    ASSERT_TRUE(program.started());
    ASSERT_FALSE(skelvane::test::visibleWindowOf(program.pid()).isEmpty());
    ASSERT_TRUE(program.waitForLine(QStringLiteral("weather commands ready")));
    expectRest(program, "without a file");
  }
  DrivenProgram program(env, QStringLiteral(WEATHER_TWO_STEP_FILE));
  ASSERT_TRUE(program.started());
  ASSERT_FALSE(skelvane::test::visibleWindowOf(program.pid()).isEmpty());
  MapView view;
  ASSERT_TRUE(program.showEntity(1, 1, view));
  expectRest(program, "a file shown");
  program.command("play");
  ASSERT_TRUE(program.waitForLine(QStringLiteral("weather frame")));
  program.command("stop");
  expectRest(program, "the slide show paused");
}

// Frames slower than the slide show's period: each picture on screen comes
// with the time caption and the timeline position of its own step.
TEST_F(WeatherProgramTest, EachSlideShowPictureShowsWithTheCaptionAndTimelineOfItsStep) {
  const QString file = QStringLiteral(WEATHER_TWO_STEP_FILE);
  // The captions of the file's steps, as the program shows them in UTC.
  QStringList captions;
  GribHandle handle = zarvoOpenGribFile(file.toUtf8().constData());
  ASSERT_NE(handle, nullptr);
  do {
    const CompoundTime t = zarvoGetCurrentCompoundTime(handle);
    captions << QStringLiteral("%1:%2").arg(t.hour, 2, 10, QLatin1Char('0')).arg(t.minute, 2, 10, QLatin1Char('0'));
  } while (zarvoNextCompound(handle) > 0);
  zarvoCloseGribFile(handle);
  ASSERT_EQ(captions.size(), 2);
  ASSERT_NE(captions[0], captions[1]);

  DrivenProgram program(env, file);
  ASSERT_TRUE(program.started());
  ASSERT_FALSE(skelvane::test::visibleWindowOf(program.pid()).isEmpty());
  // The file opens playing from its first step: the first picture shows it.
  const QString first = program.lineStartingWith(QStringLiteral("weather frame"), 60000);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(first.split(QLatin1Char(' ')).value(4), QStringLiteral("0")) << first.toStdString();
  MapView view;
  ASSERT_TRUE(program.showEntity(1, 0, view));
  QTemporaryDir grabs;
  program.command("slow 1500");
  program.command("grab " + grabs.path().toUtf8());
  // A step chosen and the show started at once: two frames are asked for
  // while the first is drawn.
  program.command("frame 1");
  program.command("play");
  for (int shown = 1; shown <= 6; ++shown) {
    const QString line = program.lineStartingWith(QStringLiteral("weather shown"), 60000);
    ASSERT_FALSE(line.isEmpty()) << "picture " << shown;
    // "weather shown <n> step <step> time <caption> position <timeline step>"
    const QStringList w = line.split(QLatin1Char(' '));
    ASSERT_EQ(w.size(), 9) << line.toStdString();
    const int step = w[4].toInt();
    ASSERT_TRUE(step == 0 || step == 1) << line.toStdString();
    const QImage picture(QStringLiteral("%1/shown-%2.png").arg(grabs.path(), w[2]));
    ASSERT_FALSE(picture.isNull()) << line.toStdString();
    int compared[2] = {0, 0};
    const double matches[2] = {fieldMatchShare(picture, view, file, 0, kWindSpeed, compared[0]),
                               fieldMatchShare(picture, view, file, 1, kWindSpeed, compared[1])};
    const int pictured = matches[1] > matches[0] ? 1 : 0;
    EXPECT_GT(matches[pictured], 0.9) << line.toStdString();
    EXPECT_EQ(pictured, step) << line.toStdString() << ": the picture shows step " << pictured;
    if (HasFailure()) picture.save(QStringLiteral(WEATHER_SCREENSHOT_DIR "/skelvane-slide-show-%1.png").arg(w[2]));
    EXPECT_EQ(w[6], captions[step]) << line.toStdString();
    EXPECT_EQ(w[8].toInt(), step) << line.toStdString();
  }
  program.command("stop");
}

// Another entity whose picture takes its time: the old picture stays, with a
// sign of work, until the new one is drawn.
TEST_F(WeatherProgramTest, AnotherEntityKeepsTheOldPictureWithASignOfWorkUntilItsOwnIsDrawn) {
  const QString file = QStringLiteral(WEATHER_TWO_STEP_FILE);
  DrivenProgram program(env, file);
  ASSERT_TRUE(program.started());
  const QString window = skelvane::test::visibleWindowOf(program.pid());
  ASSERT_FALSE(window.isEmpty());
  MapView view;
  ASSERT_TRUE(program.showEntity(1, 0, view));
  program.command("isobars 0");
  program.command("slow 5000");
  program.command("entity 3");
  ASSERT_FALSE(program.lineStartingWith(QStringLiteral("weather busy 1"), 30000).isEmpty());
  const QString waiting = QStringLiteral(WEATHER_SCREENSHOT_DIR "/skelvane-weather-switching.png");
  QImage image = screenshot(window, waiting);
  int compared = 0;
  EXPECT_GT(fieldMatchShare(image, view, file, 0, kWindSpeed, compared), 0.85) << "the wind stays; see "
                                                                                 << waiting.toStdString();
  EXPECT_GT(compared, 200);

  // The slide show that the switch starts stays on the first step.
  program.command("stop");
  ASSERT_FALSE(program.lineStartingWith(QStringLiteral("weather busy 0"), 60000).isEmpty());
  program.command("slow 0");
  ASSERT_TRUE(program.settleOn(0, view));
  const Field pressure = firstPressureField(file);
  ASSERT_NE(pressure.scaleId, UINT64_MAX);
  const QString drawn = QStringLiteral(WEATHER_SCREENSHOT_DIR "/skelvane-weather-switched.png");
  EXPECT_GT(settledShare(window, drawn, view, file, 0, pressure, image, compared), 0.9) << drawn.toStdString();
}

TEST_F(WeatherProgramTest, TheWindOfARealGfsFileIsDrawnOverTheChart) {
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(SKELVANE_EXECUTABLE), {kSample});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QString window = skelvane::test::visibleWindowOf(program.processId());
  ASSERT_FALSE(window.isEmpty()) << skelvane::test::programReport(program, QString::fromUtf8(program.readAll()),
                                                                  home.path());

  const QString shot = QStringLiteral(WEATHER_SCREENSHOT_DIR "/skelvane-weather-wind.png");
  QImage image;
  double share = 0.0;
  int compared = 0;
  QElapsedTimer timer;
  timer.start();
  // Frames come after the chart's tiles; look until the picture settles.
  while (timer.elapsed() < 60000) {
    QThread::msleep(100);
    image = screenshot(window, shot);
    if (image.size() != kMap.size()) continue;
    share = fieldMatchShare(image, kWorldView, kSample, 0, kWindSpeed, compared);
    if (share > 0.9) break;
  }
  EXPECT_EQ(image.size(), kMap.size());
  EXPECT_GT(compared, 200);
  EXPECT_GT(share, 0.9) << "of " << compared << " places; see " << shot.toStdString();

  program.terminate();
  program.waitForFinished(20000);
}

}  // namespace
