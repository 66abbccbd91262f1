#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

#include "ItemMap.h"

namespace skelvane::test {

// The pointer in the screen's corner, outside every window: nothing in a
// screenshot is drawn hovered.
void parkPointer();

// The program's test build as a user meets it: its output as it comes, its
// item map (SKELVANE_TEST_ITEM_MAP, written anew every 250 ms), its X window,
// the pointer and the keys. Every wait is for something the program tells
// (its output, its item map) or shows (its window), looked at every 100 ms at
// the most.
class ProgramUnderTest {
 public:
  ProgramUnderTest() = default;
  ~ProgramUnderTest() { stop(); }
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // Starts the program in `workingFolder`, where it keeps its item map
  // ("items.txt"); false if it did not start.
  bool start(const QString& executable, const QStringList& arguments, QProcessEnvironment environment,
             const QString& workingFolder);
  // The window the program shows, once it shows one; false if none came.
  bool findWindow(int timeoutMs = 60000);
  void stop();

  bool running() const { return process.state() != QProcess::NotRunning; }
  const QString& itemMapPath() const { return itemMap_; }

  // Reads the program's output until `done` holds; false once the time is up
  // or the program has ended without it.
  bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000);
  // Waits for `text` in the output after its first `from` characters.
  bool waitForOutput(const QString& text, int timeoutMs = 30000, int from = 0);
  // What the program wrote by now.
  void collectOutput();

  // The first visible item of that name in the item map as it is now.
  ItemRect itemNow(const QString& name) const;
  // The first visible item of that name, once the item map has one; empty on time-out.
  ItemRect item(const QString& name, int timeoutMs = 15000);
  // The item once two writings of the item map in a row agree on its place:
  // whatever moved it (a panel sliding in, a layout growing) has ended.
  ItemRect settledItem(const QString& name, int timeoutMs = 15000);
  QRect find(const QString& name, int timeoutMs = 15000) { return settledItem(name, timeoutMs).rect; }
  // Waits until no visible item of that name is left.
  bool gone(const QString& name, int timeoutMs = 15000);
  // Waits for the item map's next writing, which has what the window did
  // before it.
  bool nextItemMap(int timeoutMs = 15000);
  // Waits until the named item shows that text.
  bool showsText(const QString& name, const QString& text, int timeoutMs = 15000);

  // A left click at a point of the window, or in the middle of the named
  // item once it has come to rest; false when there is no such item.
  void clickAt(const QPoint& point);
  bool click(const QString& name, int timeoutMs = 15000);
  // The left button pressed at `from`, moved in steps to `to` and let go there.
  void drag(const QPoint& from, const QPoint& to);
  // xdotool's words (key ..., type ...) to the window's keyboard focus.
  void keys(const QStringList& arguments);

  // The window into `path` with the pointer parked.
  QImage screenshot(const QString& path);
  // The window into `path` once two screenshots in a row agree: it has drawn
  // what it was asked to. Null when it did not settle.
  QImage settledScreenshot(const QString& path, int timeoutMs = 60000);

  QProcess process;
  QString window;
  QString output;

 private:
  // One writing of the item map: its items, told apart by its time.
  struct Writing {
    QDateTime written;
    QList<ItemRect> items;
  };
  Writing readWriting() const;

  QString itemMap_;
};

}  // namespace skelvane::test
