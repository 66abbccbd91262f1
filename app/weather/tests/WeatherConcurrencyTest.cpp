// The weather model's objects shared between the GUI thread and the render
// or download threads: the colour-scale builder re-read while painters build
// scales, a weather file stepped while point values are read, the settings
// changed while other threads read them. Each test checks what the threads
// end with and what each saw on the way; ThreadSanitizer sees the accesses.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <chrono>
#include <thread>
#include <vector>

#include "ShellTestEnvironment.h"
#include "base/AppSettings.h"
#include "weather/DepthData.h"
#include "weather/JsonColorScaleBuilder.h"
#include "weather/WeatherFile.h"

namespace skelvane {
namespace {

constexpr int kRounds = 200;

TEST(WeatherConcurrencyTest, ScalesAreBuiltWhileTheSchemeIsReRead) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("scheme.json"));
  test::writeFile(path, R"({"scheme": "s", "scales": [{"name": "wind", "entries": [
      {"value": 0, "color": [0, 0, 255, 255]}, {"value": 10, "color": [255, 0, 0, 255]}]}]})");
  JsonColorScaleBuilder builder(nullptr);
  builder.readScheme(path);
  std::atomic<bool> stop{false};
  std::atomic<int> built{0};
  std::atomic<int> broken{0};
  // Every scale a painter builds is the scheme's whole scale: both stops,
  // in knots turned into metres per second, blue to red.
  const auto whole = [](ColorScaleHandle scale) {
    if (!scale || zarvoGetScaleEntriesCount(scale) != 2) return false;
    double low = -1, high = -1;
    uint8_t lowColour[4] = {}, highColour[4] = {};
    zarvoGetScaleEntry(scale, 0, &low, lowColour);
    zarvoGetScaleEntry(scale, 1, &high, highColour);
    return low == 0.0 && std::fabs(high - 5.144) < 1e-3 && lowColour[2] == 255 && highColour[0] == 255;
  };
  std::thread painter([&] {
    while (!stop.load()) {
      ColorScaleHandle scale = builder.colorScaleForMeteoId(0x20267000aLL);
      ++(whole(scale) ? built : broken);
      zarvoDeleteColorScale(scale);
    }
  });
  // Until the painter has built scales meanwhile, however busy the machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; i < kRounds || (built.load() < 5 && std::chrono::steady_clock::now() < deadline); ++i)
    builder.readScheme(path);
  stop = true;
  painter.join();
  EXPECT_GE(built.load(), 5);
  EXPECT_EQ(broken.load(), 0);
}

TEST(WeatherConcurrencyTest, PointValuesWhileTheFileSteps) {
  WeatherFile file;
  file.open(WEATHER_FIXTURES "/constant.grb2");
  ASSERT_TRUE(file.handle());
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  std::atomic<int> wrong{0};
  // The wind of each step is 1 m/s but for the last, 5 m/s; a speed of the
  // components of two steps, or no answer, is wrong.
  std::thread reader([&] {
    while (!stop.load()) {
      double value = 0;
      const bool known = file.valueAt(42.5, 10.0, 1, &value);
      ++(known && (std::fabs(value - 1.0) < 1e-3 || std::fabs(value - 5.0) < 1e-3) ? answered : wrong);
      if (file.times().size() != 5u) ++wrong;
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; i < kRounds || (answered.load() < 5 && std::chrono::steady_clock::now() < deadline); ++i)
    file.next();
  stop = true;
  reader.join();
  EXPECT_GE(answered.load(), 5);
  EXPECT_EQ(wrong.load(), 0);
}

TEST(WeatherConcurrencyTest, SettingsReadByOtherThreadsWhileChanged) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("s.ini"));
  AppSettings settings(nullptr, path);
  settings.load();
  int isobarChanges = 0, unitChanges = 0, entityChanges = 0;
  QObject::connect(&settings, &IAppSettings::isobarsVisibilityChanged, [&] { ++isobarChanges; });
  QObject::connect(&settings, &IAppSettings::unitValueChanged, [&] { ++unitChanges; });
  QObject::connect(&settings, &IAppSettings::meteoEntityChanged, [&] { ++entityChanges; });
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> strange{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&] {
      while (!stop.load()) {
        (void)settings.isobarsShown();
        // Only values the GUI thread set, or the defaults.
        const int unit = settings.unitValue(2);
        const int entity = settings.meteoEntity();
        const bool known = unit >= 17 && unit <= 19 && entity >= 0 && entity <= 4 &&
                           settings.colorScheme() == QStringLiteral("default");
        ++(known ? reads : strange);
      }
    });
  for (int i = 0; i < 50; ++i) {
    settings.setIsobarsShown(i % 2 == 0);
    settings.setUnitValue(2, 17 + i % 3);
    settings.setMeteoEntity(i % 5);
  }
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(strange.load(), 0) << "of " << reads.load() + strange.load();
  // Every change signalled once: each of the 50 turns the isobars over; the
  // first unit and entity are the defaults.
  EXPECT_EQ(isobarChanges, 50);
  EXPECT_EQ(unitChanges, 49);
  EXPECT_EQ(entityChanges, 49);
  EXPECT_FALSE(settings.isobarsShown());
  EXPECT_EQ(settings.unitValue(2), 18);
  EXPECT_EQ(settings.meteoEntity(), 4);
  // The file holds the last values set (the entity is the session's only).
  AppSettings again(nullptr, path);
  again.load();
  EXPECT_FALSE(again.isobarsShown());
  EXPECT_EQ(again.unitValue(2), 18);
}

// A depth mask of the program's layout (7501 rows of 18000 cells, 0.02
// degrees, from 75 N and 0 E; a set bit is water, 10 m deep), all land but
// for the 8 cells of one byte.
constexpr qint64 kMaskColumns = 18000;
constexpr qint64 kMaskBytes = 7501 * kMaskColumns / 8;
constexpr qint64 kWaterRow = 1000;
constexpr qint64 kWaterColumn = 496;

QString writeMask(const QTemporaryDir& folder) {
  const QString path = folder.filePath(QStringLiteral("mask.data"));
  QFile mask(path);
  if (!mask.open(QIODevice::WriteOnly) || !mask.resize(kMaskBytes)) return {};
  mask.seek((kWaterRow * kMaskColumns + kWaterColumn) / 8);
  mask.putChar(char(0xff));
  return path;
}

TEST(WeatherConcurrencyTest, PerFrameDepthDataOnSeveralThreads) {
  QTemporaryDir folder;
  const QString mask = writeMask(folder);
  ASSERT_FALSE(mask.isEmpty());
  const double latitude = 75.0 - kWaterRow * 0.02 - 0.001;
  const double water = (kWaterColumn + 4) * 0.02 + 0.001;
  const double land = (kWaterColumn + 40) * 0.02 + 0.001;
  std::atomic<int> wrong{0};
  std::vector<std::thread> painters;
  for (int t = 0; t < 4; ++t)
    painters.emplace_back([&] {
      for (int frame = 0; frame < 20; ++frame) {
        DepthData depth;
        depth.open(mask);
        DepthData missing;
        missing.open(QStringLiteral("/no/such/mask.data"));
        if (!depth.handle() || depth.depthAt(latitude, water) != 10.0 || depth.depthAt(latitude, land) != 0.0 ||
            missing.handle() || missing.depthAt(latitude, water) != 0.0)
          ++wrong;
      }
    });
  for (auto& painter : painters) painter.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace skelvane
