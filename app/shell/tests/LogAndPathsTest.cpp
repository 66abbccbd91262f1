/*
 * Checks where the program puts its files, how it writes log lines and what its clean-up at start
 * deletes. Paths and log lines are compared as exact strings, while the log file and the clean-up
 * are tested with real threads and real files below the test home. The tests share that home, the
 * process environment and the one settings service, so a test that changes a variable or a setting
 * has to put it back for those that follow.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <vector>

#include "ShellTestEnvironment.h"
#include "base/DataPaths.h"
#include "base/IAppSettings.h"
#include "base/ServiceRegistry.h"
#include "shell/MessageHandler.h"
#include "shell/Startup.h"

namespace skelvane {
namespace {

// Ends with a slash, so the tests append names directly.
QString root() { return test::testHome() + QStringLiteral("/Downloads/zarvo.com/Skelvane/"); }

TEST(DataPathsTest, UserDataPathMakesTheContainingFolder) {
  // Starts without the tree, so that each folder found below was made by the call just before it.
  QDir(root()).removeRecursively();
  // With an empty second argument the last part of the first one is the target itself: its parent
  // is made, but sentry is not.
  EXPECT_EQ(userDataPath(QStringLiteral("sentry"), QString()), root() + QStringLiteral("sentry"));
  EXPECT_TRUE(QFileInfo(root()).isDir());
  EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("sentry")));

  // Here the name ends with a slash, so downloads is itself the containing folder and is made.
  EXPECT_EQ(downloadsPath(QString()), root() + QStringLiteral("downloads/"));
  EXPECT_TRUE(QFileInfo(root() + QStringLiteral("downloads")).isDir());
  EXPECT_EQ(favouritesPath(QStringLiteral("a.json")), root() + QStringLiteral("favourites/a.json"));
  EXPECT_TRUE(QFileInfo(root() + QStringLiteral("favourites")).isDir());
  EXPECT_EQ(buoyDataPath(QString()), root() + QStringLiteral("buoy/"));
  // A slash at the start of the folder part does not double the one at the end of the root, and
  // all missing levels are made in one call.
  EXPECT_EQ(userDataPath(QStringLiteral("/logs/2026/01/"), QStringLiteral("log_05.txt")),
            root() + QStringLiteral("logs/2026/01/log_05.txt"));
  EXPECT_TRUE(QFileInfo(root() + QStringLiteral("logs/2026/01")).isDir());
  EXPECT_EQ(userDataPath(QStringLiteral("meteogramm"), QString()), root() + QStringLiteral("meteogramm"));
}

TEST(DataPathsTest, ApplicationDataFolderFollowsTheOverrideThenTheProgramFolder) {
  EXPECT_EQ(dataFolderPath(QStringLiteral("tiles/")), dataFilePath(QStringLiteral("tiles/")));
  // The override is given without a final slash and the result still has one before the file name.
  qputenv("SKELVANE_DATA_DIR", "/opt/skelvane-data");
  EXPECT_EQ(dataFilePath(QStringLiteral("meteoentities.json")), QStringLiteral("/opt/skelvane-data/meteoentities.json"));
  // Has to be unset before the next check, since the variable comes before the program's own
  // folder.
  qunsetenv("SKELVANE_DATA_DIR");
  const QString program = QCoreApplication::applicationDirPath();
  // Follows the same choice as the program, because the result depends on where the test was
  // built. With no data folder beside a program in /x/bin, the expected folder is
  // /x/share/skelvane/data/. cleanPath resolves the two dots but leaves no final slash, so one is
  // added.
  const QString expected = QFileInfo(program + QStringLiteral("/data")).isDir()
                               ? program + QStringLiteral("/data/")
                               : QDir::cleanPath(program + QStringLiteral("/../share/skelvane/data")) + QLatin1Char('/');
  EXPECT_EQ(applicationDataFolder(), expected);
  EXPECT_FALSE(QFileInfo::exists(dataFilePath(QStringLiteral("no-such-file"))));
}

// The context keeps only the pointers, so file and function must outlive it; the string literals
// used here do. It cannot be copied either, so it is built directly in the return statement.
QMessageLogContext context(const char* file, int line, const char* function) {
  return QMessageLogContext(file, line, function, nullptr);
}

TEST(LogLineTest, TypeWordTimeMessageAndSource) {
  // One-digit values throughout, so missing leading zeros in the time would show.
  const QDateTime time(QDate(2026, 3, 4), QTime(7, 8, 9));
  struct Case {
    QtMsgType type;
    const char* word;
  };
  for (const Case& c : {Case{QtDebugMsg, "Debug"}, Case{QtInfoMsg, "Info"}, Case{QtWarningMsg, "Warning"},
                        Case{QtCriticalMsg, "Critical"}, Case{QtFatalMsg, "Fatal"}}) {
    EXPECT_EQ(formatLogLine(c.type, context("main.cpp", 42, "int main()"), QStringLiteral("hello"), time),
              QString::fromLatin1(c.word) + QStringLiteral("[07:08:09]: hello (main.cpp:42, int main())\n"));
  }
  // A message of the crash kit has no source.
  EXPECT_EQ(formatLogLine(QtCriticalMsg, QMessageLogContext(), QStringLiteral("kit"), time),
            QStringLiteral("Critical[07:08:09]: kit (:0, )\n"));
  // A function without a file is not shown.
  EXPECT_EQ(formatLogLine(QtDebugMsg, context(nullptr, 3, "f()"), QStringLiteral("x"), time),
            QStringLiteral("Debug[07:08:09]: x (:3, )\n"));
}

TEST(LogLineTest, PlaceMarkersInTheMessageStayAsTheyAre) {
  const QDateTime time(QDate(2026, 3, 4), QTime(7, 8, 9));
  // A line put together with successive QString::arg calls would put the file name or the time in
  // place of markers like these. The message has to come out unchanged, the double percent sign
  // included.
  const QString message = QStringLiteral("file %1 at %2%% of %3, %4 and %9 left");
  EXPECT_EQ(formatLogLine(QtWarningMsg, context("a.cpp", 1, "g()"), message, time),
            QStringLiteral("Warning[07:08:09]: ") + message + QStringLiteral(" (a.cpp:1, g())\n"));
}

TEST(LogFileTest, LinesOfManyThreadsNeverInterleave) {
  const QString path = logFilePath(QDateTime::currentDateTime());
  // The file belongs to the whole day and other tests may have written to it; without this the
  // count at the end would be too high.
  QFile::remove(path);
  const QRegularExpression month(QStringLiteral("/logs/\\d{4}/\\d{2}/log_\\d{2}\\.txt$"));
  EXPECT_TRUE(month.match(path).hasMatch()) << path.toStdString();

  constexpr int kThreads = 8;
  constexpr int kLines = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The number is captured by value, because the loop changes its variable while the thread is
    // already running.
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        messageHandler(QtInfoMsg, context("worker.cpp", t, "work()"),
                       QStringLiteral("thread %1 line %2 %3").arg(t).arg(i).arg(QString(200, QLatin1Char('x'))));
    });
  }
  // All threads must have ended before the file is read, or lines would be missing from it.
  for (auto& thread : threads) thread.join();

  const QList<QByteArray> lines = test::readFile(path).split('\n');
  // The source line number must repeat the thread number from the message, so a line pieced
  // together from two threads does not match even if its shape is right. The 200 fill characters
  // make a broken line easier to provoke.
  const QRegularExpression line(
      QStringLiteral("^Info\\[\\d\\d:\\d\\d:\\d\\d\\]: thread (\\d) line (\\d+) x{200} \\(worker\\.cpp:\\1, work\\(\\)\\)$"));
  int matched = 0;
  for (const QByteArray& text : lines) {
    // Splitting leaves an empty piece after the final newline, which is no log line.
    if (text.isEmpty()) continue;
    EXPECT_TRUE(line.match(QString::fromUtf8(text)).hasMatch()) << text.constData();
    ++matched;
  }
  // 8 threads with 150 lines each make 1200: none lost and none written twice.
  EXPECT_EQ(matched, kThreads * kLines);
}

// The clean-up at start as the program runs it, with a retention of 0 days:
// every file made before it started goes, the hidden temporary file of an
// interrupted download as well; folders and what lies in them stay.
TEST(DownloadsCleanupTest, RemovesOldDownloadsAndTheTemporaryFilesOfInterruptedOnes) {
  const auto settings = ServiceRegistry::instance().appSettings();
  ASSERT_TRUE(settings);
  // The settings are shared by the whole process, and the test of the default retention depends on
  // this value being put back.
  const int kept = settings->gribFilesDuration();
  settings->setGribFilesDuration(0);
  const QString folder = downloadsPath(QString());
  const QStringList old = {QStringLiteral("gfs.grb2"), QStringLiteral("gfs.grb2property"),
                           QStringLiteral(".gfs2.grb2.a1B2c3")};
  for (const QString& name : old) test::writeFile(folder + name, "old");
  test::writeFile(folder + QStringLiteral("kept/inner.grb2"), "in a folder");
  // Leaves a clear gap between the files' times and the start of the clean-up; with a retention of
  // 0 a file made in the same instant could count as too new.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto holder = std::make_shared<std::thread>();
  startDownloadsCleanup(holder);
  // The clean-up runs in a thread of its own that is placed in the holder. Joining it is the only
  // sign that it has finished, so the files are checked after that.
  ASSERT_TRUE(holder && holder->joinable());
  holder->join();
  settings->setGribFilesDuration(kept);
  for (const QString& name : old) EXPECT_FALSE(QFileInfo::exists(folder + name)) << name.toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("kept/inner.grb2")));
  QDir(folder).removeRecursively();
}

// At the default retention, "Never", finished downloads stay, and the hidden
// temporary files of interrupted ones still go: nothing can ever read them.
TEST(DownloadsCleanupTest, AtNeverOnlyTheTemporaryFilesOfInterruptedDownloadsGo) {
  const auto settings = ServiceRegistry::instance().appSettings();
  ASSERT_TRUE(settings);
  // The test sets no retention itself. It needs the default to be in force, and stops here if
  // another test left something else.
  ASSERT_EQ(settings->gribFilesDuration(), 7);
  const QString folder = downloadsPath(QString());
  // The hidden note shows that a leading dot alone does not mark a file for removal: the temporary
  // files also have a download's name and a random ending of six characters.
  const QStringList finished = {QStringLiteral("gfs.grb2"), QStringLiteral("gfs.grb2property"),
                                QStringLiteral(".hidden-note")};
  const QStringList interrupted = {QStringLiteral(".gfs2.grb2.a1B2c3"), QStringLiteral(".gfs.grb2property.Zz09yX")};
  for (const QString& name : finished + interrupted) test::writeFile(folder + name, "old");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto holder = std::make_shared<std::thread>();
  startDownloadsCleanup(holder);
  // Even when no finished download is due, a thread must be started, since the leftovers of
  // interrupted downloads are removed by the same clean-up.
  ASSERT_TRUE(holder && holder->joinable()) << "no clean-up at the default retention";
  holder->join();
  for (const QString& name : finished) EXPECT_TRUE(QFileInfo::exists(folder + name)) << name.toStdString();
  for (const QString& name : interrupted) EXPECT_FALSE(QFileInfo::exists(folder + name)) << name.toStdString();
  QDir(folder).removeRecursively();
}

}  // namespace
}  // namespace skelvane
