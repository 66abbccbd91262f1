// The settings panel of the program's main window under Xvfb, over a real
// forecast and against skelvane-local-service: real clicks on the real window,
// the settings file they write, the same choices after the program is started
// again, a colour scheme that recolours the forecast and its legend, and a unit
// that changes the weather picker's value and the legend's figures.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "ProgramUnderTest.h"
#include "common/testing/QImagePicture.h"
#include "ShellTestEnvironment.h"
#include "tools/request/LocalServiceProcess.h"

namespace {

using zarvo::test_support::MatchesReference;

const QString kSample = QStringLiteral(WEATHER_SAMPLE_GFS);

using skelvane::test::ItemRect;

// A user's home, the data folder and the service of the program under test.
struct SettingsSession {
  QTemporaryDir home;
  QTemporaryDir data;
  zarvo::testing_support::LocalServiceProcess service;
  skelvane::test::ProgramUnderTest program;
};

// Each test on a session of its own, unless it is given one to share.
class SettingsProgramTest : public ::testing::Test {
 protected:
  SettingsProgramTest() : SettingsProgramTest(nullptr) {}
  explicit SettingsProgramTest(SettingsSession* shared)
      : own_(shared ? nullptr : std::make_unique<SettingsSession>()), session_(shared ? *shared : *own_) {}

  void SetUp() override {
    if (own_) prepare();
  }
  void TearDown() override {
    if (!own_) return;
    stop();
    service.stop();
  }

  // The data folder and the service for the program.
  void prepare() {
    ASSERT_TRUE(QFile::exists(kSample)) << "python-grib-doc is not installed";
    ASSERT_TRUE(home.isValid() && data.isValid());
    QDir().mkpath(QFileInfo(config()).absolutePath());
    // A data folder of the test's own: the build's, with a copy of the
    // layers' file, so that nothing the program does can touch the build's.
    const QDir build(QStringLiteral(BUILD_DATA_DIR));
    for (const QFileInfo& entry : build.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      const QString target = data.filePath(entry.fileName());
      ASSERT_TRUE(entry.fileName() == QLatin1String("meteoentities.json")
                      ? QFile::copy(entry.absoluteFilePath(), target)
                      : QFile::link(entry.absoluteFilePath(), target));
    }
    ASSERT_TRUE(startService());
  }

  // The service, on the port given (0: a free one).
  bool startService(const std::string& port = "0") {
    return service.start({"--account", "skipper:trade-winds", "--key-folder", (home.path() + "/keys").toStdString(),
                          "--write-client-config", config().toStdString(), "--request-log",
                          requestLog().toStdString(), "--port", port});
  }
  QString requestLog() const { return home.path() + QStringLiteral("/requests.log"); }

  QString config() const { return home.path() + QStringLiteral("/config/Skelvane/skelvane.conf"); }

  // The program's main window with the forecast of the command line, once the
  // account is known, the forecast drawn and the window at rest; `extra`
  // overrides variables of its environment.
  void start(const QMap<QString, QString>& extra = {}) {
    QProcessEnvironment env = skelvane::test::isolatedProgramEnvironment(home.path());
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) env.insert(it.key(), it.value());
    env.insert(QStringLiteral("SKELVANE_TEST_WEATHER_COMMANDS"), QStringLiteral("1"));
    env.remove(QStringLiteral("SKELVANE_TEST_MAIN_DOCUMENT"));
    env.insert(QStringLiteral("SKELVANE_DATA_DIR"), data.path());
    ASSERT_TRUE(program.start(QStringLiteral(SKELVANE_TESTBUILD), {kSample}, env, home.path()));
    ASSERT_TRUE(waitForOutput(QStringLiteral("weather frame"), 60000)) << output().toStdString();
    ASSERT_FALSE(program.item(QStringLiteral("mainToolbar"), 60000).rect.isEmpty());
    ASSERT_TRUE(program.gone(QStringLiteral("splash"), 60000)) << output().toStdString();
    ASSERT_TRUE(program.findWindow());
    ASSERT_FALSE(settled(QStringLiteral("settings-start.png")).isNull());
  }

  void stop() { program.stop(); }

  const QString& output() const { return program.output; }

  bool waitForOutput(const QString& text, int timeoutMs) { return program.waitForOutput(text, timeoutMs); }
  bool waitUntil(const std::function<bool()>& done, int timeoutMs) { return program.waitUntil(done, timeoutMs); }

  // Frames of the weather map drawn so far: the test build reports each one.
  int framesDrawn() {
    program.collectOutput();
    return output().count(QStringLiteral("weather frame"));
  }
  // A frame drawn after `before`: llvmpipe on a busy machine may take seconds for one.
  bool newFrameAfter(int before) {
    return waitUntil([&] { return output().count(QStringLiteral("weather frame")) > before; }, 60000);
  }

  // The first visible item of that name, once the window shows it.
  ItemRect item(const QString& name, int timeoutMs = 15000) { return program.item(name, timeoutMs); }
  // Where the named item has come to rest.
  QRect find(const QString& name) { return program.find(name); }
  bool gone(const QString& name) { return program.gone(name); }
  QString textStartingWith(const QString& start) const {
    for (const ItemRect& found : skelvane::test::readItemMap(program.itemMapPath()))
      if (found.name.startsWith(QStringLiteral("text:") + start)) return found.name.mid(5);
    return {};
  }
  // The weather picker's value line once it ends in that unit.
  QString pickerValueIn(const QString& unit) {
    QString value;
    waitUntil([&] { return (value = program.itemNow(QStringLiteral("pickerLine2")).text).endsWith(unit); }, 10000);
    return value;
  }

  bool click(const QString& name) { return program.click(name); }
  // A switch row's switch sits at the row's right end.
  bool toggle(const QString& row) {
    const QRect rect = find(row);
    if (rect.isEmpty()) return false;
    program.clickAt(QPoint(rect.right() - 12, rect.center().y()));
    return true;
  }
  // A captioned slider's handle lives in its lower half.
  bool sliderAt(const QString& name, double fraction) {
    const QRect rect = find(name);
    if (rect.isEmpty()) return false;
    const int handle = 20;
    program.clickAt(
        QPoint(rect.left() + handle / 2 + int((rect.width() - handle) * fraction), rect.bottom() - rect.height() / 4));
    return true;
  }
  // A selector's segments share its lower half evenly.
  bool choose(const QString& selector, int segment, int segments) {
    const QRect rect = find(selector);
    if (rect.isEmpty()) return false;
    program.clickAt(QPoint(rect.left() + rect.width() * (2 * segment + 1) / (2 * segments),
                           rect.bottom() - rect.height() / 4));
    return true;
  }

  QImage screenshot(const QString& name) { return program.screenshot(QStringLiteral(SCREENSHOT_DIR "/") + name); }
  // The window once two screenshots in a row agree: it has drawn what it was
  // asked to; null when it did not settle.
  QImage settled(const QString& name) {
    return program.settledScreenshot(QStringLiteral(SCREENSHOT_DIR "/") + name);
  }

  QString settingsFile() const { return home.path() + QStringLiteral("/config/Skelvane/Skelvane.4.ini"); }

  // The Terms page once it shows its document.
  bool showsTermsDocument() {
    return waitUntil(
        [&] {
          return program.itemNow(QStringLiteral("termsText")).text.contains(QStringLiteral("Terms and Conditions"));
        },
        15000);
  }

  // The text of the message box the window shows, once it shows one.
  QString messageShown() { return item(QStringLiteral("messageText")).text; }

  QVariant stored(const QString& key) const {
    QSettings file(settingsFile(), QSettings::IniFormat);
    // Each value lies in a section of its own name, the hours of a resource in
    // the section of the setting.
    return file.value(key.contains(QLatin1Char('/')) ? key : key + QLatin1Char('/') + key);
  }

  // The stored value once the program has written it (a click may still be on its way).
  QVariant storedSoon(const QString& key, const QVariant& expected) const {
    QElapsedTimer timer;
    timer.start();
    QVariant value = stored(key);
    while (value.toString() != expected.toString() && timer.elapsed() < 5000) {
      QThread::msleep(100);
      value = stored(key);
    }
    return value;
  }

  static int differingPixels(const QImage& a, const QImage& b, const QRect& area, int pitch = 3) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += pitch)
      for (int x = area.left(); x <= area.right(); x += pitch)
        if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    return count;
  }

  // The legend's column of colour swatches, at its white card's left edge.
  QRect legendSwatches() {
    const QRect card = find(QStringLiteral("legendCard"));
    return card.isEmpty() ? QRect() : QRect(card.left() + 2, card.top() + 4, 7, card.height() - 8);
  }
  // The legend's figures right of the swatches.
  QRect legendFigures() {
    const QRect card = find(QStringLiteral("legendCard"));
    return card.isEmpty() ? QRect() : QRect(card.left() + 14, card.top() + 4, card.width() - 16, card.height() - 8);
  }

  std::unique_ptr<SettingsSession> own_;
  SettingsSession& session_;
  QTemporaryDir& home = session_.home;
  QTemporaryDir& data = session_.data;
  zarvo::testing_support::LocalServiceProcess& service = session_.service;
  skelvane::test::ProgramUnderTest& program = session_.program;
};

// Tests that need the window as a first start shows it, and leave it so, on
// one start of the program; they run in order, the last stops the service.
class SettingsFirstStartTest : public SettingsProgramTest {
 protected:
  SettingsFirstStartTest() : SettingsProgramTest(shared.get()) {}
  static void SetUpTestSuite() { shared = std::make_unique<SettingsSession>(); }
  static void TearDownTestSuite() { shared.reset(); }
  void SetUp() override {
    if (program.running()) return;
    prepare();
    if (!HasFatalFailure()) start();
  }

  static std::unique_ptr<SettingsSession> shared;
};

std::unique_ptr<SettingsSession> SettingsFirstStartTest::shared;

// The Terms page shows its document, read without QML's XMLHttpRequest and
// its warning about local files.
TEST_F(SettingsFirstStartTest, TheTermsPageShowsItsDocumentWithoutAWarning) {
  ASSERT_TRUE(click(QStringLiteral("menuButton")));
  ASSERT_TRUE(click(QStringLiteral("row11")));
  ASSERT_FALSE(find(QStringLiteral("termsSettings")).isEmpty());
  // QML's request would have warned before the document came.
  EXPECT_TRUE(showsTermsDocument());
  ASSERT_FALSE(settled(QStringLiteral("settings-terms-document.png")).isNull());
  EXPECT_FALSE(output().contains(QStringLiteral("XMLHttpRequest"))) << output().toStdString();
  // The panel closed again, as the start left the window.
  ASSERT_TRUE(click(QStringLiteral("menuButton")));
  EXPECT_TRUE(gone(QStringLiteral("appSettingsPanel")));
}

// Buoys switched on while the service is out of reach: the box says why, the
// download panel goes and the layer is off again, ready for another try.
TEST_F(SettingsFirstStartTest, BuoysThatCannotBeDownloadedAreToldAndTheLayerGoesOff) {
  service.stop();
  ASSERT_TRUE(click(QStringLiteral("menuButton")));
  ASSERT_TRUE(click(QStringLiteral("row13")));
  ASSERT_TRUE(click(QStringLiteral("weatherTab")));
  ASSERT_TRUE(toggle(QStringLiteral("buoysSwitch")));
  ASSERT_TRUE(waitForOutput(QStringLiteral("The buoy observations cannot be downloaded."), 60000))
      << output().toStdString();
  const ItemRect message = item(QStringLiteral("messageText"));
  EXPECT_TRUE(message.text.startsWith(QStringLiteral("The buoy observations cannot be downloaded. Unknown error: the "
                                                     "forecast-data service cannot be reached")))
      << message.text.toStdString();
  EXPECT_TRUE(gone(QStringLiteral("buoyPanel"))) << "the download panel stayed";
  EXPECT_FALSE(storedSoon(QStringLiteral("SettingsBuoyShow"), false).toBool()) << "the layer stayed on";
  screenshot(QStringLiteral("settings-buoys-out-of-reach.png"));
  ASSERT_TRUE(click(QStringLiteral("messageAccept")));
  EXPECT_TRUE(gone(QStringLiteral("messageText")));
}

// The service is out of reach at start: the user is told, a download asked
// for says plainly that there is no catalogue, and once the service is back
// the program logs in again by itself and downloads. The program tries again
// every 2 seconds here, not every 30.
TEST_F(SettingsProgramTest, ALogInThatFailsAtStartIsToldAndTriedAgain) {
  const std::string endpoint = service.endpoint();
  const std::string port = endpoint.substr(endpoint.rfind(':') + 1, endpoint.find('/', endpoint.rfind(':')) -
                                                                        endpoint.rfind(':') - 1);
  service.stop();
  start({{QStringLiteral("SKELVANE_TEST_LOGIN_RETRY_SECONDS"), QStringLiteral("2")}});
  ASSERT_TRUE(waitForOutput(QStringLiteral("Not logged in: the forecast-data service cannot be reached"), 60000))
      << output().toStdString();
  EXPECT_TRUE(output().contains(QStringLiteral("logs in again every 2 seconds"))) << output().toStdString();
  EXPECT_EQ(item(QStringLiteral("serviceNoteMark")).text, QStringLiteral("Offline: not logged in"))
      << "the toolbar does not say so";
  // The file button still names the forecast shown, beside its title.
  const QString shownName = QFileInfo(kSample).completeBaseName();
  const QRect title = find(QStringLiteral("text:File:"));
  const QRect name = find(QStringLiteral("text:") + shownName);
  EXPECT_FALSE(title.isEmpty()) << "no title on the file button";
  EXPECT_FALSE(name.isEmpty()) << "the file button does not name " << shownName.toStdString() << " offline";
  EXPECT_GT(name.top(), title.top()) << "the name is not on the line under the title";
  screenshot(QStringLiteral("settings-login-out-of-reach.png"));

  // Waves, which the file on the map lacks, are to be downloaded.
  ASSERT_TRUE(click(QStringLiteral("meteoButton7")));
  const bool told = waitForOutput(QStringLiteral("There is no forecast catalogue"), 30000);
  screenshot(QStringLiteral("settings-login-no-catalogue.png"));
  ASSERT_TRUE(told) << output().toStdString();
  EXPECT_FALSE(output().contains(QStringLiteral("forecastDuration lesser zero")));
  EXPECT_TRUE(item(QStringLiteral("messageText")).text.startsWith(QStringLiteral("There is no forecast catalogue")));
  ASSERT_TRUE(click(QStringLiteral("messageAccept")));

  ASSERT_TRUE(startService(port)) << "port " << port;
  ASSERT_TRUE(waitForOutput(QStringLiteral("Logged in to the forecast-data service"), 60000)) << output().toStdString();
  EXPECT_TRUE(gone(QStringLiteral("serviceNoteMark")));
  // The catalogue is back: it offers its wave resource, and the download goes out.
  ASSERT_TRUE(click(QStringLiteral("meteoButton7")));
  const auto offered = [&] {
    return program.itemNow(QStringLiteral("messageText")).text.startsWith(QStringLiteral("Available as"));
  };
  ASSERT_TRUE(waitUntil(offered, 30000)) << output().toStdString();
  ASSERT_TRUE(click(QStringLiteral("messageAccept")));
  const bool asked = waitUntil([&] { return QFileInfo(requestLog()).size() > 0; }, 30000);
  screenshot(QStringLiteral("settings-login-again.png"));
  ASSERT_TRUE(asked) << "no download was asked for\n" << output().toStdString();
}

TEST_F(SettingsProgramTest, EveryPageOpensItsControlsWriteTheSettingsAndTheChoicesHoldAfterARestart) {
  start();
  const QImage defaultScheme = screenshot(QStringLiteral("settings-map-default-scheme.png"));
  const QRect swatches = legendSwatches();
  const QRect figures = legendFigures();
  ASSERT_FALSE(swatches.isEmpty());
  const QString knots = pickerValueIn(QStringLiteral(" knots"));
  EXPECT_TRUE(knots.endsWith(QStringLiteral(" knots"))) << knots.toStdString();

  // The toolbar's menu button opens the panel at its account page.
  ASSERT_TRUE(click(QStringLiteral("menuButton")));
  ASSERT_FALSE(find(QStringLiteral("accountSettings")).isEmpty());
  const QImage accountShot = settled(QStringLiteral("settings-account.png"));
  ASSERT_FALSE(accountShot.isNull());
  EXPECT_TRUE(MatchesReference(QStringLiteral("settings-account"), accountShot));
  const QRect panel = find(QStringLiteral("appSettingsPanel"));
  ASSERT_FALSE(panel.isEmpty());

  ASSERT_TRUE(click(QStringLiteral("row13")));
  ASSERT_FALSE(find(QStringLiteral("appearanceSettings")).isEmpty());
  const QImage appearanceShot = settled(QStringLiteral("settings-appearance.png"));
  ASSERT_FALSE(appearanceShot.isNull());
  EXPECT_TRUE(MatchesReference(QStringLiteral("settings-appearance"), appearanceShot));
  // The toolbar tab: a layer taken off the toolbar leaves it at once.
  ASSERT_FALSE(item(QStringLiteral("meteoButton19")).rect.isEmpty());
  ASSERT_TRUE(click(QStringLiteral("entity19")));
  EXPECT_TRUE(gone(QStringLiteral("meteoButton19")));
  ASSERT_TRUE(click(QStringLiteral("weatherTab")));
  ASSERT_FALSE(find(QStringLiteral("schemeList")).isEmpty());
  const QImage beforeScheme = settled(QStringLiteral("settings-appearance-weather.png"));
  ASSERT_FALSE(beforeScheme.isNull());
  // The map between the open panel and the legend.
  const QRect mapBeside(panel.right() + 20, panel.top() + 40, swatches.left() - panel.right() - 60,
                        panel.height() - 120);
  ASSERT_GT(mapBeside.width(), 100);

  // The first scheme ("colour-blind safe") recolours the forecast and the legend's swatches at once.
  const int framesBefore = framesDrawn();
  ASSERT_TRUE(click(QStringLiteral("schemeListCell0")));
  EXPECT_EQ(storedSoon(QStringLiteral("SettingsColorScheme"), QStringLiteral("colour-blind safe")).toString(),
            QStringLiteral("colour-blind safe"));
  // The map draws the new picture at its own size first, then the whole one
  // at twice its size each way, which stays: the shot waits for the second.
  ASSERT_TRUE(newFrameAfter(framesBefore + 1)) << output().toStdString();
  const QImage recoloured = settled(QStringLiteral("settings-scheme-changed.png"));
  ASSERT_FALSE(recoloured.isNull());
  EXPECT_TRUE(MatchesReference(QStringLiteral("settings-scheme-changed"), recoloured));
  EXPECT_GT(differingPixels(beforeScheme, recoloured, mapBeside), 500);
  EXPECT_GT(differingPixels(defaultScheme, recoloured, swatches, 1), swatches.height());
  EXPECT_EQ(differingPixels(defaultScheme, recoloured, figures, 1), 0);

  // Isobars (drawn over pressure, not over this wind).
  ASSERT_TRUE(toggle(QStringLiteral("isobarsSwitch")));
  EXPECT_TRUE(storedSoon(QStringLiteral("SettingsIsobarsShown"), true).toBool());

  // The legend goes with its switch and comes back.
  ASSERT_TRUE(toggle(QStringLiteral("scalesSwitch")));
  EXPECT_FALSE(storedSoon(QStringLiteral("SettingsLegendShown"), false).toBool());
  EXPECT_TRUE(gone(QStringLiteral("legend")));
  ASSERT_TRUE(toggle(QStringLiteral("scalesSwitch")));
  EXPECT_TRUE(storedSoon(QStringLiteral("SettingsLegendShown"), true).toBool());
  EXPECT_FALSE(item(QStringLiteral("legend")).rect.isEmpty());

  // So does the weather picker.
  ASSERT_TRUE(toggle(QStringLiteral("pickerSwitch")));
  EXPECT_FALSE(storedSoon(QStringLiteral("SettingsIsFlagShown"), false).toBool());
  EXPECT_TRUE(gone(QStringLiteral("pickerLine2")));
  ASSERT_TRUE(toggle(QStringLiteral("pickerSwitch")));
  EXPECT_TRUE(storedSoon(QStringLiteral("SettingsIsFlagShown"), true).toBool());
  EXPECT_FALSE(item(QStringLiteral("pickerLine2")).rect.isEmpty());

  ASSERT_TRUE(toggle(QStringLiteral("buoysSwitch")));
  EXPECT_TRUE(storedSoon(QStringLiteral("SettingsBuoyShow"), true).toBool());

  ASSERT_TRUE(sliderAt(QStringLiteral("opacitySlider"), 1.0));
  EXPECT_EQ(storedSoon(QStringLiteral("WeatherOpacity"), 100).toInt(), 100);

  ASSERT_TRUE(click(QStringLiteral("mapTab")));
  ASSERT_FALSE(settled(QStringLiteral("settings-appearance-map.png")).isNull());
  ASSERT_TRUE(toggle(QStringLiteral("labelsSwitch")));
  EXPECT_FALSE(storedSoon(QStringLiteral("ShowMapLabels"), false).toBool());

  ASSERT_TRUE(click(QStringLiteral("row3")));
  ASSERT_FALSE(find(QStringLiteral("forecastSettings")).isEmpty());
  const QImage forecastShot = settled(QStringLiteral("settings-forecast.png"));
  ASSERT_FALSE(forecastShot.isNull());
  EXPECT_TRUE(MatchesReference(QStringLiteral("settings-forecast"), forecastShot));
  // The step and the span of the chosen resource, the global forecast of 3 or 6 hours over 240.
  ASSERT_TRUE(choose(QStringLiteral("stepSelector"), 0, 2));
  EXPECT_EQ(storedSoon(QStringLiteral("ForecastStep/1"), 3).toInt(), 3);
  ASSERT_TRUE(sliderAt(QStringLiteral("durationSlider"), 0.5));
  ASSERT_FALSE(settled(QStringLiteral("settings-forecast-changed.png")).isNull());
  const int duration = stored(QStringLiteral("ForecastDuration/1")).toInt();
  EXPECT_GT(duration, 100);
  EXPECT_LT(duration, 140);

  ASSERT_TRUE(click(QStringLiteral("row4")));
  ASSERT_FALSE(find(QStringLiteral("unitSelector")).isEmpty());
  const QImage beforeUnit = settled(QStringLiteral("settings-units.png"));
  ASSERT_FALSE(beforeUnit.isNull());
  // The third of the five speed units: km/h, on the picker and in the legend's figures.
  ASSERT_TRUE(choose(QStringLiteral("unitSelector"), 2, 5));
  EXPECT_EQ(storedSoon(QStringLiteral("SettingsUnitWind"), 3).toInt(), 3);
  const QString kmh = pickerValueIn(QStringLiteral(" km/h"));
  EXPECT_TRUE(kmh.endsWith(QStringLiteral(" km/h"))) << kmh.toStdString();
  const QImage inKmh = settled(QStringLiteral("settings-units-kmh.png"));
  ASSERT_FALSE(inKmh.isNull());
  EXPECT_TRUE(MatchesReference(QStringLiteral("settings-units-kmh"), inKmh));
  EXPECT_GT(differingPixels(beforeUnit, inKmh, figures, 1), 50);
  EXPECT_EQ(differingPixels(beforeUnit, inKmh, swatches, 1), 0);

  ASSERT_TRUE(sliderAt(QStringLiteral("cleanCacheSlider"), 0.0));
  ASSERT_TRUE(sliderAt(QStringLiteral("animationSpeedSlider"), 0.0));
  EXPECT_EQ(storedSoon(QStringLiteral("SettingsGribFilesDuration"), 1).toInt(), 1);
  EXPECT_EQ(storedSoon(QStringLiteral("SettingsAnimationSpeed"), 0).toInt(), 0);

  ASSERT_TRUE(click(QStringLiteral("row11")));
  ASSERT_FALSE(find(QStringLiteral("termsSettings")).isEmpty());
  ASSERT_TRUE(showsTermsDocument());
  const QImage termsShot = settled(QStringLiteral("settings-terms.png"));
  ASSERT_FALSE(termsShot.isNull());
  EXPECT_TRUE(MatchesReference(QStringLiteral("settings-terms"), termsShot));
  EXPECT_FALSE(textStartingWith(QStringLiteral("<")).isEmpty() && textStartingWith(QStringLiteral("Terms")).isEmpty());
  ASSERT_TRUE(click(QStringLiteral("row12")));
  ASSERT_FALSE(find(QStringLiteral("aboutSettings")).isEmpty());
  const QImage aboutShot = settled(QStringLiteral("settings-about.png"));
  ASSERT_FALSE(aboutShot.isNull());
  EXPECT_TRUE(MatchesReference(QStringLiteral("settings-about"), aboutShot));
  EXPECT_FALSE(item(QStringLiteral("aboutTitle")).rect.isEmpty());
  stop();

  // Started again: the forecast comes in the chosen scheme and unit, the
  // legend with the chosen swatches, and the pages show the stored choices.
  start();
  const QString again = pickerValueIn(QStringLiteral(" km/h"));
  EXPECT_TRUE(again.endsWith(QStringLiteral(" km/h"))) << again.toStdString();
  const QImage restarted = screenshot(QStringLiteral("settings-restarted.png"));
  EXPECT_EQ(legendSwatches(), swatches);
  EXPECT_EQ(differingPixels(inKmh, restarted, swatches, 1), 0);
  EXPECT_EQ(differingPixels(inKmh, restarted, figures, 1), 0);
  EXPECT_TRUE(gone(QStringLiteral("meteoButton19")));
  ASSERT_TRUE(click(QStringLiteral("menuButton")));
  ASSERT_TRUE(click(QStringLiteral("row3")));
  ASSERT_FALSE(find(QStringLiteral("forecastSettings")).isEmpty());
  const QImage forecast = settled(QStringLiteral("settings-restarted-forecast.png"));
  ASSERT_FALSE(forecast.isNull());
  EXPECT_TRUE(MatchesReference(QStringLiteral("settings-restarted-forecast"), forecast));
  EXPECT_EQ(stored(QStringLiteral("ForecastDuration/1")).toInt(), duration);
  // The three-hour step is the selected segment.
  const QRect step = find(QStringLiteral("stepSelector"));
  const QColor threeHours = forecast.pixelColor(step.left() + step.width() / 8, step.bottom() - step.height() / 4);
  const QColor sixHours = forecast.pixelColor(step.right() - step.width() / 8, step.bottom() - step.height() / 4);
  EXPECT_LT(threeHours.red() + 100, sixHours.red())
      << threeHours.name().toStdString() << " " << sixHours.name().toStdString();
  ASSERT_TRUE(click(QStringLiteral("row13")));
  ASSERT_TRUE(click(QStringLiteral("weatherTab")));
  ASSERT_FALSE(find(QStringLiteral("schemeList")).isEmpty());
  const QImage weather = settled(QStringLiteral("settings-restarted-weather.png"));
  ASSERT_FALSE(weather.isNull());
  const QRect chosen = find(QStringLiteral("schemeListCell0"));
  const QRect other = find(QStringLiteral("schemeListCell1"));
  // The chosen scheme's cell is tinted with the selection colour, the other not.
  const QColor tint = weather.pixelColor(chosen.left() + 4, chosen.center().y());
  const QColor plain = weather.pixelColor(other.left() + 4, other.center().y());
  EXPECT_LT(tint.red() + 40, plain.red()) << tint.name().toStdString() << " " << plain.name().toStdString();
  // The switches stand as they were left: the isobars' on, beside the buoys' (on) and the legend's (on).
  EXPECT_TRUE(stored(QStringLiteral("SettingsIsobarsShown")).toBool());
  EXPECT_TRUE(stored(QStringLiteral("SettingsBuoyShow")).toBool());
  EXPECT_EQ(stored(QStringLiteral("WeatherOpacity")).toInt(), 100);
  EXPECT_FALSE(stored(QStringLiteral("ShowMapLabels")).toBool());
}

// A settings file whose first bytes were lost (zeros over the layout marker):
// the user is told that it was damaged and where it is kept, and the choices
// it still holds stand (the wind in km/h).
TEST_F(SettingsProgramTest, ADamagedSettingsFileIsKeptAsideItsChoicesHoldAndTheUserIsTold) {
  QByteArray damaged =
      "[2.0]\n2.0=true\n\n[SettingsLegendShown]\nSettingsLegendShown=true\n\n[SettingsUnitWind]\nSettingsUnitWind=3\n";
  damaged.replace(0, 16, QByteArray(16, '\0'));
  skelvane::test::writeFile(settingsFile(), damaged);
  start();
  const QString message = messageShown();
  EXPECT_TRUE(message.contains(QStringLiteral("was damaged")) && message.contains(QStringLiteral(".damaged")))
      << message.toStdString() << "\n" << output().toStdString();
  ASSERT_FALSE(settled(QStringLiteral("settings-damaged-file.png")).isNull());
  EXPECT_EQ(skelvane::test::readFile(settingsFile() + QStringLiteral(".damaged")), damaged);
  ASSERT_TRUE(click(QStringLiteral("messageAccept")));
  EXPECT_TRUE(gone(QStringLiteral("messageText")));
  const QString kmh = pickerValueIn(QStringLiteral(" km/h"));
  EXPECT_TRUE(kmh.endsWith(QStringLiteral(" km/h"))) << kmh.toStdString();
  EXPECT_EQ(stored(QStringLiteral("SettingsUnitWind")).toInt(), 3);
  EXPECT_TRUE(stored(QStringLiteral("2.0")).toBool());
}

// Settings that cannot be written (their folder is a file, which no user, not
// even root, can write into): the user is told once, and a choice made later
// still takes effect for the session without a second message.
TEST_F(SettingsProgramTest, SettingsThatCannotBeWrittenAreToldOnceAndTheChoicesStillTakeEffect) {
  const QString blocked = home.path() + QStringLiteral("/blocked");
  skelvane::test::writeFile(blocked + QStringLiteral("/Skelvane"), "not a folder");
  start({{QStringLiteral("XDG_CONFIG_HOME"), blocked}});
  const QString message = messageShown();
  EXPECT_TRUE(message.contains(QStringLiteral("cannot be saved"))) << message.toStdString() << "\n"
                                                                   << output().toStdString();
  ASSERT_FALSE(settled(QStringLiteral("settings-cannot-be-written.png")).isNull());
  ASSERT_TRUE(click(QStringLiteral("messageAccept")));
  EXPECT_TRUE(gone(QStringLiteral("messageText")));

  ASSERT_FALSE(find(QStringLiteral("legend")).isEmpty());
  ASSERT_TRUE(click(QStringLiteral("menuButton")));
  ASSERT_TRUE(click(QStringLiteral("row13")));
  ASSERT_TRUE(click(QStringLiteral("weatherTab")));
  ASSERT_FALSE(find(QStringLiteral("schemeList")).isEmpty());
  ASSERT_FALSE(settled(QStringLiteral("settings-cannot-be-written-weather.png")).isNull());
  ASSERT_TRUE(toggle(QStringLiteral("scalesSwitch")));
  EXPECT_TRUE(gone(QStringLiteral("legend")));
  // The choice was written, and failed, before the legend went; a second
  // word of it would be in the output and in the window's next item map.
  ASSERT_TRUE(program.nextItemMap());
  EXPECT_TRUE(program.itemNow(QStringLiteral("messageText")).rect.isEmpty());
  EXPECT_EQ(output().count(QStringLiteral("cannot be written")), 1) << output().toStdString();
}

}  // namespace
