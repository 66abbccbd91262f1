// The program's overhead over its engine when drawing a forecast: the time
// from the start of the program to its first drawn weather frame, the time
// of a frame when stepping and while the timeline is dragged with the mouse,
// each against the engine alone drawing the
// same field (the 10 m wind as colours and barbs) at the same size and view,
// on a global 0.25-degree file of several steps. Needs a display (Xvfb).
//
// The engine-alone start-up runs this program again as
//   weather_drawing_bench --engine-first-frame FILE WIDTH HEIGHT RADIUS
// which makes its OpenGL context, opens the file, draws one frame and exits.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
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
#include <memory>

#include "bench/RatioReporter.h"
#include "zarvoParse.h"
#include "zarvoRender.h"

namespace {

const QString kFile = QStringLiteral(WEATHER_BENCH_FILE);
constexpr uint64_t kTenMetreU = 0x20267000aULL;
constexpr uint64_t kTenMetreV = 0x20367000aULL;
constexpr int kSteps = 4;
constexpr int kRepetitions = 3;
constexpr int kStepFrames = 8;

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

void ProgramFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(programEnvironment(home.path()));
    QElapsedTimer timer;
    timer.start();
    program.start(QStringLiteral(SKELVANE_TESTBUILD), {kFile});
    const QString frame = waitForLine(program, "weather frame");
    const double seconds = timer.nsecsElapsed() * 1e-9;
    stop(program);
    if (frame.isEmpty()) {
      state.SkipWithError("the program drew no weather frame");
      return;
    }
    rememberView(frame);
    state.SetIterationTime(seconds);
  }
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
bool startProgram(benchmark::State& state, QProcess& program, const QTemporaryDir& home) {
  program.setProcessEnvironment(programEnvironment(home.path()));
  program.start(QStringLiteral(SKELVANE_TESTBUILD), {kFile});
  if (!waitForLine(program, "weather frame").isEmpty()) return true;
  state.SkipWithError("the program drew no weather frame");
  return false;
}

// One step further per iteration by `command` followed by the step, each
// timed to the frame of that step.
int timeStepFrames(benchmark::State& state, QProcess& program, const QByteArray& command) {
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % kSteps;
    QElapsedTimer timer;
    timer.start();
    program.write(command + QByteArray::number(step) + '\n');
    if (!waitForStepFrame(program, step)) {
      state.SkipWithError("no frame of the step");
      break;
    }
    state.SetIterationTime(timer.nsecsElapsed() * 1e-9);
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
  benchmark::RegisterBenchmark("EngineFirstFrame", EngineFirstFrame)
      ->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ProgramStepFrame", ProgramStepFrame)
      ->Iterations(kStepFrames)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ProgramDragFrame", ProgramDragFrame)
      ->Iterations(kStepFrames)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("EngineStepFrame", EngineStepFrame)
      ->Iterations(kStepFrames)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
  zarvo::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("start to first frame", "ProgramFirstFrame", "EngineFirstFrame", "engine");
  reporter.PrintRatio("frame when stepping", "ProgramStepFrame", "EngineStepFrame", "engine");
  reporter.PrintRatio("frame while dragging the timeline", "ProgramDragFrame", "EngineStepFrame", "engine");
  return 0;
}
