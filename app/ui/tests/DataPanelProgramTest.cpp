// The data panel in the real program under Xvfb, against skelvane-local-service:
// real clicks and keys on the real window, the files the panel leaves in the
// user's data root, the requests the service saw, and screenshots.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "ProgramUnderTest.h"
#include "common/testing/QImagePicture.h"
#include "ShellTestEnvironment.h"
#include "tools/request/LocalServiceProcess.h"

namespace skelvane {
namespace {

using zarvo::test_support::MatchesReference;

constexpr const char* kLogin = "skipper";
constexpr const char* kPassword = "trade-winds";


// One user with a home of its own, the service, and the program showing the
// data panel; shared by the tests of this file, which run in order.
class DataPanelProgram : public test::ProgramUnderTest {
 public:
  // Starts the service and the program: with `inHarness` the data panel in a
  // window of its own that logs every reaction, else the program's main window.
  bool start(bool inHarness = true) {
    if (!home.isValid()) return false;
    QDir().mkpath(QFileInfo(config()).absolutePath());
    const std::vector<std::string> arguments = {
        "--account", std::string(kLogin) + ":" + kPassword, "--key-folder", (home.path() + "/keys").toStdString(),
        "--write-client-config", config().toStdString(), "--request-log", requestLog().toStdString()};
    if (!service.start(arguments)) return false;

    QProcessEnvironment env = test::isolatedProgramEnvironment(home.path());
    if (inHarness)
      env.insert(QStringLiteral("SKELVANE_TEST_MAIN_DOCUMENT"), QUrl::fromLocalFile(QStringLiteral(HARNESS)).toString());
    if (!ProgramUnderTest::start(QStringLiteral(SKELVANE_TESTBUILD), {}, env, home.path())) return false;
    // Ready once the account is known: the harness says so, the main window
    // takes its start-up picture away.
    const bool ready = inHarness ? waitForOutput(QStringLiteral("harness: account updated"), 60000)
                                 : !item(QStringLiteral("mainToolbar"), 60000).rect.isEmpty() &&
                                       gone(QStringLiteral("splash"), 60000);
    return ready && findWindow();
  }

  ~DataPanelProgram() {
    stop();
    service.stop();
  }

  QString dataRoot() const { return home.path() + QStringLiteral("/Downloads/zarvo.com/Skelvane/"); }
  QString config() const { return home.path() + QStringLiteral("/config/Skelvane/skelvane.conf"); }
  QString requestLog() const { return home.path() + QStringLiteral("/requests.log"); }

  bool shows(const QString& name) const { return !itemNow(name).rect.isEmpty(); }

  // The text of the message box once it shows one; empty if none came.
  QString message() { return item(QStringLiteral("messageText")).text; }
  // The box's Ok button clicked; the box goes.
  bool dismissMessage() { return click(QStringLiteral("messageAccept")) && gone(QStringLiteral("messageText")); }

  // The named text input cleared and `text` typed into it, as a user does;
  // false if it does not show the text typed.
  bool typeInto(const QString& input, const QString& text) {
    const QRect field = find(input);
    if (field.isEmpty()) return false;
    clickAt(field.center());
    keys({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    if (!waitUntil([&] { return itemNow(input).text.isEmpty(); })) return false;
    keys({QStringLiteral("type"), text});
    return showsText(input, text, 30000);
  }

  QImage screenshot(const QString& name) { return settledScreenshot(QStringLiteral(SCREENSHOT_DIR "/") + name); }

  QStringList requests() const {
    QFile file(requestLog());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  QTemporaryDir home;
  zarvo::testing_support::LocalServiceProcess service;
};

class DataPanelProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = std::make_unique<DataPanelProgram>();
    started = session->start();
  }
  static void TearDownTestSuite() { session.reset(); }
  void SetUp() override { ASSERT_TRUE(started) << session->output.toStdString(); }

  // The last line of the log that starts with the text, its words after it.
  static QStringList lastReport(const QString& start) {
    const QStringList lines = session->output.split(QLatin1Char('\n'));
    for (int i = lines.size() - 1; i >= 0; --i) {
      const int at = lines[i].indexOf(start);
      if (at < 0) continue;
      // The log line ends with the place of the QML handler in brackets.
      QString words = lines[i].mid(at + start.size());
      words = words.left(words.lastIndexOf(QStringLiteral(" (file:")));
      return words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return {};
  }

  static std::unique_ptr<DataPanelProgram> session;
  static bool started;
};

std::unique_ptr<DataPanelProgram> DataPanelProgramTest::session;
bool DataPanelProgramTest::started = false;

// The times a custom request asks for: from today's UTC midnight plus the
// day and hour offsets, one per step.
QStringList expectedTimes(int day, int hour, int steps, int step) {
  const qint64 midnight = QDateTime(QDateTime::currentDateTimeUtc().date(), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
  QStringList times;
  for (int k = 0; k <= steps; ++k)
    times << QString::number(midnight + day * 86400LL + hour * 3600LL + k * step * 3600LL);
  return times;
}

TEST_F(DataPanelProgramTest, OpensOnTheResourcesOfTheCatalogue) {
  DataPanelProgram& p = *session;
  ASSERT_FALSE(p.item(QStringLiteral("resourcesPage")).rect.isEmpty());
  // The groups of the local catalogue's resources, by precision, as the
  // login brought them.
  EXPECT_FALSE(p.item(QStringLiteral("text:Low precision forecasts")).rect.isEmpty());
  EXPECT_FALSE(p.item(QStringLiteral("text:Global forecast")).rect.isEmpty());
  EXPECT_FALSE(p.item(QStringLiteral("text:North Atlantic waves")).rect.isEmpty());
  const QImage shot = p.screenshot(QStringLiteral("data-panel-resources.png"));
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(MatchesReference(QStringLiteral("data-panel-resources"), shot));
}

TEST_F(DataPanelProgramTest, AdvancedDownloadAsksTheServiceForTheChosenBoxEntitiesStepAndSpan) {
  DataPanelProgram& p = *session;
  ASSERT_TRUE(p.click(QStringLiteral("text:Advanced Download")));
  ASSERT_FALSE(p.item(QStringLiteral("advancedPage")).rect.isEmpty());
  ASSERT_TRUE(p.click(QStringLiteral("entity_3")));  // Pressure besides the preselected wind
  ASSERT_TRUE(p.click(QStringLiteral("text:6 hours")));
  // The span from about a quarter of the forecast to about its half.
  const QRect slider = p.find(QStringLiteral("rangeSlider"));
  ASSERT_FALSE(slider.isEmpty());
  const int handle = 20;
  const int y = slider.top() + slider.height() * 3 / 4;
  // Each handle is let go where the period under the slider tells another span.
  const auto dragTo = [&](const QPoint& from, const QPoint& to) {
    const QString period = p.item(QStringLiteral("periodText")).text;
    p.drag(from, to);
    return p.waitUntil([&] { return p.itemNow(QStringLiteral("periodText")).text != period; });
  };
  ASSERT_TRUE(dragTo(QPoint(slider.left() + handle / 2, y), QPoint(slider.left() + slider.width() / 4, y)));
  ASSERT_TRUE(dragTo(QPoint(slider.right() - handle / 2, y), QPoint(slider.left() + slider.width() / 2, y)));
  p.screenshot(QStringLiteral("data-panel-advanced.png"));

  const int before = p.requests().size();
  const int from = p.output.size();
  ASSERT_TRUE(p.click(QStringLiteral("downloadButton")));
  ASSERT_TRUE(p.waitForOutput(QStringLiteral("harness: downloaded"), 60000, from)) << p.output.toStdString();

  const QStringList asked = lastReport(QStringLiteral("harness: advanced download "));
  ASSERT_GE(asked.size(), 5) << p.output.toStdString();
  const int day = asked[0].toInt(), hour = asked[1].toInt(), steps = asked[2].toInt(), step = asked[3].toInt();
  EXPECT_EQ(step, 6);
  EXPECT_GT(steps, 0);
  EXPECT_GT(day * 24 + hour, 0) << "the first handle moved";

  // Progress was reported up to the whole size.
  const QStringList progress = lastReport(QStringLiteral("harness: progress "));
  ASSERT_EQ(progress.size(), 2);
  EXPECT_EQ(progress[0], progress[1]);
  EXPECT_GT(progress[1].toLongLong(), 0);

  // What the service saw: the active resource, wind and pressure, the map's
  // box 50N 10E to 40N 6W rounded out to the resource's 1-degree grid (a
  // north or east edge on a grid line gains a cell, as a west edge west of
  // Greenwich does) and every step of the span.
  const QStringList requests = p.requests();
  ASSERT_EQ(requests.size(), before + 1);
  const QString request = requests.last();
  EXPECT_TRUE(request.contains(QStringLiteral(" box=51000,40000,-7000,11000 "))) << request.toStdString();
  EXPECT_TRUE(request.endsWith(QStringLiteral("times=") + expectedTimes(day, hour, steps, step).join(QLatin1Char(','))))
      << request.toStdString();
  EXPECT_TRUE(request.contains(QStringLiteral(" mask=7 "))) << request.toStdString();

  // The file and its sidecar are in the downloads folder.
  const QString file = lastReport(QStringLiteral("harness: downloaded ")).value(0);
  EXPECT_TRUE(QFileInfo(file).isFile());
  EXPECT_TRUE(file.startsWith(p.dataRoot() + QStringLiteral("downloads/"))) << file.toStdString();
  EXPECT_FALSE(QDir(p.dataRoot() + QStringLiteral("downloads")).entryList({QStringLiteral("*property")}).isEmpty());

  // It is listed among the saved files and opens on the map.
  ASSERT_TRUE(p.click(QStringLiteral("text:Saved Files")));
  ASSERT_FALSE(p.find(QStringLiteral("text:") + QFileInfo(file).fileName()).isEmpty());
  p.screenshot(QStringLiteral("data-panel-saved-files.png"));
  const int beforeOpen = p.output.size();
  ASSERT_TRUE(p.click(QStringLiteral("openButton")));
  EXPECT_TRUE(p.waitForOutput(QStringLiteral("harness: opened on the map"), 30000, beforeOpen))
      << p.output.toStdString();
}

TEST_F(DataPanelProgramTest, AFavouriteIsSavedListedLoadedAndDeleted) {
  DataPanelProgram& p = *session;
  ASSERT_TRUE(p.click(QStringLiteral("text:Advanced Download")));
  ASSERT_TRUE(p.click(QStringLiteral("saveAsFavouriteButton")));
  ASSERT_TRUE(p.typeInto(QStringLiteral("fileNameInput"), QStringLiteral("../escape")));
  p.screenshot(QStringLiteral("data-panel-save-dialog.png"));
  ASSERT_TRUE(p.click(QStringLiteral("saveButton")));
  // Refused: nothing is written anywhere, and the dialog stays for another name.
  ASSERT_FALSE(p.message().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(p.dataRoot() + QStringLiteral("escape")));
  EXPECT_FALSE(p.output.contains(QStringLiteral("harness: favourite saved")));
  EXPECT_TRUE(p.shows(QStringLiteral("saveDialog")));
  EXPECT_FALSE(p.item(QStringLiteral("messageTitle")).rect.isEmpty());
  p.screenshot(QStringLiteral("data-panel-bad-favourite-name.png"));
  ASSERT_TRUE(p.dismissMessage());

  // A name longer than a file name may be: refused with a word, nothing written.
  ASSERT_TRUE(p.typeInto(QStringLiteral("fileNameInput"), QString(260, QLatin1Char('w'))));
  ASSERT_TRUE(p.click(QStringLiteral("saveButton")));
  const QString tooLong = p.message();
  ASSERT_TRUE(tooLong.contains(QStringLiteral("at most 255 bytes"))) << "no word of the long name: " << tooLong.toStdString();
  EXPECT_TRUE(QDir(p.dataRoot() + QStringLiteral("favourites")).entryList(QDir::Files).isEmpty());
  p.screenshot(QStringLiteral("data-panel-long-favourite-name.png"));
  ASSERT_TRUE(p.dismissMessage());

  ASSERT_TRUE(p.typeInto(QStringLiteral("fileNameInput"), QStringLiteral("Biscay crossing")));
  ASSERT_TRUE(p.click(QStringLiteral("saveButton")));
  const QString favourite = p.dataRoot() + QStringLiteral("favourites/Biscay crossing");
  ASSERT_TRUE(p.waitUntil([&] { return QFileInfo(favourite).isFile(); })) << p.output.toStdString();

  ASSERT_TRUE(p.click(QStringLiteral("text:Favourites")));
  ASSERT_FALSE(p.item(QStringLiteral("text:Biscay crossing")).rect.isEmpty());
  p.screenshot(QStringLiteral("data-panel-favourites.png"));

  const int before = p.requests().size();
  const int from = p.output.size();
  ASSERT_TRUE(p.click(QStringLiteral("openButton")));
  ASSERT_TRUE(p.waitForOutput(QStringLiteral("harness: downloaded"), 60000, from)) << p.output.toStdString();
  EXPECT_EQ(p.requests().size(), before + 1);

  ASSERT_TRUE(p.click(QStringLiteral("text:Favourites")));
  ASSERT_TRUE(p.click(QStringLiteral("deleteButton")));
  EXPECT_TRUE(p.waitUntil([&] { return !QFileInfo::exists(favourite); }));
  EXPECT_FALSE(p.item(QStringLiteral("emptyCaption")).rect.isEmpty());
  EXPECT_TRUE(MatchesReference(QStringLiteral("data-panel-no-favourites"),
                               p.screenshot(QStringLiteral("data-panel-no-favourites.png"))));
}

TEST_F(DataPanelProgramTest, DeletingADownloadRemovesItAndItsSidecarAndNothingOutsideTheDataRoot) {
  DataPanelProgram& p = *session;
  const QString downloads = p.dataRoot() + QStringLiteral("downloads/");
  const QStringList sidecars = QDir(downloads).entryList({QStringLiteral("*property")}, QDir::Files);
  ASSERT_FALSE(sidecars.isEmpty()) << "the download test leaves a file";
  const QString sidecar = downloads + sidecars.first();
  const QString weatherFile = sidecar.left(sidecar.size() - int(strlen("property")));

  // A sidecar whose forecast file lies outside the data root: listed, never deleted.
  const QString outside = p.home.path() + QStringLiteral("/outside.grb2");
  ASSERT_TRUE(QFile::copy(weatherFile, outside));
  QJsonObject crafted = QJsonDocument::fromJson(test::readFile(sidecar)).object();
  ASSERT_TRUE(crafted.contains(QStringLiteral("BaseFilePath")));
  crafted.insert(QStringLiteral("BaseFilePath"), QStringLiteral("../../../../outside.grb2"));
  test::writeFile(downloads + QStringLiteral("outside.grb2property"), QJsonDocument(crafted).toJson());

  ASSERT_TRUE(p.click(QStringLiteral("text:Saved Files")));
  ASSERT_TRUE(p.click(QStringLiteral("text:outside.grb2")));
  ASSERT_TRUE(p.click(QStringLiteral("deleteButton")));
  // The refusal is told once the file's fate is settled.
  const QString refused = p.message();
  EXPECT_TRUE(QFileInfo::exists(outside)) << "a file outside the data root was deleted";
  EXPECT_TRUE(refused.contains(QStringLiteral("outside.grb2\" was not deleted"))) << refused.toStdString();
  p.screenshot(QStringLiteral("data-panel-delete-refused.png"));
  ASSERT_TRUE(p.dismissMessage());

  ASSERT_TRUE(p.click(QStringLiteral("text:Saved Files")));
  ASSERT_TRUE(p.click(QStringLiteral("text:") + QFileInfo(weatherFile).fileName()));
  ASSERT_TRUE(p.click(QStringLiteral("deleteButton")));
  EXPECT_TRUE(p.waitUntil([&] { return !QFileInfo::exists(weatherFile) && !QFileInfo::exists(sidecar); }));
  EXPECT_TRUE(QFileInfo::exists(outside));
  EXPECT_TRUE(QFileInfo::exists(downloads + QStringLiteral("outside.grb2property")));
}

TEST_F(DataPanelProgramTest, ChoosingAResourceReportsItThenClosesThePanel) {
  DataPanelProgram& p = *session;
  ASSERT_TRUE(p.click(QStringLiteral("text:Zarvo Forecast")));
  const int from = p.output.size();
  ASSERT_TRUE(p.click(QStringLiteral("text:North Atlantic waves")));
  ASSERT_TRUE(p.waitForOutput(QStringLiteral("harness: panel closed"), 10000, from)) << p.output.toStdString();
  const int chosen = p.output.indexOf(QStringLiteral("harness: resource chosen 12"), from);
  EXPECT_GE(chosen, 0);
  EXPECT_LT(chosen, p.output.indexOf(QStringLiteral("harness: panel closed"), from));
}

// The data panel over the program's main window, opened from the toolbar.
class MainWindowDataPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = std::make_unique<DataPanelProgram>();
    started = session->start(false);
  }
  static void TearDownTestSuite() { session.reset(); }
  void SetUp() override { ASSERT_TRUE(started) << session->output.toStdString(); }

  static std::unique_ptr<DataPanelProgram> session;
  static bool started;
};

std::unique_ptr<DataPanelProgram> MainWindowDataPanelTest::session;
bool MainWindowDataPanelTest::started = false;

TEST_F(MainWindowDataPanelTest, OpensFromTheToolbarDownloadsAndOpensOnTheMap) {
  DataPanelProgram& p = *session;
  ASSERT_TRUE(p.click(QStringLiteral("resourceButton")));
  ASSERT_FALSE(p.item(QStringLiteral("resourcesPage")).rect.isEmpty());
  ASSERT_FALSE(p.item(QStringLiteral("text:Global forecast")).rect.isEmpty());
  p.screenshot(QStringLiteral("main-window-data-resources.png"));

  // The custom page frames the map's visible area on its mini-map.
  ASSERT_TRUE(p.click(QStringLiteral("text:Advanced Download")));
  ASSERT_FALSE(p.item(QStringLiteral("advancedPage")).rect.isEmpty());
  p.screenshot(QStringLiteral("main-window-data-advanced.png"));
  const int before = p.requests().size();
  ASSERT_TRUE(p.click(QStringLiteral("downloadButton")));
  const QString downloads = p.dataRoot() + QStringLiteral("downloads/");
  ASSERT_TRUE(p.waitUntil(
      [&] { return !QDir(downloads).entryList({QStringLiteral("*property")}, QDir::Files).isEmpty(); }, 60000))
      << p.output.toStdString();
  EXPECT_EQ(p.requests().size(), before + 1);
  EXPECT_TRUE(p.waitUntil([&] { return !p.shows(QStringLiteral("dataPanel")); })) << "the panel hides for the download";

  // The file is listed among the saved files and opens on the map. The
  // toolbar shows the download until the program has taken the file in,
  // which takes a while on a loaded machine.
  ASSERT_TRUE(p.click(QStringLiteral("resourceButton"), 90000));
  ASSERT_TRUE(p.click(QStringLiteral("text:Saved Files"), 30000));
  const QString file = QDir(downloads).entryList({QStringLiteral("*.grb2")}, QDir::Files).value(0);
  ASSERT_FALSE(p.find(QStringLiteral("text:") + file).isEmpty());
  p.screenshot(QStringLiteral("main-window-data-saved-files.png"));
  ASSERT_TRUE(p.click(QStringLiteral("openButton")));
  EXPECT_TRUE(p.waitUntil([&] { return !p.shows(QStringLiteral("dataPanel")); }));
  EXPECT_TRUE(p.waitForOutput(QStringLiteral("Weather ready:"), 30000)) << p.output.toStdString();
  p.screenshot(QStringLiteral("main-window-data-opened.png"));
}

}  // namespace
}  // namespace skelvane

int main(int argc, char** argv) {
  skelvane::test::isolateUserFolders();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
