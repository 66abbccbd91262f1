#include "WeatherCommandHook.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "shell/ServiceRegistry.h"
#include "weather/WeatherCenter.h"
#include "weather/WeatherMap.h"

namespace skelvane::test {
namespace {

constexpr int kSettleMs = 500;

WeatherMap* findWeatherMap(QQmlApplicationEngine& engine) {
  for (QObject* root : engine.rootObjects())
    if (auto* map = root->findChild<WeatherMap*>(QStringLiteral("weatherMap"))) return map;
  return nullptr;
}

WeatherCenter* findWeatherCenter(QQmlApplicationEngine& engine) {
  for (QObject* root : engine.rootObjects())
    if (auto* center = root->findChild<WeatherCenter*>()) return center;
  return nullptr;
}

void report(WeatherMap* map) {
  const QRectF place = map->mapRectToScene(map->boundingRect());
  std::printf("weather frame %d step %d view %d %d %d %d %.6f %.6f %.4f\n", map->framesDrawn(), map->currentFrame(),
              int(place.x()), int(place.y()), int(place.width()), int(place.height()), map->center().latitude(),
              map->center().longitude(), map->zoom());
  std::fflush(stdout);
}

void run(QQmlApplicationEngine& engine, WeatherMap* map, const QString& line) {
  const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return;
  const int argument = words.size() > 1 ? words[1].toInt() : 0;

  const auto settings = ServiceRegistry::instance().appSettings();
  if (words[0] == QLatin1String("entity")) {
    if (WeatherCenter* center = findWeatherCenter(engine))
      center->activateWeather(argument);
    else if (settings)
      settings->setMeteoEntity(argument);
    // The map answers queued, and starts a slide show: reported once it has.
    QTimer::singleShot(kSettleMs, map, [argument] {
      std::printf("weather entity %d\n", argument);
      std::fflush(stdout);
    });
  } else if (words[0] == QLatin1String("isobars") && settings) {
    settings->setIsobarsShown(argument != 0);
  } else if (words[0] == QLatin1String("stop")) {
    map->stop();
  } else if (words[0] == QLatin1String("frame")) {
    map->stop();
    map->jumpToFrame(argument);
  }
}

}  // namespace

void installWeatherCommands(QQmlApplicationEngine& engine) {
  WeatherMap* map = findWeatherMap(engine);
  if (map == nullptr) {
    std::printf("weather map missing\n");
    std::fflush(stdout);
    return;
  }
  auto lastReported = std::make_shared<int>(0);
  QObject::connect(map, &WeatherMap::weatherChanged, map, [map, lastReported] {
    if (map->framesDrawn() == *lastReported) return;
    *lastReported = map->framesDrawn();
    report(map);
  });
  QObject::connect(map, &WeatherMap::fileOpened, map, [](const QVector<QDateTime>& steps) {
    std::printf("weather file opened %d\n", int(steps.size()));
    std::fflush(stdout);
  });
  auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, map);
  auto buffer = std::make_shared<QByteArray>();
  QObject::connect(input, &QSocketNotifier::activated, map, [&engine, map, input, buffer] {
    char chunk[256];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got <= 0) {
      input->setEnabled(false);
      return;
    }
    buffer->append(chunk, int(got));
    int end = 0;
    while ((end = buffer->indexOf('\n')) >= 0) {
      run(engine, map, QString::fromUtf8(buffer->left(end)).trimmed());
      buffer->remove(0, end + 1);
    }
  });
  std::printf("weather commands ready\n");
  std::fflush(stdout);
}

}  // namespace skelvane::test
