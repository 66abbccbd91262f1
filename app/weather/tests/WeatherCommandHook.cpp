/*
 * Lets a test drive the weather map by lines on standard input and follow it by lines on standard
 * output. installWeatherCommands finds the map in the loaded QML, ties signals of the map and its
 * window to printed reports, and passes each complete input line to run. That calls the map, the
 * weather center or the settings, or sends mouse events to the timeline slider. Commands such as
 * "frame" and "play" print nothing themselves: their effect is told by the signals. Each report is
 * flushed at once, so a reader on a pipe sees it without delay.
 */
#include "WeatherCommandHook.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>
#include <unistd.h>

#include "base/ServiceRegistry.h"
#include "weather/WeatherCenter.h"
#include "weather/WeatherMap.h"

namespace skelvane::test {
namespace {

// Milliseconds from an "entity" command to its report. It is a fixed wait, not an answer from the
// map.
constexpr int kSettleMs = 500;

// Searches below the root objects, not the roots themselves, and returns null if no map of that
// name is loaded.
WeatherMap* findWeatherMap(QQmlApplicationEngine& engine) {
  for (QObject* root : engine.rootObjects())
    if (auto* map = root->findChild<WeatherMap*>(QStringLiteral("weatherMap"))) return map;
  return nullptr;
}

// Goes by type alone. On null, run falls back to the settings.
WeatherCenter* findWeatherCenter(QQmlApplicationEngine& engine) {
  for (QObject* root : engine.rootObjects())
    if (auto* center = root->findChild<WeatherCenter*>()) return center;
  return nullptr;
}

// The slider is reached through the bar's "timeline" property. A missing bar and a property that
// holds no item both give null.
QQuickItem* findTimelineSlider(QQmlApplicationEngine& engine) {
  for (QObject* root : engine.rootObjects())
    if (auto* bar = root->findChild<QQuickItem*>(QStringLiteral("timelineBar")))
      return qvariant_cast<QQuickItem*>(bar->property("timeline"));
  return nullptr;
}

// The middle of step `step` on the timeline slider, in window coordinates.
QPointF stepCentre(QQuickItem* slider, int step) {
  // "to" is the last step, hence the added one. With "to" 9 and a width of 200, ten steps are 20
  // wide each and step 3 has its middle at 70. The middle keeps rounding from reaching a
  // neighbouring step.
  const int steps = slider->property("to").toInt() + 1;
  const double x = (step + 0.5) * slider->width() / std::max(steps, 1);
  return slider->mapToScene(QPointF(x, slider->height() / 2));
}

// A mouse event on the slider's window, delivered as the window system's are.
void sendMouse(QQuickItem* slider, QEvent::Type type, const QPointF& at) {
  QQuickWindow* window = slider->window();
  if (!window) return;
  // Qt tells the button that changed apart from those held after the event: a press has left in
  // both, a move only holds left, and a release names left but holds nothing.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, at, window->mapToGlobal(at.toPoint()), button, held, Qt::NoModifier);
  // Delivery is synchronous, so the handlers have run on return and the event can live on the
  // stack.
  QCoreApplication::sendEvent(window, &event);
}

// "drag press N", "drag move N", "drag release N": the mouse on step N of the timeline.
void drag(QQmlApplicationEngine& engine, const QStringList& words) {
  QQuickItem* slider = findTimelineSlider(engine);
  // A line of fewer than three words is ignored before words[2] is read.
  if (!slider || words.size() < 3) return;
  const QPointF at = stepCentre(slider, words[2].toInt());
  if (words[1] == QLatin1String("press"))
    sendMouse(slider, QEvent::MouseButtonPress, at);
  else if (words[1] == QLatin1String("move"))
    sendMouse(slider, QEvent::MouseMove, at);
  else if (words[1] == QLatin1String("release"))
    sendMouse(slider, QEvent::MouseButtonRelease, at);
}

QQuickItem* findTimelineBar(QQmlApplicationEngine& engine) {
  for (QObject* root : engine.rootObjects())
    if (auto* bar = root->findChild<QQuickItem*>(QStringLiteral("timelineBar"))) return bar;
  return nullptr;
}

// What "swaps" and "grab" need across commands.
struct HookState {
  // Counted in the frameSwapped handler, which may run on the render thread, and read by "swaps"
  // on the main thread, hence atomic.
  std::atomic<int> windowFrames{0};
  // Empty until a "grab" command names a folder; until then grabShown does nothing.
  QString grabFolder;
  int grabbed = 0;
};

HookState& hookState() {
  static HookState state;
  return state;
}

// The window as the user sees it now, with the captions and the timeline of
// the step just reported.
void grabShown(QQmlApplicationEngine& engine, WeatherMap* map, int step) {
  HookState& state = hookState();
  if (state.grabFolder.isEmpty() || !map->window()) return;
  const QImage picture = map->window()->grabWindow();
  // Numbering starts at 1 and goes on when the folder changes, so the first picture is
  // shown-1.png.
  const int n = ++state.grabbed;
  picture.save(QStringLiteral("%1/shown-%2.png").arg(state.grabFolder).arg(n));
  QQuickItem* bar = findTimelineBar(engine);
  // -1 tells that no timeline bar was found. Otherwise the bar's position is printed beside the
  // map's step, so that the two can be compared.
  const int position = bar ? bar->property("currentFrameIndex").toInt() : -1;
  std::printf("weather shown %d step %d time %s position %d\n", n, step, qPrintable(map->time()), position);
  std::fflush(stdout);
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
  // A missing or unreadable number counts as 0: "isobars" alone hides them and "frame" alone jumps
  // to step 0.
  const int argument = words.size() > 1 ? words[1].toInt() : 0;

  const auto settings = ServiceRegistry::instance().appSettings();
  if (words[0] == QLatin1String("entity")) {
    if (WeatherCenter* center = findWeatherCenter(engine))
      center->activateWeather(argument);
    else if (settings)
      settings->setMeteoEntity(argument);
    // The map answers queued, and starts a slide show: reported once it has.
    QTimer::singleShot(kSettleMs, map, [argument] {
      // The map is the timer's context, so nothing is printed if it is destroyed during the wait.
      std::printf("weather entity %d\n", argument);
      std::fflush(stdout);
    });
  } else if (words[0] == QLatin1String("isobars") && settings) {
    settings->setIsobarsShown(argument != 0);
  } else if (words[0] == QLatin1String("stop")) {
    map->stop();
  } else if (words[0] == QLatin1String("frame")) {
    // Stopped first, or a running slide show would move on from the step jumped to.
    map->stop();
    map->jumpToFrame(argument);
  } else if (words[0] == QLatin1String("drag")) {
    drag(engine, words);
  } else if (words[0] == QLatin1String("play")) {
    map->play();
  } else if (words[0] == QLatin1String("slow")) {
    map->delayFrames(argument);
  } else if (words[0] == QLatin1String("swaps")) {
    std::printf("weather swaps %d frames %d\n", hookState().windowFrames.load(), map->framesDrawn());
    std::fflush(stdout);
  } else if (words[0] == QLatin1String("steps")) {
    std::printf("weather steps asked %d shown %d\n", map->requestedFrame(), map->currentFrame());
    std::fflush(stdout);
  } else if (words[0] == QLatin1String("grab") && words.size() > 1) {
    // Only the first word is taken, so a folder with a space in its path is cut there. From now on
    // each rendered step is saved.
    hookState().grabFolder = words[1];
  }
}

}  // namespace

// Call this after the QML is loaded, as the map is looked up once. The handlers hold the engine by
// reference, so it must outlive the map.
void installWeatherCommands(QQmlApplicationEngine& engine) {
  WeatherMap* map = findWeatherMap(engine);
  if (map == nullptr) {
    std::printf("weather map missing\n");
    std::fflush(stdout);
    return;
  }
  // A frame drawn ahead is shown later without another drawing: a new step
  // on screen is reported too.
  auto lastReported = std::make_shared<std::pair<int, int>>(0, -1);
  // The signal may come with nothing new to tell, so the count and step are compared as a pair.
  // After 5 drawings at step 2, showing step 3 from a frame drawn ahead gives (5, 3) and is
  // reported; a repeat of it is not.
  QObject::connect(map, &WeatherMap::weatherChanged, map, [map, lastReported] {
    const std::pair<int, int> now(map->framesDrawn(), map->currentFrame());
    if (now == *lastReported) return;
    *lastReported = now;
    report(map);
  });
  // The direct connection runs this on the thread that swaps, so it touches no item of the scene,
  // only the atomic counter and the output.
  if (QQuickWindow* window = map->window())
    QObject::connect(window, &QQuickWindow::frameSwapped, map, [] {
      // The window's first picture on the screen (its toolbar and chart) is told once.
      if (hookState().windowFrames++ > 0) return;
      std::printf("weather window shown\n");
      std::fflush(stdout);
    }, Qt::DirectConnection);
  // Connected after the window's own handlers: the timeline has moved.
  QObject::connect(map, &WeatherMap::frameRendered, map,
                   [&engine, map](int step) { grabShown(engine, map, step); });
  QObject::connect(map, &WeatherMap::busyChanged, map, [map] {
    std::printf("weather busy %d\n", map->busy() ? 1 : 0);
    std::fflush(stdout);
  });
  QObject::connect(map, &WeatherMap::fileOpened, map, [](const QVector<QDateTime>& steps) {
    std::printf("weather file opened %d\n", int(steps.size()));
    std::fflush(stdout);
  });
  auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, map);
  // Holds an unfinished line between reads: "fra" waits here until "me 3" and its line break
  // arrive.
  auto buffer = std::make_shared<QByteArray>();
  QObject::connect(input, &QSocketNotifier::activated, map, [&engine, map, input, buffer] {
    char chunk[256];
    // One read for each activation, since a second could block. Input beyond 256 bytes activates
    // the notifier again.
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got <= 0) {
      // At the end of input the descriptor stays readable, so the notifier would otherwise fire
      // without pause.
      input->setEnabled(false);
      return;
    }
    buffer->append(chunk, int(got));
    int end = 0;
    // One read may bring several lines; they run in order, and what follows the last line break
    // stays in the buffer.
    while ((end = buffer->indexOf('\n')) >= 0) {
      run(engine, map, QString::fromUtf8(buffer->left(end)).trimmed());
      buffer->remove(0, end + 1);
    }
  });
  // Printed last, so whoever waits for it knows that the handlers are connected.
  std::printf("weather commands ready\n");
  std::fflush(stdout);
}

}  // namespace skelvane::test
