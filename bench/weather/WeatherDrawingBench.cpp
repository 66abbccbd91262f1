// The program's overhead over its engine when drawing a forecast: the time
// from the start of the program to its window on the screen and to its first
// drawn weather frame, the time
// of a frame when stepping and while the timeline is dragged with the mouse,
// when jumping to a step not drawn yet and back to one shown before, and of
// the first frame of another entity, each against the engine alone drawing
// the same field (the 10 m wind as colours and barbs) at the same size and
// view, on a global 0.25-degree file of several steps. Beside them, the
// program's share of a processor at rest and its peak resident memory (as
// counters), and its memory after a long slide show. Needs a display (Xvfb).
//
// The engine-alone start-up runs this program again as
//   weather_drawing_bench --engine-first-frame FILE WIDTH HEIGHT RADIUS
// which makes its OpenGL context, opens the file, draws one frame and exits.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bench/ProcessMemory.h"
#include "bench/RatioReporter.h"
#include "zarvoParse.h"
#include "zarvoRender.h"

namespace {

const QString kFile = QStringLiteral(WEATHER_BENCH_FILE);
const QString kSlideShowFile = QStringLiteral(WEATHER_BENCH_SLIDE_SHOW_FILE);
constexpr uint64_t kTenMetreU = 0x20267000aULL;
constexpr uint64_t kTenMetreV = 0x20367000aULL;
constexpr int kSteps = 4;
constexpr int kRepetitions = 3;
constexpr int kStepFrames = 8;
constexpr int kQuietMs = 500;
constexpr int kSettleLimitMs = 30000;
constexpr int kRestMs = 10000;
// Twelve turns through the 8 steps with no pause between them stand in for a
// slide show of ten minutes at the default speed (up to 600 steps, fewer on a
// loaded machine): the heap kept by its freed blocks had reached its level
// well before either ends.
constexpr int kSlideShowSteps = 96;
constexpr int kWind = 1;
constexpr int kPressure = 3;

// The view of the program's weather map, as its frames report it; its
// frames are drawn at twice the map's size.
struct View {
  int width = 2000;
  int height = 1360;
  double latitude = 0.0;
  double longitude = 0.0;
  int radius = 512;
};
View gView;

// The program's folders in a scratch home of their own.
QProcessEnvironment programEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    env.insert(QString::fromLatin1(name), home + QLatin1Char('/') + QString::fromLatin1(name).toLower());
  env.insert(QStringLiteral("SKELVANE_CONFIG"), home + QStringLiteral("/skelvane.conf"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("SKELVANE_TEST_WEATHER_COMMANDS"), QStringLiteral("1"));
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  return env;
}

// Reads lines until one starts with `prefix`; the line, or empty on time-out.
QString waitForLine(QProcess& process, const char* prefix, int timeoutMs = 120000) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    if (!process.canReadLine()) process.waitForReadyRead(20);
    while (process.canReadLine()) {
      const QString line = QString::fromUtf8(process.readLine());
      if (line.startsWith(QLatin1String(prefix))) return line.trimmed();
    }
    if (process.state() == QProcess::NotRunning) break;
  }
  return {};
}

void stop(QProcess& process) {
  process.terminate();
  if (!process.waitForFinished(20000)) process.kill();
  process.waitForFinished(5000);
}

// "weather frame N step S view X Y W H LAT LON ZOOM"
void rememberView(const QString& line) {
  const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (w.size() != 13) return;
  gView.width = 2 * w[8].toInt();
  gView.height = 2 * w[9].toInt();
  gView.latitude = w[10].toDouble();
  gView.longitude = w[11].toDouble();
  gView.radius = int(std::pow(2.0, w[12].toDouble() + 6.0));
}

// The time from the start of the program to its first line starting with
// `prefix`, in a scratch home of its own; returns that line (empty on time-out).
QString timeStartToLine(benchmark::State& state, const char* prefix, const char* missing) {
  QTemporaryDir home;
  QProcess program;
  program.setProcessEnvironment(programEnvironment(home.path()));
  QElapsedTimer timer;
  timer.start();
  program.start(QStringLiteral(SKELVANE_TESTBUILD), {kFile});
  const QString line = waitForLine(program, prefix);
  const double seconds = timer.nsecsElapsed() * 1e-9;
  stop(program);
  if (line.isEmpty())
    state.SkipWithError(missing);
  else
    state.SetIterationTime(seconds);
  return line;
}

void ProgramFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const QString frame = timeStartToLine(state, "weather frame", "the program drew no weather frame");
    if (frame.isEmpty()) return;
    rememberView(frame);
  }
}

// The time from the start of the program to its window's first picture on
// the screen (toolbar and chart, the forecast not drawn yet).
void ProgramWindow(benchmark::State& state) {
  for (auto _ : state)
    if (timeStartToLine(state, "weather window shown", "the program showed no window").isEmpty()) return;
}

void EngineFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    QProcess engine;
    QElapsedTimer timer;
    timer.start();
    engine.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--engine-first-frame"), kFile, QString::number(gView.width),
                  QString::number(gView.height), QString::number(gView.radius)});
    const QString frame = waitForLine(engine, "engine frame");
    const double seconds = timer.nsecsElapsed() * 1e-9;
    engine.waitForFinished(20000);
    if (frame.isEmpty()) {
      state.SkipWithError("the engine drew no frame");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

// Reads frame lines until one of step `step`; false on time-out.
bool waitForStepFrame(QProcess& program, int step) {
  const QByteArray expected = " step " + QByteArray::number(step) + " ";
  QString frame;
  do {
    frame = waitForLine(program, "weather frame", 60000);
  } while (!frame.isEmpty() && !frame.toUtf8().contains(expected));
  return !frame.isEmpty();
}

// The program on the benchmark's file, once it has drawn its first frame.
bool startProgram(benchmark::State& state, QProcess& program, const QTemporaryDir& home,
                  const QString& file = kFile) {
  program.setProcessEnvironment(programEnvironment(home.path()));
  program.start(QStringLiteral(SKELVANE_TESTBUILD), {file});
  if (!waitForLine(program, "weather frame").isEmpty()) return true;
  state.SkipWithError("the program drew no weather frame");
  return false;
}

// Reads and drops the program's lines for `milliseconds`.
void dropLinesFor(QProcess& program, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds && program.state() != QProcess::NotRunning) {
    program.waitForReadyRead(20);
    program.readAll();
  }
}

// The processor time the process has used so far (user and system, all threads).
double processorSeconds(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command's name, which may hold spaces, in brackets.
  const size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 > text.size()) return 0.0;
  std::istringstream fields(text.substr(nameEnd + 2));
  std::string field;
  // state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime
  for (int i = 0; i < 11; ++i) fields >> field;
  double user = 0.0;
  double system = 0.0;
  fields >> user >> system;
  return (user + system) / double(sysconf(_SC_CLK_TCK));
}

// Waits until the program has done what it does by itself (the whole frame
// after the one at the map's size, the next step drawn ahead): the first
// half second in which it used under a twentieth of a processor, at most
// kSettleLimitMs. A fixed wait is too short on a loaded machine.
void settle(QProcess& program) {
  QElapsedTimer total;
  total.start();
  while (total.elapsed() < kSettleLimitMs && program.state() != QProcess::NotRunning) {
    const double before = processorSeconds(program.processId());
    dropLinesFor(program, kQuietMs);
    if (processorSeconds(program.processId()) - before < 0.05 * kQuietMs * 1e-3) return;
  }
}

// The slide show stopped on step `step`, once the program has drawn all it
// draws by itself there; false when the step is not shown.
bool showStoppedAt(QProcess& program, int step) {
  program.write("frame " + QByteArray::number(step) + '\n');
  if (!waitForStepFrame(program, step)) return false;
  settle(program);
  return true;
}

void reportPeakMemory(benchmark::State& state, const QProcess& program) {
  state.counters["peak_MB"] = zarvo::bench::PeakMemoryMB(std::to_string(program.processId()));
}

// A command to the program timed to its first frame of step `step`.
bool timeToStepFrame(benchmark::State& state, QProcess& program, const QByteArray& command, int step) {
  QElapsedTimer timer;
  timer.start();
  program.write(command + '\n');
  if (!waitForStepFrame(program, step)) {
    state.SkipWithError("no frame of the step");
    return false;
  }
  state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
  return true;
}

// A jump from the shown step 0 to step 3, which is neither drawn before nor
// the next one drawn ahead; with `back`, the time of the jump back to step 0
// afterwards, whose frame was shown two steps earlier. Each iteration in a
// program of its own, so that no frame is left from the one before.
void timeStepChange(benchmark::State& state, bool back) {
  constexpr int kShown = 0;
  constexpr int kFar = 3;
  for (auto _ : state) {
    QTemporaryDir home;
    QProcess program;
    if (!startProgram(state, program, home)) return;
    program.write("stop\n");
    if (!showStoppedAt(program, kShown)) {
      state.SkipWithError("no frame of the first step");
      stop(program);
      return;
    }
    bool timed = false;
    if (!back) {
      timed = timeToStepFrame(state, program, "frame " + QByteArray::number(kFar), kFar);
    } else if (showStoppedAt(program, kFar)) {
      timed = timeToStepFrame(state, program, "frame " + QByteArray::number(kShown), kShown);
    } else {
      state.SkipWithError("no frame of the step jumped to");
    }
    if (timed) reportPeakMemory(state, program);
    stop(program);
    if (!timed) return;
  }
}

void ProgramUnvisitedStepFrame(benchmark::State& state) { timeStepChange(state, false); }

void ProgramVisitedStepFrame(benchmark::State& state) { timeStepChange(state, true); }

// The pressure activated while the wind is shown on a later step, timed to
// the first frame of the pressure (on the first step, where a new entity starts).
void ProgramEntityFrame(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir home;
    QProcess program;
    if (!startProgram(state, program, home)) return;
    program.write("entity " + QByteArray::number(kWind) + '\n');
    const bool wind = !waitForLine(program, "weather entity").isEmpty();
    program.write("stop\n");
    if (!wind || !showStoppedAt(program, 2)) {
      state.SkipWithError("no wind on the third step");
      stop(program);
      return;
    }
    const bool timed = timeToStepFrame(state, program, "entity " + QByteArray::number(kPressure), 0);
    if (timed) {
      program.write("stop\n");
      settle(program);
      reportPeakMemory(state, program);
    }
    stop(program);
    if (!timed) return;
  }
}

// The program left alone with the file shown and the slide show stopped:
// its share of one processor over the time at rest.
void ProgramAtRest(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir home;
    QProcess program;
    if (!startProgram(state, program, home)) return;
    program.write("stop\n");
    settle(program);
    const double before = processorSeconds(program.processId());
    QElapsedTimer timer;
    timer.start();
    dropLinesFor(program, kRestMs);
    const double wall = timer.nsecsElapsed() * 1e-9;
    const double used = processorSeconds(program.processId()) - before;
    if (program.state() == QProcess::NotRunning) {
      state.SkipWithError("the program ended at rest");
      return;
    }
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100.0 * used / wall;
    reportPeakMemory(state, program);
    stop(program);
  }
}

// The slide show over kSlideShowSteps steps of the 8-step file, each drawn
// anew, with no pause between the steps: the program's resident memory
// before, its peak, and what it holds once the show is stopped, in MiB.
// Timed: the mean time of a step.
void ProgramSlideShowMemory(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir home;
    QProcess program;
    // Beyond the fastest speed the settings offer: a step follows as soon as
    // the one before is shown.
    const QString settings = home.path() + QStringLiteral("/xdg_config_home/Skelvane");
    QDir().mkpath(settings);
    QFile file(settings + QStringLiteral("/Skelvane.4.ini"));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("[2.0]\n2.0=true\n\n[SettingsAnimationSpeed]\nSettingsAnimationSpeed=10\n") < 0) {
      state.SkipWithError("the settings cannot be written");
      return;
    }
    file.close();
    if (!startProgram(state, program, home, kSlideShowFile)) return;
    program.write("stop\n");
    settle(program);
    const std::string pid = std::to_string(program.processId());
    const double before = zarvo::bench::ResidentMemoryMB(pid);
    QElapsedTimer timer;
    timer.start();
    program.write("play\n");
    // A step not drawn before may come in two frames (at the map's size,
    // then at twice its size): the steps are counted.
    int shown = 0;
    QString step = QStringLiteral("0");
    while (shown < kSlideShowSteps) {
      const QStringList frame = waitForLine(program, "weather frame", 60000).split(QLatin1Char(' '));
      if (frame.size() < 5) break;
      if (frame[4] != step) ++shown;
      step = frame[4];
    }
    const double seconds = timer.nsecsElapsed() * 1e-9;
    program.write("stop\n");
    settle(program);
    if (shown < kSlideShowSteps) {
      state.SkipWithError("the slide show stopped drawing");
      stop(program);
      return;
    }
    state.SetIterationTime(seconds / shown);
    state.counters["before_MB"] = before;
    state.counters["peak_MB"] = zarvo::bench::PeakMemoryMB(pid);
    state.counters["after_MB"] = zarvo::bench::ResidentMemoryMB(pid);
    stop(program);
  }
}

// One step further per iteration by `command` followed by the step, each
// timed to the frame of that step.
int timeStepFrames(benchmark::State& state, QProcess& program, const QByteArray& command) {
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % kSteps;
    if (!timeToStepFrame(state, program, command + QByteArray::number(step), step)) break;
  }
  return step;
}

// Steps of the running program, one frame each, as the timeline asks.
void ProgramStepFrame(benchmark::State& state) {
  QTemporaryDir home;
  QProcess program;
  if (!startProgram(state, program, home)) return;
  program.write("stop\n");
  timeStepFrames(state, program, "frame ");
  stop(program);
}

// The timeline dragged with the mouse in the running program's window: the
// button held on the slider and moved from step to step, each move timed to
// the frame of the step it reached.
void ProgramDragFrame(benchmark::State& state) {
  QTemporaryDir home;
  QProcess program;
  if (!startProgram(state, program, home)) return;
  program.write("frame 0\n");
  program.write("drag press 0\n");
  if (!waitForStepFrame(program, 0)) {
    state.SkipWithError("no frame of the first step");
    stop(program);
    return;
  }
  const int last = timeStepFrames(state, program, "drag move ");
  program.write("drag release " + QByteArray::number(last) + '\n');
  stop(program);
}

// An OpenGL context of this process with a framebuffer of the frames' size.
struct EngineTarget {
  EngineTarget(int width, int height) {
    context.create();
    surface.setFormat(context.format());
    surface.create();
    ready = context.makeCurrent(&surface) && zarvoInitDisplayMode(false) == 1;
    if (ready) fbo = std::make_unique<QOpenGLFramebufferObject>(width, height);
  }
  ~EngineTarget() {
    fbo.reset();
    context.doneCurrent();
  }
  // The wind of the file's current step as the program's wind painter draws
  // it: colours, then barbs with the same style.
  void drawWind(GribHandle file) {
    fbo->bind();
    QOpenGLFunctions* gl = context.functions();
    gl->glViewport(0, 0, fbo->width(), fbo->height());
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    SurfaceHandle view = zarvoCreateProxySurface(fbo->handle(), fbo->texture(), unsigned(fbo->width()),
                                                 unsigned(fbo->height()));
    zarvoSetSurfaceCenterPoint(view, gView.longitude, gView.latitude);
    zarvoSetSurfaceRadius(view, unsigned(gView.radius));
    zarvoAttachOpenglObjects(view, fbo->handle(), fbo->texture());
    zarvoAssignDataMask(view, nullptr);
    zarvActivateSlideShowMode(view, 0);
    StyleHandle style = zarvoCreateStyle();
    ColorScaleHandle scale = zarvoCreateDefaultColorScale(kTenMetreU);
    zarvoAssignColorScale(style, scale);
    zarvoDeleteColorScale(scale);
    zarvoSetViewStyle(style, 1);
    zarvoSetFilter(view, 6);
    zarvoDrawDualMeteoData(view, file, kTenMetreU, kTenMetreV, style);
    zarvoSetViewStyle(style, 2);
    zarvoDrawDualMeteoData(view, file, kTenMetreU, kTenMetreV, style);
    zarvoDeleteStyle(style);
    zarvoDeleteSurface(view);
    gl->glFinish();
  }
  QOpenGLContext context;
  QOffscreenSurface surface;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  bool ready = false;
};

void EngineStepFrame(benchmark::State& state) {
  EngineTarget target(gView.width, gView.height);
  GribHandle file = zarvoOpenGribFile(kFile.toUtf8().constData());
  if (!target.ready || file == nullptr) {
    state.SkipWithError("no OpenGL context or no file");
    if (file) zarvoCloseGribFile(file);
    return;
  }
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % kSteps;
    QElapsedTimer timer;
    timer.start();
    zarvoGoToCompound(file, step);
    target.drawWind(file);
    state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
  }
  zarvoCloseGribFile(file);
}

int engineFirstFrame(const QStringList& arguments) {
  if (arguments.size() < 6) return 2;
  gView.width = arguments[3].toInt();
  gView.height = arguments[4].toInt();
  gView.radius = arguments[5].toInt();
  EngineTarget target(gView.width, gView.height);
  GribHandle file = zarvoOpenGribFile(arguments[2].toUtf8().constData());
  if (!target.ready || file == nullptr) return 1;
  target.drawWind(file);
  std::printf("engine frame\n");
  std::fflush(stdout);
  zarvoCloseGribFile(file);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() > 1 && arguments[1] == QLatin1String("--engine-first-frame"))
    return engineFirstFrame(arguments);

  benchmark::Initialize(&argc, argv);
  // The program first: its frames tell the size and view the engine draws.
  benchmark::RegisterBenchmark("ProgramFirstFrame", ProgramFirstFrame)
      ->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ProgramWindow", ProgramWindow)
      ->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("EngineFirstFrame", EngineFirstFrame)
      ->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ProgramStepFrame", ProgramStepFrame)
      ->Iterations(kStepFrames)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ProgramDragFrame", ProgramDragFrame)
      ->Iterations(kStepFrames)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ProgramUnvisitedStepFrame", ProgramUnvisitedStepFrame)
      ->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ProgramVisitedStepFrame", ProgramVisitedStepFrame)
      ->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ProgramEntityFrame", ProgramEntityFrame)
      ->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  // Ten seconds are a mean already: once.
  benchmark::RegisterBenchmark("ProgramAtRest", ProgramAtRest)
      ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ProgramSlideShowMemory", ProgramSlideShowMemory)
      ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("EngineStepFrame", EngineStepFrame)
      ->Iterations(kStepFrames)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  zarvo::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("start to window", "ProgramWindow", "EngineFirstFrame", "engine first frame");
  reporter.PrintRatio("start to first forecast", "ProgramFirstFrame", "EngineFirstFrame", "engine");
  reporter.PrintRatio("frame when stepping", "ProgramStepFrame", "EngineStepFrame", "engine");
  reporter.PrintRatio("frame while dragging the timeline", "ProgramDragFrame", "EngineStepFrame", "engine");
  reporter.PrintRatio("jump to a step not drawn yet", "ProgramUnvisitedStepFrame", "EngineStepFrame", "engine");
  reporter.PrintRatio("jump back to a step shown before", "ProgramVisitedStepFrame", "EngineStepFrame", "engine");
  reporter.PrintRatio("first frame of another entity", "ProgramEntityFrame", "EngineStepFrame", "engine wind");
  return 0;
}
