// The weather model's objects shared between the GUI thread and the render
// or download threads: the colour-scale builder re-read while painters build
// scales, a weather file stepped while point values are read, the settings
// changed while other threads read them. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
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
  std::thread painter([&] {
    while (!stop.load()) {
      ColorScaleHandle scale = builder.colorScaleForMeteoId(0x20267000aLL);
      if (scale && zarvoGetScaleEntriesCount(scale) == 2) ++built;
      zarvoDeleteColorScale(scale);
    }
  });
  // Until the painter has built scales meanwhile, however busy the machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; i < kRounds || (built.load() < 5 && std::chrono::steady_clock::now() < deadline); ++i)
    builder.readScheme(path);
  stop = true;
  painter.join();
  EXPECT_GT(built.load(), 0);
}

TEST(WeatherConcurrencyTest, PointValuesWhileTheFileSteps) {
  WeatherFile file;
  file.open(WEATHER_FIXTURES "/constant.grb2");
  ASSERT_TRUE(file.handle());
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  std::thread reader([&] {
    while (!stop.load()) {
      double value = 0;
      if (file.valueAt(42.5, 10.0, 1, &value) && value > 0.5) ++answered;
      (void)file.times();
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; i < kRounds || (answered.load() < 5 && std::chrono::steady_clock::now() < deadline); ++i)
    file.next();
  stop = true;
  reader.join();
  EXPECT_GT(answered.load(), 0);
}

TEST(WeatherConcurrencyTest, SettingsReadByOtherThreadsWhileChanged) {
  QTemporaryDir folder;
  AppSettings settings(nullptr, folder.filePath(QStringLiteral("s.ini")));
  settings.load();
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&] {
      while (!stop.load()) {
        (void)settings.isobarsShown();
        (void)settings.unitValue(2);
        (void)settings.colorScheme();
        (void)settings.meteoEntity();
      }
    });
  for (int i = 0; i < 50; ++i) {
    settings.setIsobarsShown(i % 2 == 0);
    settings.setUnitValue(2, 17 + i % 3);
    settings.setMeteoEntity(i % 5);
  }
  stop = true;
  for (auto& reader : readers) reader.join();
}

TEST(WeatherConcurrencyTest, PerFrameDepthDataOnSeveralThreads) {
  QTemporaryDir folder;
  std::vector<std::thread> painters;
  for (int t = 0; t < 4; ++t)
    painters.emplace_back([] {
      for (int frame = 0; frame < 20; ++frame) {
        DepthData depth;
        depth.open(QStringLiteral("/no/such/mask.data"));
        (void)depth.depthAt(0.0, 0.0);
      }
    });
  for (auto& painter : painters) painter.join();
}

}  // namespace
}  // namespace skelvane
