/*
 * Runs the program as a child process, tells it through its environment where to write its item
 * map, and works its X window with xdotool and import. start() has to come first, since it sets
 * the map's path and launches the process; findWindow() then fills in the window id that clicks,
 * keys and screenshots hand to those tools. The waits go through waitUntil(), which gathers output
 * and tries a condition again and again, so the methods above it supply just the condition and
 * reread the map file inside it.
 */
#include "ProgramUnderTest.h"

#include <QElapsedTimer>
#include <QFile>

#include "ShellTestEnvironment.h"
#include "ToolRun.h"

namespace skelvane::test {

namespace {

constexpr int kPollMs = 100;

// Items without width or height are passed over, so an empty rectangle in the result stands both
// for an unknown name and for an item with no area.
ItemRect firstVisible(const QList<ItemRect>& items, const QString& name) {
  for (const ItemRect& item : items)
    if (item.name == name && item.rect.width() > 0 && item.rect.height() > 0) return item;
  return {};
}

}  // namespace

void parkPointer() {
  run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1919"), QStringLiteral("1079")});
}

bool ProgramUnderTest::start(const QString& executable, const QStringList& arguments,
                             QProcessEnvironment environment, const QString& workingFolder) {
  itemMap_ = workingFolder + QStringLiteral("/items.txt");
  environment.insert(QStringLiteral("SKELVANE_TEST_ITEM_MAP"), itemMap_);
  // A map left by an earlier run in this folder would otherwise answer item() or gone() before the
  // new process has written its own.
  QFile::remove(itemMap_);
  output.clear();
  window.clear();
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(workingFolder);
  // Error output joins standard output, so waitForOutput() finds a text whichever of the two it
  // was written to.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(executable, arguments);
  return process.waitForStarted(10000);
}

bool ProgramUnderTest::findWindow(int timeoutMs) {
  window = visibleWindowOf(process.processId(), timeoutMs);
  return !window.isEmpty();
}

void ProgramUnderTest::stop() {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(20000)) {
    process.kill();
    process.waitForFinished(10000);
  }
  // Picks up what the program wrote while it was shutting down.
  collectOutput();
}

void ProgramUnderTest::collectOutput() { output += QString::fromUtf8(process.readAll()); }

bool ProgramUnderTest::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (true) {
    // Output is gathered and the condition tried before the time and the process state are looked
    // at, so a program that writes the awaited text and ends at once still counts as a success.
    collectOutput();
    if (done()) return true;
    if (timer.elapsed() > timeoutMs || process.state() == QProcess::NotRunning) return false;
    // Serves as the pause between two looks, and ends early when output arrives.
    process.waitForReadyRead(kPollMs);
  }
}

bool ProgramUnderTest::waitForOutput(const QString& text, int timeoutMs, int from) {
  return waitUntil([&] { return output.indexOf(text, from) >= 0; }, timeoutMs);
}

ProgramUnderTest::Writing ProgramUnderTest::readWriting() const {
  QFile file(itemMap_);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The open file is the writing read: its time is that writing's, however
  // soon the next one replaces it.
  const QByteArray text = file.readAll();
  return {file.fileTime(QFileDevice::FileModificationTime), parseItemMap(text)};
}

ItemRect ProgramUnderTest::itemNow(const QString& name) const { return firstVisible(readItemMap(itemMap_), name); }

ItemRect ProgramUnderTest::item(const QString& name, int timeoutMs) {
  ItemRect found;
  waitUntil([&] { return !(found = itemNow(name)).rect.isEmpty(); }, timeoutMs);
  return found;
}

ItemRect ProgramUnderTest::settledItem(const QString& name, int timeoutMs) {
  ItemRect found, previous;
  QDateTime seen;
  waitUntil(
      [&] {
        const Writing writing = readWriting();
        // The map is polled faster than it is written. Without this test one writing read twice
        // would agree with itself and a moving item would pass as settled.
        if (!writing.written.isValid() || writing.written == seen) return false;
        seen = writing.written;
        const ItemRect now = firstVisible(writing.items, name);
        // With x at 10, 20 and 20 in three writings, the third one settles it. Two writings that
        // both lack the item do not count as agreement.
        const bool agree = !now.rect.isEmpty() && now.rect == previous.rect;
        previous = now;
        if (agree) found = now;
        return agree;
      },
      timeoutMs);
  return found;
}

bool ProgramUnderTest::gone(const QString& name, int timeoutMs) {
  // Before the first writing there is no file and so no item; asking for the file keeps that from
  // passing as gone.
  return waitUntil([&] { return QFile::exists(itemMap_) && itemNow(name).rect.isEmpty(); }, timeoutMs);
}

bool ProgramUnderTest::nextItemMap(int timeoutMs) {
  // Invalid when there is no map yet, in which case the first writing counts as the next one.
  const QDateTime last = readWriting().written;
  return waitUntil(
      [&] {
        const QDateTime now = readWriting().written;
        return now.isValid() && now != last;
      },
      timeoutMs);
}

bool ProgramUnderTest::showsText(const QString& name, const QString& text, int timeoutMs) {
  return waitUntil(
      [&] {
        // Looks at all items of that name, also those without area, which itemNow() would skip.
        for (const ItemRect& item : readItemMap(itemMap_))
          if (item.name == name && item.text == text) return true;
        return false;
      },
      timeoutMs);
}

void ProgramUnderTest::clickAt(const QPoint& point) {
  run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                  QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
                                  QStringLiteral("1")});
}

bool ProgramUnderTest::click(const QString& name, int timeoutMs) {
  const QRect rect = find(name, timeoutMs);
  if (rect.isEmpty()) return false;
  clickAt(rect.center());
  return true;
}

void ProgramUnderTest::drag(const QPoint& from, const QPoint& to) {
  run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                  QString::number(from.x()), QString::number(from.y()), QStringLiteral("mousedown"),
                                  QStringLiteral("1")});
  for (int step = 1; step <= 8; ++step) {
    // Multiplying before dividing lets step 8 land exactly on `to`. From (0,0) to (80,40) the
    // first stop is (10,5).
    const QPoint at = from + (to - from) * step / 8;
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                    QString::number(at.x()), QString::number(at.y())});
  }
  run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
}

void ProgramUnderTest::keys(const QStringList& arguments) {
  // Waits until the window has the focus, or the first keys could go elsewhere.
  run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
  run(QStringLiteral("xdotool"), arguments);
}

QImage ProgramUnderTest::screenshot(const QString& path) {
  parkPointer();
  run(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QImage ProgramUnderTest::settledScreenshot(const QString& path, int timeoutMs) {
  QImage previous, current;
  const bool settled = waitUntil(
      [&] {
        // On the first pass `previous` is null, so it takes at least two screenshots to succeed.
        previous = current;
        current = screenshot(path);
        return !current.isNull() && current == previous;
      },
      timeoutMs);
  return settled ? current : QImage();
}

}  // namespace skelvane::test
