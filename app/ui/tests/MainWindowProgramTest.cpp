// The main window as a user meets it: the program's test build on an X screen
// of its own, driven by xdotool's pointer and keys and a file manager's drag,
// and judged by screenshots of its window, taken once the program says what
// is on screen (its output and its item map) and with the pointer away. A real GFS file opens from the command
// line; a forecast of several steps opens through the file dialog and is
// stepped with the keyboard and the mouse; a GRIB1 file is dragged from another
// program and dropped on the map; a broken file gives the error dialog and the
// program carries on.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "ItemMap.h"
#include "ProgramUnderTest.h"
#include "ToolRun.h"
#include "common/testing/QImagePicture.h"
#include "ShellTestEnvironment.h"

namespace {

using skelvane::test::ItemRect;
using skelvane::test::parkPointer;
using skelvane::test::run;
using zarvo::test_support::MatchesReference;

const QString kGfs = QStringLiteral("/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2");
const QString kGfsGrib1 = QStringLiteral("/usr/share/doc/python-grib-doc/examples/gfs.grb");
const QString kShots = QStringLiteral(MAIN_WINDOW_SCREENSHOT_DIR);

// Colours of the offline chart under the weather.
const QRgb kChartSea = qRgb(201, 219, 231);
const QRgb kChartLand = qRgb(239, 235, 223);

bool near(QRgb pixel, QRgb expected, int tolerance = 6) {
  return std::abs(qRed(pixel) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

double shareOf(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
  int matching = 0, total = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 2) {
      ++total;
      matching += test(image.pixel(x, y)) ? 1 : 0;
    }
  return total > 0 ? double(matching) / total : 0.0;
}

// Share of the area where two pictures differ.
double changedShare(const QImage& a, const QImage& b, const QRect& area) {
  int changed = 0, total = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 2) {
      ++total;
      changed += near(a.pixel(x, y), b.pixel(x, y), 3) ? 0 : 1;
    }
  return total > 0 ? double(changed) / total : 0.0;
}

// Where X has a top-level window: its screen, position and size.
struct Placement {
  int screen = -1;
  QPoint position;
  QSize size;
  bool operator==(const Placement& other) const {
    return screen == other.screen && position == other.position && size == other.size;
  }
};

std::ostream& operator<<(std::ostream& out, const Placement& placement) {
  return out << "screen " << placement.screen << " at " << placement.position.x() << "," << placement.position.y()
             << " size " << placement.size.width() << "x" << placement.size.height();
}

Placement placementOf(const QString& window) {
  QString text;
  run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window}, &text);
  Placement placement;
  const QRegularExpressionMatch where =
      QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+) \\(screen: (\\d+)\\)")).match(text);
  const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(text);
  if (where.hasMatch()) {
    placement.position = QPoint(where.captured(1).toInt(), where.captured(2).toInt());
    placement.screen = where.captured(3).toInt();
  }
  if (size.hasMatch()) placement.size = QSize(size.captured(1).toInt(), size.captured(2).toInt());
  return placement;
}

class MainWindowProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFileInfo::exists(kGfs)) << "python-grib-doc is not installed";
    QDir().mkpath(kShots);
    env = skelvane::test::isolatedProgramEnvironment(home.path());
    env.insert(QStringLiteral("SKELVANE_TEST_ITEM_MAP"), itemMap());
    env.insert(QStringLiteral("SKELVANE_TEST_WEATHER_COMMANDS"), QStringLiteral("1"));
  }

  QString itemMap() const { return home.path() + QStringLiteral("/items.txt"); }

  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(10000);
    }
  }

  void start(const QStringList& arguments) {
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    QFile::remove(itemMap());
    program.start(QStringLiteral(SKELVANE_TESTBUILD), arguments);
    ASSERT_TRUE(program.waitForStarted(10000));
    window = skelvane::test::visibleWindowOf(program.processId());
    ASSERT_FALSE(window.isEmpty()) << "no window\n" << diagnostics();
    // The keyboard goes to the window as after a click on it.
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
  }

  // Ctrl+Q on the window: the program ends with 0, ready for another start.
  void quit() {
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    keys(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(program.waitForFinished(20000)) << diagnostics();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << diagnostics();
    EXPECT_EQ(program.exitCode(), 0) << diagnostics();
    window.clear();
    output.clear();
  }

  QString settingsFile() const { return home.path() + QStringLiteral("/config/Skelvane/Skelvane.4.ini"); }

  // Each value lies in a section of its own name.
  QVariant stored(const QString& key) const {
    return QSettings(settingsFile(), QSettings::IniFormat).value(key + QLatin1Char('/') + key);
  }

  void store(const QString& key, const QVariant& value) const {
    QSettings(settingsFile(), QSettings::IniFormat).setValue(key + QLatin1Char('/') + key, value);
  }

  void collectOutput() { output += QString::fromUtf8(program.readAll()); }

  // What the program wrote and the crash reports it left, for a failure's message.
  std::string diagnostics() {
    collectOutput();
    return skelvane::test::programReport(program, output, home.path());
  }

  // Waits for `text` in the output written after the first `from` characters.
  bool waitForOutput(const QString& text, int from = 0, int timeoutMs = 90000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
      program.waitForReadyRead(100);
      collectOutput();
      if (output.indexOf(text, from) >= 0) return true;
      if (program.state() == QProcess::NotRunning) break;
    }
    return output.indexOf(text, from) >= 0;
  }

  // The step of the last frame the test build reported drawn after the first
  // `from` characters of the output ("weather frame <n> step <step> ..."), -1
  // when none.
  int reportedStep(int from = 0) {
    collectOutput();
    static const QRegularExpression frame(QStringLiteral("weather frame \\d+ step (-?\\d+) "));
    int step = -1;
    for (QRegularExpressionMatchIterator it = frame.globalMatch(output, from); it.hasNext();)
      step = it.next().captured(1).toInt();
    return step;
  }

  // The frames the window has shown so far (the test build's answer
  // "weather swaps <window frames> frames <weather frames>"), -1 without one.
  int windowFrames() {
    static const QRegularExpression answer(QStringLiteral("weather swaps (\\d+) frames"));
    const QRegularExpressionMatch match = ask("swaps", answer);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  }

  // The test build's answer to a command; no match when none came.
  QRegularExpressionMatch ask(const QByteArray& words, const QRegularExpression& answer) {
    const int mark = output.size();
    command(words);
    QRegularExpressionMatch match;
    waitUntil([&] { return (match = answer.match(output, mark)).hasMatch(); }, 30000);
    return match;
  }

  // The step on screen once the map has no other step on its way, -1 while
  // it has (the test build's answer "weather steps asked <a> shown <s>").
  int restingStep() {
    static const QRegularExpression answer(QStringLiteral("weather steps asked (-?\\d+) shown (-?\\d+)"));
    const QRegularExpressionMatch match = ask("steps", answer);
    if (!match.hasMatch() || match.captured(1) != match.captured(2)) return -1;
    return match.captured(2).toInt();
  }

  // Waits for a frame of `step` reported after the first `from` characters.
  bool waitForStep(int step, int from, int timeoutMs = 60000) {
    return waitForOutput(QStringLiteral("weather frame "), from, timeoutMs) &&
           waitUntil([&] { return stepReportedAfter(step, from); }, timeoutMs);
  }

  bool stepReportedAfter(int step, int from) {
    collectOutput();
    static const QRegularExpression frame(QStringLiteral("weather frame \\d+ step (-?\\d+) "));
    for (QRegularExpressionMatchIterator it = frame.globalMatch(output, from); it.hasNext();)
      if (it.next().captured(1).toInt() == step) return true;
    return false;
  }

  // Reads the program's output until `done` holds, at most `timeoutMs`.
  bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > timeoutMs || program.state() != QProcess::Running) return false;
      program.waitForReadyRead(100);
      collectOutput();
    }
    return true;
  }

  // The middle of step `step` of `steps` on the timeline's slider, in the window.
  QPoint stepOnSlider(int step, int steps) {
    const QRect bar = item(QStringLiteral("timelineBar")).rect;
    return QPoint(bar.left() + int((step + 0.5) * bar.width() / steps), bar.top() + bar.height() / 2);
  }

  // Tells the test build's weather hook a command ("slow 2500", "frame 1", ...).
  void command(const QByteArray& line) {
    program.write(line + '\n');
    program.waitForBytesWritten(5000);
  }

  // The first visible item of that name in the program's item map, once
  // there is one; an empty rectangle on time-out.
  ItemRect item(const QString& name, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    do {
      for (const ItemRect& found : skelvane::test::readItemMap(itemMap()))
        if (found.name == name && !found.rect.isEmpty()) return found;
      program.waitForReadyRead(100);
      collectOutput();
    } while (timer.elapsed() < timeoutMs && program.state() == QProcess::Running);
    return {};
  }

  // The visible items whose names start so, as the item map has them now.
  QList<ItemRect> itemsStartingWith(const QString& start) {
    QList<ItemRect> items;
    for (const ItemRect& found : skelvane::test::readItemMap(itemMap()))
      if (found.name.startsWith(start) && !found.rect.isEmpty()) items << found;
    return items;
  }

  // Waits until no visible item of that name is left.
  bool gone(const QString& name, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
      if (item(name, 0).rect.isEmpty()) return true;
      program.waitForReadyRead(100);
      collectOutput();
    }
    return false;
  }

  QImage shoot(const QString& name) {
    parkPointer();
    const QString path = kShots + QLatin1Char('/') + name + QStringLiteral(".png");
    run(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
    return QImage(path).convertToFormat(QImage::Format_RGB32);
  }

  // Takes screenshots until `ready` holds (the window draws after the events).
  // With `settled`, the picture must also have stayed the same since the shot before.
  QImage shootWhen(const QString& name, const std::function<bool(const QImage&)>& ready, int timeoutMs = 30000,
                   bool settled = false) {
    QElapsedTimer timer;
    timer.start();
    QImage image, previous;
    do {
      program.waitForReadyRead(250);
      collectOutput();
      previous = image;
      image = shoot(name);
      const bool still = !settled || (!previous.isNull() && changedShare(previous, image, image.rect()) < 0.002);
      if (!image.isNull() && ready(image) && still) break;
    } while (timer.elapsed() < timeoutMs);
    return image;
  }

  void click(int x, int y) {
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                    QString::number(x), QString::number(y)});
    run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    parkPointer();
  }

  // The message box shown: its title, text and Ok button, as the item map has them.
  struct Box {
    QString title, text;
    QRect background, textRect, ok;
  };
  // The box grows with its text once laid out: it is read when two writings
  // of the item map in a row agree on its place.
  Box box(int timeoutMs = 30000) {
    Box shown;
    QDateTime written;
    int agreeing = 0;
    waitUntil([&] {
      if (item(QStringLiteral("messageAccept"), 0).rect.isEmpty()) return false;
      const QDateTime now = QFileInfo(itemMap()).lastModified();
      if (now == written) return false;
      written = now;
      Box read;
      read.ok = item(QStringLiteral("messageAccept"), 0).rect;
      read.background = item(QStringLiteral("messageBackground"), 0).rect;
      read.title = item(QStringLiteral("messageTitle"), 0).text;
      const ItemRect text = item(QStringLiteral("messageText"), 0);
      read.text = text.text;
      read.textRect = text.rect;
      agreeing = read.ok == shown.ok && read.background == shown.background ? agreeing + 1 : 0;
      shown = read;
      return agreeing >= 1;
    }, timeoutMs);
    return shown;
  }

  // The box's text and button lie inside its background, and the screenshot
  // shows the box drawn there.
  void expectHoldsItsText(const Box& shown, const QString& shot) {
    EXPECT_TRUE(shown.background.contains(shown.textRect)) << "the text runs outside its box";
    EXPECT_TRUE(shown.background.contains(shown.ok)) << "the button lies outside its box";
    EXPECT_GT(shown.textRect.height(), 0);
    // The colour inside the box's left margin fills the whole margin.
    const QRect margin(shown.background.left() + 2, shown.background.top() + 8,
                       shown.textRect.left() - shown.background.left() - 4, shown.background.height() - 16);
    const auto drawn = [&](const QImage& image) {
      const QRgb background = image.pixel(margin.center());
      return shareOf(image, margin, [&](QRgb pixel) { return near(pixel, background); }) > 0.95;
    };
    EXPECT_TRUE(drawn(shootWhen(shot, drawn))) << "the box is not drawn whole; see " << shot.toStdString();
  }

  // A click on the box's Ok button; the box goes.
  bool dismissBox(const Box& shown) {
    click(shown.ok.center().x(), shown.ok.center().y());
    return gone(QStringLiteral("messageAccept"));
  }

  void keys(const QString& sequence) {
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), sequence});
  }

  void type(const QString& text) {
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
  }

  // Ctrl+O, then the path typed into the path field of the file dialog.
  void openWithFileDialog(const QString& path) {
    // The window is the active one again, as after a click on its title.
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    keys(QStringLiteral("ctrl+o"));
    // The bounds only tell a lost dialog from a slow one on a busy machine.
    QString dialog;
    for (int attempt = 0; attempt < 600 && dialog.isEmpty(); ++attempt) {
      program.waitForReadyRead(100);
      collectOutput();
      for (const QString& id : skelvane::test::visibleWindowsOf(program.processId()))
        if (id != window) dialog = id;
    }
    ASSERT_FALSE(dialog.isEmpty()) << "no file dialog";
    fileDialog = dialog;
    // The dialog takes the keyboard once it is up.
    QString focused;
    for (int attempt = 0; attempt < 600 && focused.trimmed() != dialog; ++attempt) {
      QThread::msleep(100);
      run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, &focused);
    }
    ASSERT_EQ(focused.trimmed(), dialog) << "the file dialog never took the keyboard";
    // The dialog's items are in the item map after its title; its path field
    // shows what is typed into it.
    const QString inDialog = QStringLiteral("Please, choose a file|");
    ASSERT_TRUE(waitUntil([&] { return !itemsStartingWith(inDialog).isEmpty(); }, 60000)) << "an empty file dialog";
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), dialog,
                                    QStringLiteral("300"), QStringLiteral("17")});
    run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    keys(QStringLiteral("ctrl+a"));
    type(path);
    ASSERT_TRUE(waitUntil([&] { return !itemsStartingWith(inDialog + QStringLiteral("text:") + path).isEmpty(); },
                          60000))
        << "the path typed is not in the file dialog's field";
    keys(QStringLiteral("Return"));
  }

  // Drags a file from another program's window (drag_source, as a file
  // manager would) and drops it on the map at `target`, in the window's
  // coordinates. Returns what the source says of the drop.
  QString dropFile(const QString& path, const QPoint& target) {
    const int mark = output.size();
    QProcess source;
    source.setProcessEnvironment(env);
    source.start(QStringLiteral(DRAG_SOURCE_EXECUTABLE), {path, QStringLiteral("20"), QStringLiteral("20")});
    if (!source.waitForReadyRead(20000)) return QStringLiteral("no drag source");
    QString sourceWindow;
    for (int attempt = 0; attempt < 50 && sourceWindow.isEmpty(); ++attempt) {
      sourceWindow = skelvane::test::visibleWindowsOf(source.processId()).value(0);
      if (sourceWindow.isEmpty()) QThread::msleep(100);
    }
    if (sourceWindow.isEmpty()) return QStringLiteral("no drag source window");
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), sourceWindow,
                                    QStringLiteral("80"), QStringLiteral("40")});
    run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
    // The pointer travels as a hand moves it; the drag follows its motion.
    for (int step = 1; step <= 12; ++step) {
      QThread::msleep(60);
      run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                      QString::number(target.x() * step / 12), QString::number(target.y() * step / 12)});
    }
    // Released once the window under the pointer has said it takes the drop.
    QString said;
    QElapsedTimer timer;
    timer.start();
    while (!said.contains(QStringLiteral("target accepts")) && timer.elapsed() < 20000) {
      source.waitForReadyRead(100);
      said += QString::fromUtf8(source.readAllStandardOutput());
    }
    run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    timer.restart();
    while (!said.contains(QStringLiteral("dropped")) && timer.elapsed() < 20000) {
      source.waitForReadyRead(100);
      said += QString::fromUtf8(source.readAllStandardOutput());
    }
    // The program reads the file's name from the source after the drop: the
    // source stays until the program has opened it.
    waitForOutput(QStringLiteral("Weather ready: 1 ") + path, mark);
    source.closeWriteChannel();
    if (!source.waitForFinished(10000)) source.kill();
    return said.trimmed();
  }

  QTemporaryDir home;
  QProcessEnvironment env;
  QProcess program;
  QString window;
  // The file dialog's window last opened.
  QString fileDialog;
  QString output;
};

// Where the window's parts lie in a screenshot of the window.
struct Layout {
  QSize size;
  QRect map, timeText;
  QPoint playButton, backButton, forwardButton, slider;

  explicit Layout(QSize window) : size(window) {
    const double scale = 1.1;  // the style kit's scale on Linux desktops
    const int toolbar = int(64 * scale), footerHeight = int(44 * scale), margin = 4;
    const int footerTop = window.height() - margin - footerHeight;
    map = QRect(0, toolbar + 2, window.width(), footerTop - toolbar - 4);
    // The control panel: play, back and forward in the first 132 pixels of the
    // footer, then the time and date of the step shown.
    // The panel is as wide as the toolbar's Menu and resource buttons, plus 34.
    const int buttons = int(120 * scale), panel = int(70 + 120 * scale) + int(64 * scale) + margin + 30;
    playButton = QPoint(margin + buttons / 6, footerTop + footerHeight / 2);
    backButton = QPoint(margin + buttons / 2, footerTop + footerHeight / 2);
    forwardButton = QPoint(margin + 5 * buttons / 6, footerTop + footerHeight / 2);
    timeText = QRect(margin + buttons + 2, footerTop + 2, panel - buttons - 4, footerHeight - 4);
    slider = QPoint(margin + panel + 40, footerTop + footerHeight / 2);
  }
};

bool chartColour(QRgb pixel) { return near(pixel, kChartSea, 4) || near(pixel, kChartLand, 4); }
// The start-up picture: dark blue all over, where the weather is light.
bool splashColour(QRgb pixel) { return qRed(pixel) < 60 && qGreen(pixel) < 110 && qBlue(pixel) < 170; }
// The file dialog's window, while X has not yet repainted where it was.
bool dialogColour(QRgb pixel) { return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235; }

TEST_F(MainWindowProgramTest, OpensStepsDropsAndReportsFilesAsAUserDoes) {
  // A forecast of three steps made from the real GFS file's surface fields.
  const QString stepped = home.path() + QStringLiteral("/gfs-three-steps.grb2");
  ASSERT_EQ(run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(STEPPED_FORECAST_SCRIPT), kGfs, stepped}), 0);
  const QString broken = home.path() + QStringLiteral("/broken.grb2");
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QFile real(kGfs);
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    // The start of a real file, cut in its first message, then noise.
    file.write(real.read(3000));
    file.write(QByteArray(5000, '\x5a'));
  }

  // 1. The real GFS file from the command line: the splash goes, its wind covers the chart.
  start({kGfs});
  ASSERT_TRUE(waitForOutput(QStringLiteral("Weather ready: 1 ") + kGfs)) << output.toStdString();
  const Layout layout(placementOf(window).size);
  // A first start takes three quarters of the screen, centred.
  EXPECT_EQ(layout.size, QSize(1440, 810));
  QImage gfs = shootWhen(QStringLiteral("main-window-gfs-wind"), [&](const QImage& image) {
    return shareOf(image, layout.map, chartColour) < 0.1 && shareOf(image, layout.map, splashColour) < 0.1;
  });
  EXPECT_LT(shareOf(gfs, layout.map, chartColour), 0.1) << "the wind does not cover the chart";
  EXPECT_LT(shareOf(gfs, layout.map, splashColour), 0.1) << "the start-up picture stayed";

  // 2. Ctrl+O, the path typed into the file dialog: the stepped forecast opens.
  openWithFileDialog(stepped);
  ASSERT_TRUE(waitForOutput(QStringLiteral("Weather ready: 1 ") + stepped)) << output.toStdString();

  // 3. A newly shown forecast plays: pause it, then the forward button steps
  // with the mouse, and time and picture change.
  ASSERT_TRUE(waitForOutput(QStringLiteral("Slide show started")));
  int mark = output.size();
  click(layout.playButton.x(), layout.playButton.y());
  ASSERT_TRUE(waitForOutput(QStringLiteral("Slide show stopped"), mark)) << output.mid(mark).toStdString();
  const QImage first = shootWhen(QStringLiteral("main-window-step-1"), [&](const QImage& image) {
    return changedShare(image, gfs, layout.map) > 0.05 && shareOf(image, layout.map, chartColour) < 0.1 &&
           shareOf(image, layout.map, dialogColour) < 0.01;
  }, 30000, true);
  const int paused = reportedStep();
  ASSERT_GE(paused, 0) << output.toStdString();
  mark = output.size();
  click(layout.forwardButton.x(), layout.forwardButton.y());
  ASSERT_TRUE(waitForStep((paused + 1) % 3, mark)) << output.mid(mark).toStdString();
  const QImage second = shootWhen(QStringLiteral("main-window-step-2"), [&](const QImage& image) {
    return changedShare(image, first, layout.timeText) > 0.002 && changedShare(image, first, layout.map) > 0.2;
  }, 30000, true);
  EXPECT_GT(changedShare(second, first, layout.timeText), 0.002) << "the time label stayed";
  EXPECT_GT(changedShare(second, first, layout.map), 0.2) << "the picture stayed";

  // 4. A click on the timeline gives it the keyboard; Right steps on.
  const int target = (paused + 1) % 3 == 0 ? 1 : 0;
  const QPoint onSlider = stepOnSlider(target, 3);
  mark = output.size();
  click(onSlider.x(), onSlider.y());
  ASSERT_TRUE(waitForStep(target, mark)) << output.mid(mark).toStdString();
  const QImage clicked = shootWhen(QStringLiteral("main-window-step-slider"), [&](const QImage& image) {
    return changedShare(image, second, layout.timeText) > 0.002 && changedShare(image, second, layout.map) > 0.2;
  }, 30000, true);
  EXPECT_GT(changedShare(clicked, second, layout.timeText), 0.002) << "the time label stayed";
  EXPECT_GT(changedShare(clicked, second, layout.map), 0.2) << "the picture stayed";
  mark = output.size();
  keys(QStringLiteral("Right"));
  ASSERT_TRUE(waitForStep(target + 1, mark)) << output.mid(mark).toStdString();
  const QImage keyed = shootWhen(QStringLiteral("main-window-step-keyboard"), [&](const QImage& image) {
    return changedShare(image, clicked, layout.timeText) > 0.002 && changedShare(image, clicked, layout.map) > 0.2;
  }, 30000, true);
  EXPECT_GT(changedShare(keyed, clicked, layout.timeText), 0.002) << "the keyboard did not step";
  EXPECT_GT(changedShare(keyed, clicked, layout.map), 0.2);

  // 5. A GRIB1 file, dragged from another program and dropped on the map, opens.
  mark = output.size();
  const QString dropped = dropFile(kGfsGrib1, layout.map.center());
  // The source's own word on the drop depends on whether the target's last
  // status reached it before the release; the program's log is the verdict.
  EXPECT_TRUE(dropped.contains(QStringLiteral("dropped"))) << dropped.toStdString();
  ASSERT_TRUE(waitForOutput(QStringLiteral("Dropped on the window: file://") + kGfsGrib1, mark))
      << output.mid(mark).toStdString();
  ASSERT_TRUE(waitForOutput(QStringLiteral("Weather ready: 1 ") + kGfsGrib1, mark)) << output.mid(mark).toStdString();
  const auto grib1Shown = [&](const QImage& image) {
    return changedShare(image, keyed, layout.map) > 0.2 && shareOf(image, layout.map, chartColour) < 0.1 &&
           shareOf(image, layout.map, dialogColour) < 0.01;
  };
  // The map fits itself to the file and the weather follows once the view
  // rests: the picture to compare with is the one drawn for the view the
  // window reports with the file's timeline.
  ASSERT_FALSE(item(QStringLiteral("timelineBar")).rect.isEmpty());
  const QImage grib1 = shootWhen(QStringLiteral("main-window-grib1"), [&](const QImage& image) {
    return grib1Shown(image) && MatchesReference(QStringLiteral("main-window-grib1"), image);
  }, 30000, true);
  EXPECT_TRUE(MatchesReference(QStringLiteral("main-window-grib1"), grib1));
  EXPECT_GT(changedShare(grib1, keyed, layout.map), 0.2);
  EXPECT_GT(changedShare(grib1, keyed, layout.timeText), 0.002) << "the time label stayed";

  // 6. A broken file: the error dialog names it, the program lives on.
  openWithFileDialog(broken);
  ASSERT_TRUE(waitForOutput(QStringLiteral("cannot be opened"))) << output.toStdString();
  const Box error = box();
  ASSERT_FALSE(error.ok.isEmpty()) << "no error box";
  EXPECT_EQ(error.title, QStringLiteral("Error"));
  EXPECT_TRUE(error.text.contains(broken)) << error.text.toStdString();
  const QImage errorShot = shootWhen(QStringLiteral("main-window-error"), [&](const QImage& image) {
    return changedShare(image, grib1, error.background) > 0.3;
  });
  EXPECT_GT(changedShare(errorShot, grib1, error.background), 0.3) << "the error box is not drawn";
  ASSERT_TRUE(dismissBox(error));
  const QImage after = shootWhen(QStringLiteral("main-window-after-error"), [&](const QImage& image) {
    return changedShare(image, grib1, layout.map) < 0.02;
  });
  EXPECT_LT(changedShare(after, grib1, layout.map), 0.02) << "the map changed or the dialog stayed";
  EXPECT_EQ(program.state(), QProcess::Running);

  // 7. Ctrl+Q closes the window; the program ends with 0.
  quit();
}

// A file cut short opens with a warning, one deleted while shown is let go
// with a word, and one on a grid the program cannot show says so; each
// message stands whole inside its box.
TEST_F(MainWindowProgramTest, DamagedDeletedAndUnshowableFilesAreToldInABoxThatHoldsTheText) {
  const QString cut = home.path() + QStringLiteral("/gfs-cut-short.grb2");
  {
    QFile real(kGfs);
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(real.read(real.size() * 7 / 10));
  }
  const QString lambert = home.path() + QStringLiteral("/eta-lambert.grb");
  ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/doc/python-grib-doc/examples/eta.grb"), lambert));

  // 1. The cut file opens, with a warning over its wind.
  start({cut});
  ASSERT_TRUE(waitForOutput(QStringLiteral("Weather ready: 1 ") + cut)) << diagnostics();
  const Layout layout(placementOf(window).size);
  const Box warned = box();
  ASSERT_FALSE(warned.ok.isEmpty()) << "no warning of the damage\n" << diagnostics();
  EXPECT_EQ(warned.title, QStringLiteral("Warning!"));
  expectHoldsItsText(warned, QStringLiteral("main-window-cut-short"));
  ASSERT_TRUE(dismissBox(warned));
  const QImage shown = shootWhen(QStringLiteral("main-window-cut-short-shown"), [&](const QImage& image) {
    return shareOf(image, layout.map, chartColour) < 0.1;
  });
  EXPECT_LT(shareOf(shown, layout.map, chartColour), 0.1) << "the wind of the cut file is not shown";

  // 2. Deleted while shown: the wind goes, the chart shows, and the box says why.
  int mark = output.size();
  ASSERT_TRUE(QFile::remove(cut));
  ASSERT_TRUE(waitForOutput(QStringLiteral("was deleted or moved while it was open"), mark)) << diagnostics();
  const Box deleted = box();
  ASSERT_FALSE(deleted.ok.isEmpty()) << "no word of the deleted file";
  EXPECT_EQ(deleted.title, QStringLiteral("Warning!"));
  expectHoldsItsText(deleted, QStringLiteral("main-window-shown-file-deleted"));
  ASSERT_TRUE(dismissBox(deleted));
  const QImage chart = shootWhen(QStringLiteral("main-window-shown-file-gone"), [&](const QImage& image) {
    return shareOf(image, layout.map, chartColour) > 0.5;
  });
  EXPECT_GT(shareOf(chart, layout.map, chartColour), 0.5) << "the wind of the deleted file stayed";

  // 3. A Lambert forecast: the box names the grid.
  mark = output.size();
  openWithFileDialog(lambert);
  ASSERT_TRUE(waitForOutput(QStringLiteral("(Lambert conformal): only regular latitude/longitude grids"), mark))
      << output.mid(mark).toStdString();
  const Box refused = box();
  ASSERT_FALSE(refused.ok.isEmpty());
  EXPECT_EQ(refused.title, QStringLiteral("Error"));
  expectHoldsItsText(refused, QStringLiteral("main-window-lambert"));
  ASSERT_TRUE(dismissBox(refused));

  // 4. A forecast whose pressure does not decode (its data octets inverted):
  // its wind shows, and the box says once that the pressure is not offered.
  const QString cutForecasts = home.path() + QStringLiteral("/cut-forecasts");
  ASSERT_EQ(run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(CUT_FORECASTS_SCRIPT), cutForecasts}), 0);
  const QString flipped = cutForecasts + QStringLiteral("/refused/gfs_prmsl_flipped_data.grb2");
  const QString undecoded = QStringLiteral("cannot be decoded, so they are not offered: Pressure.");
  mark = output.size();
  openWithFileDialog(flipped);
  ASSERT_TRUE(waitForOutput(undecoded, mark)) << output.mid(mark).toStdString();
  ASSERT_TRUE(waitForOutput(QStringLiteral("Weather ready: 1 ") + flipped, mark)) << output.mid(mark).toStdString();
  const Box told = box();
  ASSERT_FALSE(told.ok.isEmpty()) << "no word of the pressure that does not decode";
  expectHoldsItsText(told, QStringLiteral("main-window-pressure-not-decoded"));
  ASSERT_TRUE(dismissBox(told));
  const QImage wind = shootWhen(QStringLiteral("main-window-pressure-not-decoded-wind"), [&](const QImage& image) {
    return shareOf(image, layout.map, chartColour) < 0.1;
  });
  EXPECT_LT(shareOf(wind, layout.map, chartColour), 0.1) << "the wind beside the pressure is not shown";
  collectOutput();
  EXPECT_EQ(output.mid(mark).count(undecoded), 1) << output.mid(mark).toStdString();
  quit();
}

// The window at rest on each step of a forecast: what the screenshots taken
// while it steps are told apart by, part by part.
struct StillSteps {
  QVector<QImage> pictures;
  // The map, the time and date, the timeline, the picker's readout.
  std::vector<std::pair<QString, QRect>> parts;

  // The least share of a part by which two steps differ.
  double leastDifference(const QRect& part) const {
    const auto key = std::make_tuple(part.x(), part.y(), part.width(), part.height());
    const auto known = differences.find(key);
    if (known != differences.end()) return known->second;
    double least = 1.0;
    for (int a = 0; a < pictures.size(); ++a)
      for (int b = a + 1; b < pictures.size(); ++b) least = std::min(least, changedShare(pictures[a], pictures[b], part));
    differences[key] = least;
    return least;
  }
  mutable std::map<std::tuple<int, int, int, int>, double> differences;

  // The step whose still picture this part of `image` is nearest to; -1 when
  // it is nearer to none than half the way to another (before the first
  // picture: no weather, no timeline, no value).
  int stepOf(const QImage& image, const QRect& part) const {
    int nearest = -1;
    double least = 2.0;
    for (int step = 0; step < pictures.size(); ++step) {
      const double share = changedShare(image, pictures[step], part);
      if (share < least) {
        least = share;
        nearest = step;
      }
    }
    return least < leastDifference(part) / 2 ? nearest : -1;
  }
};

// Pictures slow to draw: whatever moves the step, every screenshot shows the
// time and date, the timeline and the value under the picker of the step
// whose picture is on screen, while the new picture is on its way and after.
TEST_F(MainWindowProgramTest, EveryWayOfSteppingShowsTheCaptionsWithTheirPicture) {
  constexpr int kSteps = 12;
  const QString stepped = home.path() + QStringLiteral("/gfs-twelve-steps.grb2");
  ASSERT_EQ(run(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(STEPPED_FORECAST_SCRIPT), kGfs, stepped, QString::number(kSteps)}),
            0);
  const QString again = home.path() + QStringLiteral("/gfs-twelve-steps-again.grb2");
  ASSERT_TRUE(QFile::copy(stepped, again));

  // 1. A first run shows each step at rest: the pictures that every
  // screenshot of the second run is told apart by.
  start({stepped});
  ASSERT_TRUE(waitForOutput(QStringLiteral("Weather ready: 1 ") + stepped)) << diagnostics();
  ASSERT_TRUE(waitForOutput(QStringLiteral("Slide show started"))) << diagnostics();
  command("stop");
  const Layout layout(placementOf(window).size);
  StillSteps still;
  still.pictures.resize(kSteps);
  for (int step = 0; step < kSteps; ++step) {
    const int mark = output.size();
    command("frame " + QByteArray::number(step));
    ASSERT_TRUE(waitForStep(step, mark)) << output.mid(mark).toStdString();
    still.pictures[step] = shootWhen(QStringLiteral("main-window-still-%1").arg(step),
                                     [](const QImage&) { return true; }, 30000, true);
  }
  const QRect picker = item(QStringLiteral("weatherPicker")).rect;
  const QRect timeline = item(QStringLiteral("timelineBar")).rect;
  ASSERT_FALSE(picker.isEmpty());
  ASSERT_FALSE(timeline.isEmpty());
  still.parts = {{QStringLiteral("picture"), layout.map},
                 {QStringLiteral("time and date"), layout.timeText},
                 {QStringLiteral("timeline"), timeline},
                 {QStringLiteral("picker"), picker}};
  for (const auto& [name, part] : still.parts)
    ASSERT_GT(still.leastDifference(part), 0.002) << "two steps look alike in the " << name.toStdString();
  quit();

  // 2. A second run where each picture takes 4 s to draw: only the steps it
  // has drawn are at hand (the window keeps a few, and draws the next step
  // ahead while it rests).
  start({stepped});
  ASSERT_TRUE(waitForOutput(QStringLiteral("weather commands ready"))) << diagnostics();
  command("slow 4000");
  ASSERT_TRUE(waitForOutput(QStringLiteral("Slide show started"))) << diagnostics();
  command("stop");
  ASSERT_TRUE(waitForOutput(QStringLiteral("Slide show stopped"))) << diagnostics();

  int shot = 0;
  // Screenshots from the moment the step is asked for until a frame of
  // `target` (-1: of the step the program last reports, once it is not busy)
  // is reported and the window has settled on it; each part of every one
  // shows the same step. Returns the steps seen in turn. The bound leaves room
  // for several slowed frames on a machine of two busy cores (a new file's
  // first picture waits for the frames of the old one still being drawn).
  // `onReported` runs once when the program first reports the target shown.
  const auto follow = [&](const QString& path, int wanted, int mark,
                          const std::function<void()>& onReported = nullptr) {
    QList<int> seen;
    QImage previous;
    QElapsedTimer timer;
    timer.start();
    int target = wanted;
    bool told = false;
    while (timer.elapsed() < 240000) {
      if (wanted < 0) target = restingStep();
      const bool reported = wanted < 0 ? target >= 0 : stepReportedAfter(target, mark);
      if (reported && !told && onReported) onReported();
      told = told || reported;
      const QString name = QStringLiteral("main-window-steps-%1").arg(++shot);
      const QImage image = shoot(name);
      const int pictured = still.stepOf(image, layout.map);
      for (const auto& [part, area] : still.parts)
        EXPECT_EQ(still.stepOf(image, area), pictured)
            << path.toStdString() << ": the " << part.toStdString() << " of " << name.toStdString()
            << " is not of the step of its picture";
      if (seen.isEmpty() || seen.last() != pictured) seen << pictured;
      if (reported && pictured == target && !previous.isNull() && changedShare(previous, image, image.rect()) < 0.002)
        break;
      previous = image;
      program.waitForReadyRead(100);
      collectOutput();
    }
    EXPECT_EQ(seen.value(seen.size() - 1), target) << path.toStdString() << ": never settled on step " << target;
    return seen;
  };
  ASSERT_TRUE(waitForOutput(QStringLiteral("weather frame "))) << diagnostics();
  follow(QStringLiteral("start"), -1, 0);
  // A path that moves from `from` to `target`, a step not drawn yet: its
  // first screenshot, taken while the new picture is on its way, still
  // shows `from` whole.
  const auto step = [&](const QString& path, int from, int target, bool drawn, const std::function<void()>& act) {
    const int mark = output.size();
    act();
    const QList<int> seen = follow(path, target, mark);
    if (!drawn) {
      EXPECT_EQ(seen.value(0), from) << path.toStdString() << ": no screenshot while the picture was on its way";
    }
  };

  const int first = reportedStep();
  step(QStringLiteral("slider click"), first, 6, false, [&] {
    const QPoint at = stepOnSlider(6, kSteps);
    click(at.x(), at.y());
  });
  step(QStringLiteral("back button"), 6, 5, false, [&] { click(layout.backButton.x(), layout.backButton.y()); });
  step(QStringLiteral("Left key"), 5, 4, false, [&] { keys(QStringLiteral("Left")); });
  // The step after the one shown was drawn ahead.
  step(QStringLiteral("forward button"), 4, 5, true, [&] { click(layout.forwardButton.x(), layout.forwardButton.y()); });
  step(QStringLiteral("Right key"), 5, 6, true, [&] { keys(QStringLiteral("Right")); });
  step(QStringLiteral("slider drag"), 6, 10, false, [&] {
    command("drag press 6");
    for (const int over : {7, 8, 9, 10}) command("drag move " + QByteArray::number(over));
    command("drag release 10");
  });

  // The slide show: its steps follow one another, each with its captions.
  int mark = output.size();
  click(layout.playButton.x(), layout.playButton.y());
  ASSERT_TRUE(waitForOutput(QStringLiteral("Slide show started"), mark)) << output.mid(mark).toStdString();
  follow(QStringLiteral("slide show"), 11, mark);
  follow(QStringLiteral("slide show"), 0, mark);
  mark = output.size();
  click(layout.playButton.x(), layout.playButton.y());
  ASSERT_TRUE(waitForOutput(QStringLiteral("Slide show stopped"), mark)) << output.mid(mark).toStdString();
  follow(QStringLiteral("slide show stopped"), -1, mark);
  if (reportedStep() == 0)
    step(QStringLiteral("forward button"), 0, 1, true, [&] { click(layout.forwardButton.x(), layout.forwardButton.y()); });

  // Another file of the same steps, opened through the file dialog: it
  // starts at its first step, which shows with its own captions.
  const int before = reportedStep();
  // The dialog takes its time to go on a busy machine: the new picture takes longer.
  command("slow 15000");
  mark = output.size();
  openWithFileDialog(again);
  // Screenshots once X has taken the dialog away and the window has drawn
  // itself again where it was.
  ASSERT_TRUE(waitUntil([&] { return !skelvane::test::visibleWindowsOf(program.processId()).contains(fileDialog); },
                        30000))
      << skelvane::test::visibleWindowsOf(program.processId()).join(QLatin1Char(' ')).toStdString() << " still show "
      << fileDialog.toStdString();
  const int swapped = windowFrames();
  ASSERT_TRUE(waitUntil([&] { return windowFrames() > swapped; }, 30000)) << "the window did not draw again";
  // A file of several steps starts its slide show: held at its first step
  // once that is shown, which a busy machine might otherwise leave before two
  // screenshots agree on it.
  const QList<int> seen = follow(QStringLiteral("another file"), 0, mark, [&] { command("frame 0"); });
  EXPECT_EQ(seen.value(0), before) << "no screenshot while the new file's picture was on its way";
  ASSERT_TRUE(waitForOutput(QStringLiteral("Weather ready: 1 ") + again, mark)) << output.mid(mark).toStdString();
  command("stop");
  quit();
}

// Runs on an X display of two screens, the second smaller than the first.
TEST_F(MainWindowProgramTest, WindowPlaceAndScreenAreKeptAcrossStarts) {
  // 1. The user moves and resizes the window, and quits before it has rested:
  // the place is saved at exit.
  start({});
  const Placement moved{0, QPoint(300, 200), QSize(1000, 700)};
  run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
  run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window, QStringLiteral("300"), QStringLiteral("200")});
  QElapsedTimer timer;
  timer.start();
  while (!(placementOf(window) == moved) && timer.elapsed() < 5000) QThread::msleep(50);
  ASSERT_EQ(placementOf(window), moved);
  quit();
  EXPECT_EQ(stored(QStringLiteral("WindowX")).toInt(), 300);
  EXPECT_EQ(stored(QStringLiteral("WindowY")).toInt(), 200);
  EXPECT_EQ(stored(QStringLiteral("WindowWidth")).toInt(), 1000);
  EXPECT_EQ(stored(QStringLiteral("WindowHeight")).toInt(), 700);

  // 2. The next start opens the window where it was left.
  start({});
  EXPECT_EQ(placementOf(window), moved);
  quit();

  // 3. On the second screen when that was the window's screen.
  store(QStringLiteral("Screen"), 1);
  start({});
  EXPECT_EQ(placementOf(window), (Placement{1, moved.position, moved.size}));
  quit();
  EXPECT_EQ(stored(QStringLiteral("Screen")).toInt(), 1);

  // 4. A screen that is gone, or an index that never was one, gives the primary screen.
  for (int screen : {2, -1}) {
    store(QStringLiteral("Screen"), screen);
    start({});
    EXPECT_EQ(placementOf(window), moved) << "stored screen " << screen;
    quit();
  }
}

}  // namespace
