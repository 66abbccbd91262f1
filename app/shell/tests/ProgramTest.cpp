// The real program in a real window under Xvfb: start-up with a forecast file,
// the log, the main window's pixels, closing, a broken main document, and a
// real crash whose envelope the next start uploads.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "CrashCaptureServer.h"
#include "ShellTestEnvironment.h"
#include "ToolRun.h"

namespace skelvane {
namespace {

using test::CrashCaptureServer;
using test::readFile;
using test::writeFile;

const QString kSample = QStringLiteral("/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2");

// One user: a home of its own with its config, downloads and crash folders.
class ProgramTest : public ::testing::Test {
 protected:
  QString dataRoot() const { return home.path() + QStringLiteral("/Downloads/zarvo.com/Skelvane/"); }
  QString config() const { return home.path() + QStringLiteral("/config/Skelvane/skelvane.conf"); }

  void start(QProcess& program, const QString& executable, const QStringList& arguments,
             const QMap<QString, QString>& extra = {}) {
    QProcessEnvironment env = test::isolatedProgramEnvironment(home.path());
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) env.insert(it.key(), it.value());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(executable, arguments);
    ASSERT_TRUE(program.waitForStarted(10000));
  }

  // Collects the program's output until `text` appears.
  bool waitForOutput(QProcess& program, const QString& text, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
      program.waitForReadyRead(100);
      output += QString::fromUtf8(program.readAll());
      if (output.contains(text)) return true;
      if (program.state() == QProcess::NotRunning) return output.contains(text);
    }
    return false;
  }

  static int run(const QString& tool, const QStringList& arguments) { return skelvane::test::run(tool, arguments); }

  // Ctrl+Q in the focused window, as a user closes it.
  void closeWithKeyboard(QProcess& program, const QString& window) {
    // A loaded machine may still be busy with the window's first frames when
    // the keys arrive: a user would press them once more.
    for (int attempt = 0; attempt < 5 && program.state() != QProcess::NotRunning; ++attempt) {
      // Xvfb has no window manager: the keyboard follows the pointer unless a
      // window holds the focus, so the pointer rests on the toolbar as well.
      run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                      QStringLiteral("640"), QStringLiteral("20")});
      run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
      run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+q")});
      program.waitForFinished(10000);
    }
    ASSERT_TRUE(program.state() == QProcess::NotRunning) << "the window did not close";
    output += QString::fromUtf8(program.readAll());
  }

  QTemporaryDir home;
  QString output;

  // The program's state, output and crash reports, for a failure's message.
  std::string failure(QProcess& program) {
    program.waitForFinished(1000);
    output += QString::fromUtf8(program.readAll());
    return test::programReport(program, output, home.path());
  }
};

bool near(QRgb pixel, QRgb expected, int tolerance = 6) {
  return std::abs(qRed(pixel) - qRed(expected)) <= tolerance && std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

double shareOf(const QImage& image, const QRect& area, QRgb colour) {
  int matching = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) matching += near(image.pixel(x, y), colour) ? 1 : 0;
  return double(matching) / (area.width() * area.height());
}

TEST_F(ProgramTest, OpensTheCommandLineFileLogsAndClosesWithZero) {
  ASSERT_TRUE(QFileInfo::exists(kSample)) << "python-grib-doc is not installed";
  QProcess program;
  start(program, QStringLiteral(SKELVANE_EXECUTABLE), {kSample, QStringLiteral("ignored-second-argument")});
  ASSERT_TRUE(waitForOutput(program, QStringLiteral("Weather file from the command line: ") + kSample))
      << output.toStdString();
  const QString window = skelvane::test::visibleWindowOf(program.processId());
  ASSERT_FALSE(window.isEmpty()) << failure(program);

  // The first frames may take a while on a loaded machine (the splash waits
  // for the service's first answer): look for up to 90 s until the
  // window shows its chrome, then once more for the map's items.
  const QString shot = QStringLiteral(SKELVANE_SCREENSHOT_DIR "/skelvane-main-window.png");
  // The window's chrome and the colours of the offline chart under the weather.
  const QRgb chrome = qRgb(0x0c, 0x2b, 0x4a), sea = qRgb(201, 219, 231), land = qRgb(239, 235, 223);
  const QRect toolbar(300, 5, 400, 45), footerLeft(10, 765, 120, 35), map(0, 80, 1440, 660);
  const auto chartShare = [&](const QImage& image) { return shareOf(image, map, sea) + shareOf(image, map, land); };
  // The start-up picture is dark blue all over; the weather is light.
  const auto splashShare = [&](const QImage& image) {
    int dark = 0;
    for (int y = map.top(); y <= map.bottom(); y += 4)
      for (int x = map.left(); x <= map.right(); x += 4) {
        const QRgb pixel = image.pixel(x, y);
        dark += (qRed(pixel) < 60 && qGreen(pixel) < 110 && qBlue(pixel) < 170) ? 1 : 0;
      }
    return double(dark) / ((map.width() / 4 + 1) * (map.height() / 4 + 1));
  };
  QImage image;
  QElapsedTimer timer;
  timer.start();
  // The window with its toolbar and chart, once two grabs in a row agree.
  QImage previous;
  while (timer.elapsed() < 90000) {
    QThread::msleep(100);
    ASSERT_EQ(run(QStringLiteral("import"), {QStringLiteral("-window"), window, shot}), 0);
    previous = image;
    image.load(shot);
    if (!image.isNull() && image == previous && shareOf(image, toolbar, chrome) > 0.5 && chartShare(image) < 0.2 &&
        splashShare(image) < 0.2)
      break;
  }
  ASSERT_FALSE(image.isNull());
  // A first start: three quarters of the 1920 x 1080 screen.
  EXPECT_EQ(image.size(), QSize(1440, 810));
  // The toolbar's buttons lie on panels of the style's background colour.
  EXPECT_GT(shareOf(image, toolbar, chrome), 0.5);     // toolbar
  EXPECT_GT(shareOf(image, footerLeft, chrome), 0.5);  // footer with the timeline's buttons
  // The file's weather covers the chart (its pixels are checked by the
  // weather drawing test).
  EXPECT_LT(chartShare(image), 0.2);
  EXPECT_LT(splashShare(image), 0.2);

  closeWithKeyboard(program, window);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);

  // Every log line on standard output has the program's form (the GRIB
  // reader prints notes of its own), and the day's file holds them.
  const QRegularExpression line(QStringLiteral("^(Debug|Info|Warning|Critical|Fatal)\\[\\d\\d:\\d\\d:\\d\\d\\]: .* \\(.*:\\d+, .*\\)$"));
  int lines = 0;
  for (const QString& text : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (!QRegularExpression(QStringLiteral("^(Debug|Info|Warning|Critical|Fatal)\\[")).match(text).hasMatch()) continue;
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
    ++lines;
  }
  EXPECT_GT(lines, 3);
  EXPECT_TRUE(output.contains(QStringLiteral("(qrc:/qml/main.qml:")));
  EXPECT_TRUE(output.contains(QStringLiteral("OpenSSL support status:")));
  // The file went through the weather centre into the cache: its first
  // entity (wind) became the current one.
  EXPECT_TRUE(output.contains(QStringLiteral("Weather ready: 1 ") + kSample)) << output.toStdString();
  const QDate today = QDate::currentDate();
  const QString log = dataRoot() + QStringLiteral("logs/") + today.toString(QStringLiteral("yyyy/MM")) +
                      QStringLiteral("/log_") + today.toString(QStringLiteral("dd")) + QStringLiteral(".txt");
  EXPECT_TRUE(readFile(log).contains("Weather file from the command line: " + kSample.toUtf8()));
  EXPECT_TRUE(readFile(home.path() + QStringLiteral("/config/Skelvane/Skelvane.4.ini")).contains("[2.0]\n2.0=true"));
  EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("core*")}).isEmpty());
}

// The toolbar as a user meets it: the file's first entity is selected, a click
// on another meteo button shows that entity and moves the selection there.
TEST_F(ProgramTest, AMeteoButtonClickShowsItsEntity) {
  ASSERT_TRUE(QFileInfo::exists(kSample)) << "python-grib-doc is not installed";
  QProcess program;
  start(program, QStringLiteral(SKELVANE_EXECUTABLE), {kSample});
  ASSERT_TRUE(waitForOutput(program, QStringLiteral("Weather ready: 1 "))) << output.toStdString();
  const QString window = skelvane::test::visibleWindowOf(program.processId());
  ASSERT_FALSE(window.isEmpty()) << failure(program);

  // Menu (61 px) and the resource (202 px) come first, then 49-pixel buttons
  // in the order of the entity list: wind, precipitation, pressure, ...
  const QRect wind(292, 10, 40, 50), pressure(390, 10, 40, 50);
  const QRgb selection = qRgb(0x14, 0x8a, 0xc7);
  const QString shot = QStringLiteral(SKELVANE_SCREENSHOT_DIR "/skelvane-toolbar.png");
  auto grab = [&]() {
    EXPECT_EQ(run(QStringLiteral("import"), {QStringLiteral("-window"), window, shot}), 0);
    return QImage(shot);
  };
  QImage image;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 30000 && !(shareOf(image = grab(), wind, selection) > 0.3)) QThread::msleep(100);
  EXPECT_GT(shareOf(image, wind, selection), 0.3);
  EXPECT_LT(shareOf(image, pressure, selection), 0.05);

  run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                  QString::number(pressure.center().x()), QString::number(pressure.center().y())});
  run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
  EXPECT_TRUE(waitForOutput(program, QStringLiteral("Weather ready: 3 "))) << output.toStdString();
  // Off the button, so that its hover highlight does not tint the colours.
  run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("640"),
                                  QStringLiteral("400")});
  timer.restart();
  while (timer.elapsed() < 30000 && !(shareOf(image = grab(), pressure, selection) > 0.3)) QThread::msleep(100);
  EXPECT_GT(shareOf(image, pressure, selection), 0.3);
  EXPECT_LT(shareOf(image, wind, selection), 0.05);

  closeWithKeyboard(program, window);
  EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(ProgramTest, WithoutAFileNothingIsOpened) {
  QProcess program;
  start(program, QStringLiteral(SKELVANE_EXECUTABLE), {});
  const QString window = skelvane::test::visibleWindowOf(program.processId());
  ASSERT_FALSE(window.isEmpty()) << failure(program);
  closeWithKeyboard(program, window);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_FALSE(output.contains(QStringLiteral("Weather file from the command line")));
}

// A start with a forecast and a close log no warning, and Qt's own settings
// (the stock file dialog keeps its folder there) land beside the program's,
// never in a folder of an unknown organisation nor in skelvane.conf.
TEST_F(ProgramTest, AStartLogsNoWarningAndQtsSettingsStayInTheProgramsFolder) {
  ASSERT_TRUE(QFileInfo::exists(kSample)) << "python-grib-doc is not installed";
  writeFile(config(), "defaultAccountLogin=builtin\n");
  QProcess program;
  start(program, QStringLiteral(SKELVANE_EXECUTABLE), {kSample});
  ASSERT_TRUE(waitForOutput(program, QStringLiteral("Weather ready: 1 "))) << output.toStdString();
  const QString window = skelvane::test::visibleWindowOf(program.processId());
  ASSERT_FALSE(window.isEmpty()) << failure(program);
  waitForOutput(program, QStringLiteral("no such line"), 3000);
  closeWithKeyboard(program, window);
  EXPECT_EQ(program.exitCode(), 0);
  QStringList warnings;
  for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (line.startsWith(QStringLiteral("Warning[")) || line.startsWith(QStringLiteral("Critical["))) warnings << line;
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(QDir(home.path() + QStringLiteral("/config")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Skelvane")});
  // The program adds its cipher key to its configuration, Qt nothing.
  const QByteArray configuration = readFile(config());
  EXPECT_TRUE(configuration.startsWith("defaultAccountLogin=builtin\n")) << configuration.constData();
  EXPECT_FALSE(configuration.contains('[')) << configuration.constData();
}

TEST_F(ProgramTest, ABrokenMainDocumentExitsWithMinusOne) {
  QProcess program;
  start(program, QStringLiteral(SKELVANE_TESTBUILD), {kSample},
        {{QStringLiteral("SKELVANE_TEST_MAIN_DOCUMENT"), QStringLiteral("qrc:/qml/broken.qml")}});
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 255);
  const QString text = QString::fromUtf8(program.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("qrc:/qml/broken.qml"))) << text.toStdString();
}

// A display that cannot be opened is no crash: the program says why and ends
// with a failure status, and the crash kit records nothing.
TEST_F(ProgramTest, ADisplayThatCannotBeOpenedIsToldAndEndsWithAFailureStatus) {
  QProcess program;
  start(program, QStringLiteral(SKELVANE_EXECUTABLE), {kSample}, {{QStringLiteral("DISPLAY"), QStringLiteral(":97")}});
  ASSERT_TRUE(program.waitForFinished(30000)) << failure(program);
  output += QString::fromUtf8(program.readAll());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_TRUE(output.contains(QStringLiteral("skelvane: the display \":97\" cannot be opened")))
      << output.toStdString();
  EXPECT_TRUE(QDir(dataRoot() + QStringLiteral("sentry")).entryList({QStringLiteral("crash-*")}).isEmpty())
      << "recorded as a crash";
}

TEST_F(ProgramTest, ACrashLeavesAnEnvelopeThatTheNextStartUploads) {
  // Without an endpoint the crash kit keeps what it catches.
  for (const QString& how : {QStringLiteral("abort"), QStringLiteral("segv")}) {
    QProcess crashing;
    start(crashing, QStringLiteral(SKELVANE_TESTBUILD), {}, {{QStringLiteral("SKELVANE_TEST_CRASH"), how}});
    ASSERT_TRUE(crashing.waitForFinished(30000));
    EXPECT_EQ(crashing.exitStatus(), QProcess::CrashExit) << how.toStdString();
  }
  const QDir sentry(dataRoot() + QStringLiteral("sentry"));
  const QDir outbox(dataRoot() + QStringLiteral("sentry/outbox"));
  const QStringList crashes = sentry.entryList({QStringLiteral("crash-*.envelope")}, QDir::Files, QDir::Name);
  ASSERT_EQ(crashes.size(), 2);
  QByteArray envelopes;
  for (const QString& name : crashes) envelopes += readFile(sentry.filePath(name));
  EXPECT_TRUE(envelopes.contains("\"type\":\"SIGSEGV\",\"value\":\"Segmentation fault\""));
  EXPECT_TRUE(envelopes.contains("\"type\":\"SIGABRT\""));
  EXPECT_TRUE(envelopes.contains("\"release\":\"5.6.1\""));
  EXPECT_TRUE(envelopes.contains("\"filename\":\"backtrace.txt\""));
  EXPECT_TRUE(envelopes.contains("skelvane_testbuild("));
  EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("core*")}).isEmpty());
  EXPECT_TRUE(sentry.entryList({QStringLiteral("core*")}).isEmpty());

  // The server fails: the reports stay queued on disk.
  CrashCaptureServer server;
  writeFile(config(), "[CrashReports]\ncrashReportDsn=" + server.dsn() + "\n");
  server.setStatus(500);
  {
    QProcess program;
    start(program, QStringLiteral(SKELVANE_EXECUTABLE), {});
    ASSERT_TRUE(waitForOutput(program, QStringLiteral("sentry error:")));
    const QString window = skelvane::test::visibleWindowOf(program.processId());
    // Each report is tried once; on a busy machine the second try may come a
    // while after the first.
    QElapsedTimer timer;
    timer.start();
    while (server.requests().size() < 2 && timer.elapsed() < 60000) QThread::msleep(50);
    closeWithKeyboard(program, window);
  }
  EXPECT_EQ(server.requests().size(), 2);
  EXPECT_EQ(outbox.entryList({QStringLiteral("*.envelope")}).size(), 2);
  EXPECT_TRUE(sentry.entryList({QStringLiteral("crash-*.envelope")}).isEmpty());

  // The server accepts: each report is posted once more and deleted.
  server.setStatus(200);
  {
    QProcess program;
    start(program, QStringLiteral(SKELVANE_EXECUTABLE), {});
    const QString window = skelvane::test::visibleWindowOf(program.processId());
    QElapsedTimer timer;
    timer.start();
    // Each report is deleted once the server has taken it.
    while ((server.requests().size() < 4 || !outbox.entryList({QStringLiteral("*.envelope")}).isEmpty()) &&
           timer.elapsed() < 60000)
      QThread::msleep(50);
    closeWithKeyboard(program, window);
  }
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4);
  EXPECT_TRUE(outbox.entryList({QStringLiteral("*.envelope")}).isEmpty());
  QByteArray uploaded;
  for (const auto& request : requests.mid(2)) {
    EXPECT_EQ(request.path, QByteArray("/api/2/envelope/"));
    EXPECT_EQ(request.headers.value("content-length").toInt(), request.body.size());
    uploaded += QByteArray::fromBase64(request.body);
  }
  EXPECT_TRUE(uploaded.contains("Segmentation fault"));
  EXPECT_TRUE(uploaded.contains("\"release\":\"5.6.1\""));
}

}  // namespace
}  // namespace skelvane

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
