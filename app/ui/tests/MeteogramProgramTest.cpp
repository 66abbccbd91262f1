// The meteogram in the real program under Xvfb against skelvane-local-service:
// the weather picker dragged to a place at sea, its chevron clicked, the
// panel's values and the detailed drawing judged by screenshots.
#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <string>

#include "ItemMap.h"
#include "ProgramUnderTest.h"
#include "ToolRun.h"
#include "common/testing/QImagePicture.h"
#include "ShellTestEnvironment.h"
#include "tools/request/LocalServiceProcess.h"

namespace {

using skelvane::test::parkPointer;
using skelvane::test::run;
using zarvo::test_support::MatchesReference;

bool near(QRgb pixel, const QColor& colour, int tolerance) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

int count(const QImage& image, const QRect& area, const QColor& colour, int tolerance) {
  int found = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) found += near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
  return found;
}

class MeteogramProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    QDir().mkpath(QFileInfo(config()).absolutePath());
    // The forecast's run at the start of this hour: the meteogram, which asks
    // from now on, opens at the run's first step whatever the time of day, and
    // shows the same values in every run.
    const qint64 run = QDateTime::currentSecsSinceEpoch() / 3600 * 3600;
    ASSERT_TRUE(service.start({"--account", "skipper:trade-winds", "--key-folder", (home.path() + "/keys").toStdString(),
                               "--write-client-config", config().toStdString(), "--run-time",
                               std::to_string(run)}));
    QProcessEnvironment env = skelvane::test::isolatedProgramEnvironment(home.path());
    env.insert(QStringLiteral("SKELVANE_TEST_ITEM_MAP"), itemMap());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(SKELVANE_TESTBUILD), QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] {
      window = skelvane::test::visibleWindowsOf(program.processId()).value(0);
      return !window.isEmpty();
    }, 60000)) << output.toStdString();
    // The login at start, and the picker over the chart.
    ASSERT_TRUE(waitFor([&] { return output.contains(QStringLiteral("Logged in to the forecast-data service")); },
                        60000))
        << output.toStdString();
    ASSERT_FALSE(banner().isNull()) << "no weather picker";
  }

  QString itemMap() const { return home.path() + QStringLiteral("/items.txt"); }

  // The rectangle of the first visible item of that name, once the item map
  // has one; empty on time-out.
  QRect find(const QString& name, int timeoutMs = 30000) {
    QRect found;
    waitFor([&] {
      for (const skelvane::test::ItemRect& item : skelvane::test::readItemMap(itemMap()))
        if (item.name == name && !item.rect.isEmpty()) {
          found = item.rect;
          return true;
        }
      return false;
    }, timeoutMs);
    return found;
  }

  // The weather picker's first line of text, where it stays two readings of
  // the item map in a row; empty when none.
  QRect bannerLine() {
    QRect previous;
    QRect line;
    waitFor([&] {
      previous = line;
      line = find(QStringLiteral("pickerLine0"));
      return !line.isEmpty() && line == previous;
    });
    return line;
  }
  // The middle of the weather picker's banner (its first line); null when none.
  QPoint banner() {
    const QRect line = bannerLine();
    return line.isEmpty() ? QPoint() : line.center();
  }

  // Waits until the meteogram's panel has slid fully in (or out of sight).
  bool panelOpen(bool open) {
    return waitFor([&] {
      const QRect panel = find(QStringLiteral("slidingPanel"));
      return open ? panel.left() >= 0 : panel.right() < 16;
    });
  }

  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.terminate();
      if (!program.waitForFinished(10000)) program.kill();
    }
    service.stop();
  }

  QString config() const { return home.path() + QStringLiteral("/config/Skelvane/skelvane.conf"); }

  bool waitFor(const std::function<bool()>& done, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > timeoutMs || program.state() == QProcess::NotRunning) return false;
      program.waitForReadyRead(100);
      output += QString::fromUtf8(program.readAll());
    }
    return true;
  }

  void moveTo(const QPoint& point) {
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                    QString::number(point.x()), QString::number(point.y())});
  }
  void clickAt(const QPoint& point) {
    moveTo(point);
    run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
  }
  void drag(const QPoint& from, const QPoint& to) {
    moveTo(from);
    run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step) moveTo(from + (to - from) * step / 10);
    run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
  }
  void doubleClickAt(const QPoint& point) {
    moveTo(point);
    run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                    QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
  }
  // The step the meteogram starts at, from its report after `from`; -1 when none came.
  int startStepAfter(int from) {
    const QRegularExpression report(QStringLiteral("steps, from step ([0-9]+)"));
    int step = -1;
    waitFor([&] {
      const QRegularExpressionMatch match = report.match(output, from);
      if (match.hasMatch()) step = match.captured(1).toInt();
      return step >= 0;
    }, 60000);
    return step;
  }
  // Waits until the forecast covers most of the chart seen in `chart`.
  bool waitForForecastOver(const QImage& chart) {
    const QRect map(60, 80, chart.width() - 120, chart.height() - 160);
    return waitFor([&] {
      const QImage now = screenshot(QStringLiteral("meteogram-forecast-wait.png"));
      if (now.size() != chart.size()) return false;
      int differing = 0;
      for (int y = map.top(); y < map.bottom(); y += 8)
        for (int x = map.left(); x < map.right(); x += 8) differing += now.pixel(x, y) != chart.pixel(x, y) ? 1 : 0;
      return differing > (map.width() / 8) * (map.height() / 8) / 2;
    }, 90000);
  }
  // The timeline's caption of the time and date of the step shown.
  QImage timeCaption() {
    const QImage shot = screenshot(QStringLiteral("meteogram-caption.png"));
    return shot.copy(QRect(130, shot.height() - 50, 160, 45));
  }
  // Waits until the caption differs from `before` and holds still over two grabs.
  bool waitForCaptionOtherThan(const QImage& before) {
    QImage previous = timeCaption();
    return waitFor([&] {
      const QImage current = timeCaption();
      const bool settled = current != before && current == previous;
      previous = current;
      return settled;
    }, 60000);
  }
  // A screenshot once two in a row are the same: the window has drawn what it was asked to.
  QImage settledScreenshot(const QString& name) {
    QImage previous, current = screenshot(name);
    waitFor([&] {
      previous = current;
      current = screenshot(name);
      return current == previous;
    }, 60000);
    return current;
  }
  // The window with the time and date under the meteogram's panel blanked:
  // they tell the hour of the run, the one thing that changes between runs.
  QImage withoutCaption(const QImage& shot) {
    const QRect controls = find(QStringLiteral("meteogramControls"));
    const int buttons = 180;  // the play, back and forward buttons at the left
    QImage blanked = shot;
    QPainter painter(&blanked);
    painter.fillRect(controls.adjusted(buttons, 0, 0, 0), Qt::black);
    return blanked;
  }
  QImage screenshot(const QString& name) {
    parkPointer();
    const QString path = QStringLiteral(METEOGRAM_SCREENSHOT_DIR "/") + name;
    run(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
    return QImage(path).convertToFormat(QImage::Format_RGB32);
  }

  QTemporaryDir home;
  zarvo::testing_support::LocalServiceProcess service;
  QProcess program;
  QString window;
  QString output;
};

TEST_F(MeteogramProgramTest, ThePickedPlaceShowsItsForecastAndTheDrawing) {
  // The picker starts at 3 N 3 E; its banner is dragged out over the Atlantic.
  const QRect startLine = bannerLine();
  ASSERT_FALSE(startLine.isEmpty());
  const QPoint start = startLine.center();
  // The flag follows the pointer: it ends where the pointer is let go, on a
  // busy machine that delivers few of the moves too. Its line's width follows
  // the text; its corner stays with the flag.
  const QPoint move(-220, -155);
  drag(start, start + move);
  const QPoint target = startLine.topLeft() + move;
  QRect dropLine;
  const bool dropped = waitFor([&] {
    dropLine = bannerLine();
    return (dropLine.topLeft() - target).manhattanLength() <= 2;
  });
  ASSERT_TRUE(dropped) << "the picker's banner is at " << dropLine.x() << "," << dropLine.y() << ", not at "
                       << target.x() << "," << target.y();
  const QPoint drop = dropLine.center();
  screenshot(QStringLiteral("meteogram-picked.png"));
  // A double click on the banner opens the meteogram as its chevron does.
  moveTo(drop);
  run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                  QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
  const bool reported = waitFor([&] { return output.contains(QStringLiteral("Meteogram of")); }, 60000);
  if (!reported) screenshot(QStringLiteral("meteogram-not-shown.png"));
  ASSERT_TRUE(reported) << output.toStdString();
  const QRegularExpression report(QStringLiteral("Meteogram of ([0-9.]+) N° ([0-9.]+) W°: ([0-9]+) steps"));
  const QRegularExpressionMatch match = report.match(output);
  ASSERT_TRUE(match.hasMatch()) << output.toStdString();
  EXPECT_GE(match.captured(3).toInt(), 78);  // 240 hours in steps of 3
  EXPECT_GT(match.captured(1).toDouble(), 15.0);
  EXPECT_LT(match.captured(1).toDouble(), 45.0);
  EXPECT_GT(match.captured(2).toDouble(), 15.0);
  EXPECT_LT(match.captured(2).toDouble(), 50.0);

  // The panel at the left with its rows, the chart still at the right.
  ASSERT_TRUE(panelOpen(true));
  ASSERT_FALSE(find(QStringLiteral("valuesPanel")).isEmpty());
  const QImage panel = settledScreenshot(QStringLiteral("meteogram-window.png"));
  EXPECT_TRUE(MatchesReference(QStringLiteral("meteogram-window"), withoutCaption(panel)));
  const QColor row(0x06, 0x15, 0x2E);
  EXPECT_GT(count(panel, QRect(10, 80, 300, 500), row, 2), 20000);
  EXPECT_EQ(count(panel, QRect(900, 80, 400, 400), row, 2), 0);

  // The detailed view, by the button at the panel header's right: columns, grid, scales and bars.
  const QRect sliding = find(QStringLiteral("slidingPanel"));
  const int panelRight = sliding.right();
  ASSERT_GT(panelRight, 150);
  clickAt(find(QStringLiteral("detailsButton")).center());
  ASSERT_FALSE(find(QStringLiteral("meteogramItem")).isEmpty()) << "no detailed view";
  const QImage detailed = settledScreenshot(QStringLiteral("meteogram-window-detailed.png"));
  const QRect diagram(panelRight + 60, 130, detailed.width() - panelRight - 110, detailed.height() - 230);
  EXPECT_GT(count(detailed, diagram, QColor(19, 44, 64), 2) + count(detailed, diagram, QColor(10, 34, 56), 2), 50000);
  EXPECT_GT(count(detailed, diagram, QColor(20, 138, 199), 1), 500);  // bars
  EXPECT_GT(count(detailed, diagram, QColor(241, 140, 22), 25), 200);  // temperature curve and axis
  EXPECT_GT(count(detailed, diagram, QColor(246, 74, 74), 25), 200);   // pressure curve and axis
  EXPECT_GT(count(detailed, diagram, QColor(Qt::black), 2), 5000);     // grid
}

// The meteogram opened over a forecast shown at a later step starts at that
// step, and so does it when opened again at the same place; a meteogram that
// cannot be downloaded says why.
TEST_F(MeteogramProgramTest, ItFollowsTheMapsStepAndSaysWhyItFails) {
  // A forecast downloaded for the map: its steps are the meteogram's. The
  // picker's banner is found before the weather covers the chart; the map
  // does not move for a download.
  const QImage start = settledScreenshot(QStringLiteral("meteogram-sync-start.png"));
  const QPoint picker = banner();
  ASSERT_FALSE(picker.isNull());
  clickAt(find(QStringLiteral("meteoButton1")).center());  // the toolbar's Wind button
  ASSERT_TRUE(waitFor([&] { return output.contains(QStringLiteral("Slide show started")); }, 90000))
      << output.toStdString();
  // The first picture of the new forecast; until it comes, the caption follows
  // the steps the show asks for, and the first picture drawn brings its own.
  ASSERT_TRUE(waitForForecastOver(start));
  // The new forecast plays: paused, then two steps on with the forward button.
  const QPoint play(26, start.height() - 28), forward(114, start.height() - 28);
  clickAt(play);
  ASSERT_TRUE(waitFor([&] { return output.contains(QStringLiteral("Slide show stopped")); }, 10000));
  QImage caption = timeCaption();
  // The caption shows the step of the picture on the map, which a busy
  // machine draws seconds after the click.
  for (int step = 0; step < 2; ++step) {
    clickAt(forward);
    ASSERT_TRUE(waitForCaptionOtherThan(caption)) << "step " << step;
    caption = timeCaption();
  }
  screenshot(QStringLiteral("meteogram-sync-stepped.png"));

  int mark = output.size();
  doubleClickAt(picker);
  const int first = startStepAfter(mark);
  screenshot(QStringLiteral("meteogram-sync-first.png"));
  EXPECT_GT(first, 0) << output.mid(mark).toStdString();

  // Closed and opened again at the same place: the same step.
  ASSERT_TRUE(panelOpen(true));
  doubleClickAt(picker);
  ASSERT_TRUE(panelOpen(false));
  mark = output.size();
  doubleClickAt(picker);
  const int again = startStepAfter(mark);
  screenshot(QStringLiteral("meteogram-sync-again.png"));
  EXPECT_EQ(again, first) << output.mid(mark).toStdString();
  ASSERT_TRUE(panelOpen(true));
  doubleClickAt(picker);
  ASSERT_TRUE(panelOpen(false));

  // The service gone, another place: the box gives the meteogram's own reason.
  service.stop();
  drag(picker, picker - QPoint(150, 100));
  ASSERT_TRUE(waitFor([&] { return banner() != picker; })) << "the picker stayed";
  const QPoint moved = banner();
  ASSERT_FALSE(moved.isNull());
  screenshot(QStringLiteral("meteogram-moved.png"));
  mark = output.size();
  doubleClickAt(moved);
  ASSERT_TRUE(waitFor([&] {
    return output.indexOf(QStringLiteral("Error occuried while file was downloaded: Unknown error: the forecast-data "
                                         "service cannot be reached"),
                          mark) >= 0;
  }, 60000)) << output.mid(mark).toStdString();
  screenshot(QStringLiteral("meteogram-failed.png"));
}

}  // namespace
