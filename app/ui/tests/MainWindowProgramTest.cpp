// The main window as a user meets it: the real program on an X screen of its
// own, driven by xdotool's pointer and keys and a file manager's drag, and
// judged by screenshots of its window. A real GFS file opens from the command
// line; a forecast of several steps opens through the file dialog and is
// stepped with the keyboard and the mouse; a GRIB1 file is dragged from another
// program and dropped on the map; a broken file gives the error dialog and the
// program carries on.
#include <gtest/gtest.h>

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
#include <functional>

#include "ToolRun.h"
#include "common/testing/QImagePicture.h"
#include "ShellTestEnvironment.h"

namespace {

using skelvane::test::run;
using zarvo::test_support::MatchesReference;

const QString kGfs = QStringLiteral("/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2");
const QString kGfsGrib1 = QStringLiteral("/usr/share/doc/python-grib-doc/examples/gfs.grb");
const QString kShots = QStringLiteral(MAIN_WINDOW_SCREENSHOT_DIR);

// Colours of the offline chart under the weather.
const QRgb kChartSea = qRgb(201, 219, 231);
const QRgb kChartLand = qRgb(239, 235, 223);
// The message box's background.
const QRgb kMessageBackground = qRgb(0xeb, 0xf1, 0xf8);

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
  }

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
    program.start(QStringLiteral(SKELVANE_EXECUTABLE), arguments);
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
  bool waitForOutput(const QString& text, int from = 0, int timeoutMs = 30000) {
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

  QImage shoot(const QString& name) {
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
      QThread::msleep(400);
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
  }

  // A click on the box's Ok button; the pointer then leaves it, so that the
  // next box's button is not seen hovered.
  void dismissBox(const QPoint& ok) {
    click(ok.x(), ok.y());
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                    QString::number(ok.x() + 300), QString::number(ok.y() + 200)});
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
    QString dialog;
    for (int attempt = 0; attempt < 100 && dialog.isEmpty(); ++attempt) {
      QThread::msleep(100);
      for (const QString& id : skelvane::test::visibleWindowsOf(program.processId()))
        if (id != window) dialog = id;
    }
    ASSERT_FALSE(dialog.isEmpty()) << "no file dialog";
    QThread::msleep(500);
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), dialog,
                                    QStringLiteral("300"), QStringLiteral("17")});
    run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    keys(QStringLiteral("ctrl+a"));
    type(path);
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
    QThread::msleep(300);
    run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    QString said;
    QElapsedTimer timer;
    timer.start();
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
  QString output;
};

// The centre of the message box's Ok button (its patch of the selection
// colour) near the middle of the window; null when there is none.
QPoint okButtonOf(const QImage& image) {
  QPoint sum;
  int found = 0;
  const QRect area(image.width() / 2 - 300, image.height() / 2 - 200, 600, 400);
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (near(image.pixel(x, y), qRgb(0x14, 0x8a, 0xc7), 4)) {
        sum += QPoint(x, y);
        ++found;
      }
  return found > 100 ? sum / found : QPoint();
}

// Whether the message box's background holds its text: the box's left
// margin, beside the text, is of the background colour all the way from the
// Ok button's row up past `textHeight` pixels of text.
bool boxHoldsItsText(const QImage& image, const QPoint& ok, int textHeight) {
  int left = -1;
  for (int x = image.width() / 2 - 300; x < ok.x() && left < 0; ++x)
    if (near(image.pixel(x, ok.y()), kMessageBackground)) left = x;
  if (left < 0) return false;
  for (int y = ok.y(); y >= ok.y() - textHeight; --y)
    if (!near(image.pixel(left + 4, y), kMessageBackground)) return false;
  return true;
}

// Where the window's parts lie in a screenshot of the window.
struct Layout {
  QSize size;
  QRect map, timeText;
  QPoint playButton, forwardButton, slider;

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
  });
  click(layout.forwardButton.x(), layout.forwardButton.y());
  const QImage second = shootWhen(QStringLiteral("main-window-step-2"), [&](const QImage& image) {
    return changedShare(image, first, layout.timeText) > 0.002 && changedShare(image, first, layout.map) > 0.2;
  });
  EXPECT_GT(changedShare(second, first, layout.timeText), 0.002) << "the time label stayed";
  EXPECT_GT(changedShare(second, first, layout.map), 0.2) << "the picture stayed";

  // 4. A click on the timeline gives it the keyboard; Right steps on, Left back.
  click(layout.slider.x(), layout.slider.y());
  // The picture of the step clicked, not only its time: the next step is told
  // from it.
  const QImage clicked = shootWhen(QStringLiteral("main-window-step-slider"), [&](const QImage& image) {
    return changedShare(image, second, layout.timeText) > 0.002 && changedShare(image, second, layout.map) > 0.2;
  });
  keys(QStringLiteral("Right"));
  const QImage keyed = shootWhen(QStringLiteral("main-window-step-keyboard"), [&](const QImage& image) {
    return changedShare(image, clicked, layout.timeText) > 0.002 && changedShare(image, clicked, layout.map) > 0.2;
  });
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
  shootWhen(QStringLiteral("main-window-grib1"), grib1Shown, 30000, true);
  // The map fits itself to the file and the weather follows once the view
  // rests: the picture to compare with is the one after that.
  QThread::msleep(3000);
  const QImage grib1 = shootWhen(QStringLiteral("main-window-grib1"), grib1Shown, 30000, true);
  EXPECT_TRUE(MatchesReference(QStringLiteral("main-window-grib1"), grib1));
  EXPECT_GT(changedShare(grib1, keyed, layout.map), 0.2);
  EXPECT_GT(changedShare(grib1, keyed, layout.timeText), 0.002) << "the time label stayed";

  // 6. A broken file: the error dialog names it, the program lives on.
  openWithFileDialog(broken);
  ASSERT_TRUE(waitForOutput(QStringLiteral("cannot be opened"))) << output.toStdString();
  // Below the window's middle, where the weather picker never stands.
  const QRect middle(layout.size.width() / 2 - 120, layout.size.height() / 2 + 5, 240, 25);
  const QImage error = shootWhen(QStringLiteral("main-window-error"), [&](const QImage& image) {
    return shareOf(image, middle, [](QRgb pixel) { return near(pixel, kMessageBackground); }) > 0.5;
  });
  EXPECT_GT(shareOf(error, middle, [](QRgb pixel) { return near(pixel, kMessageBackground); }), 0.5)
      << "no error dialog";
  const QPoint ok = okButtonOf(error);
  ASSERT_FALSE(ok.isNull()) << "no Ok button";
  click(ok.x(), ok.y());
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
  const auto boxShown = [](const QImage& image) { return !okButtonOf(image).isNull(); };
  const QImage warned = shootWhen(QStringLiteral("main-window-cut-short"), boxShown);
  const QPoint ok = okButtonOf(warned);
  ASSERT_FALSE(ok.isNull()) << "no warning of the damage\n" << diagnostics();
  EXPECT_TRUE(boxHoldsItsText(warned, ok, 150)) << "the text runs outside its box";
  dismissBox(ok);
  const QImage shown = shootWhen(QStringLiteral("main-window-cut-short-shown"), [&](const QImage& image) {
    return okButtonOf(image).isNull() && shareOf(image, layout.map, chartColour) < 0.1;
  });
  EXPECT_LT(shareOf(shown, layout.map, chartColour), 0.1) << "the wind of the cut file is not shown";

  // 2. Deleted while shown: the wind goes, the chart shows, and the box says why.
  int mark = output.size();
  ASSERT_TRUE(QFile::remove(cut));
  ASSERT_TRUE(waitForOutput(QStringLiteral("was deleted or moved while it was open"), mark)) << diagnostics();
  const QImage deleted = shootWhen(QStringLiteral("main-window-shown-file-deleted"), boxShown);
  const QPoint deletedOk = okButtonOf(deleted);
  ASSERT_FALSE(deletedOk.isNull()) << "no word of the deleted file";
  EXPECT_TRUE(boxHoldsItsText(deleted, deletedOk, 100));
  dismissBox(deletedOk);
  const QImage chart = shootWhen(QStringLiteral("main-window-shown-file-gone"), [&](const QImage& image) {
    return okButtonOf(image).isNull() && shareOf(image, layout.map, chartColour) > 0.5;
  });
  EXPECT_GT(shareOf(chart, layout.map, chartColour), 0.5) << "the wind of the deleted file stayed";

  // 3. A Lambert forecast: the box names the grid.
  mark = output.size();
  openWithFileDialog(lambert);
  ASSERT_TRUE(waitForOutput(QStringLiteral("(Lambert conformal): only regular latitude/longitude grids"), mark))
      << output.mid(mark).toStdString();
  const QImage refused = shootWhen(QStringLiteral("main-window-lambert"), boxShown);
  const QPoint refusedOk = okButtonOf(refused);
  ASSERT_FALSE(refusedOk.isNull());
  EXPECT_TRUE(boxHoldsItsText(refused, refusedOk, 150)) << "the text runs outside its box";
  dismissBox(refusedOk);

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
  const QImage told = shootWhen(QStringLiteral("main-window-pressure-not-decoded"), boxShown);
  const QPoint toldOk = okButtonOf(told);
  ASSERT_FALSE(toldOk.isNull()) << "no word of the pressure that does not decode";
  EXPECT_TRUE(boxHoldsItsText(told, toldOk, 150)) << "the text runs outside its box";
  dismissBox(toldOk);
  const QImage wind = shootWhen(QStringLiteral("main-window-pressure-not-decoded-wind"), [&](const QImage& image) {
    return okButtonOf(image).isNull() && shareOf(image, layout.map, chartColour) < 0.1;
  });
  EXPECT_LT(shareOf(wind, layout.map, chartColour), 0.1) << "the wind beside the pressure is not shown";
  collectOutput();
  EXPECT_EQ(output.mid(mark).count(undecoded), 1) << output.mid(mark).toStdString();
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
