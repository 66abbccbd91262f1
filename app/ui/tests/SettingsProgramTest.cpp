// The settings panel in the real program under Xvfb, over a real forecast and
// against skelvane-local-service: real clicks on the real window, the settings
// file they write, the same choices after the program is started again, a
// colour scheme that recolours the forecast and a unit that changes its values.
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
#include <QUrl>
#include <functional>

#include "ItemMap.h"
#include "tools/request/LocalServiceProcess.h"

namespace {

const QString kSample = QStringLiteral(WEATHER_SAMPLE_GFS);

using skelvane::test::ItemRect;

int run(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  process.waitForFinished(20000);
  return process.exitCode();
}

class SettingsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(kSample)) << "python-grib-doc is not installed";
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    QDir().mkpath(QFileInfo(config()).absolutePath());
    ASSERT_TRUE(service.start({"--account", "skipper:trade-winds", "--key-folder",
                               (home.path() + "/keys").toStdString(), "--write-client-config",
                               config().toStdString()}));
  }
  void TearDown() override {
    stop();
    service.stop();
  }

  QString config() const { return home.path() + QStringLiteral("/config/Skelvane/skelvane.conf"); }
  QString itemMap() const { return home.path() + QStringLiteral("/items.txt"); }

  void start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("SKELVANE_CONFIG"), config());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("SKELVANE_TEST_MAIN_DOCUMENT"), QUrl::fromLocalFile(QStringLiteral(HARNESS)).toString());
    env.insert(QStringLiteral("SKELVANE_TEST_ITEM_MAP"), itemMap());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("SKELVANE_DATA_DIR"));
    QFile::remove(itemMap());
    output.clear();
    program = std::make_unique<QProcess>();
    program->setProcessEnvironment(env);
    program->setWorkingDirectory(home.path());
    program->setProcessChannelMode(QProcess::MergedChannels);
    program->start(QStringLiteral(SKELVANE_TESTBUILD), {kSample});
    ASSERT_TRUE(program->waitForStarted(10000));
    ASSERT_TRUE(waitForOutput(QStringLiteral("harness: account updated"), 60000)) << output.toStdString();
    ASSERT_TRUE(waitForOutput(QStringLiteral("harness: weather drawn"), 60000)) << output.toStdString();
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                             QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                             QString::number(program->processId())});
    search.waitForFinished(30000);
    const QStringList ids =
        QString::fromUtf8(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(ids.isEmpty());
    window = ids.last();
    ASSERT_TRUE(settles(QStringLiteral("settings-start.png")));
  }

  void stop() {
    if (!program) return;
    program->terminate();
    if (!program->waitForFinished(20000)) program->kill();
    program.reset();
  }

  bool waitForOutput(const QString& text, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
      program->waitForReadyRead(100);
      output += QString::fromUtf8(program->readAll());
      if (output.contains(text)) return true;
      if (program->state() == QProcess::NotRunning) return false;
    }
    return false;
  }

  QList<ItemRect> items() const { return skelvane::test::readItemMap(itemMap()); }

  // The first visible item of that name, once the window shows it.
  QRect find(const QString& name, int timeoutMs = 15000) const {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
      for (const ItemRect& item : items())
        if (item.name == name && item.rect.width() > 0 && item.rect.height() > 0) return item.rect;
      QThread::msleep(100);
    }
    return {};
  }
  QString textStartingWith(const QString& start) const {
    for (const ItemRect& item : items())
      if (item.name.startsWith(QStringLiteral("text:") + start)) return item.name.mid(5);
    return {};
  }

  void clickAt(const QPoint& point) const {
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                    QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
                                    QStringLiteral("1")});
    QThread::msleep(500);
  }
  bool click(const QString& name) const {
    const QRect rect = find(name);
    if (rect.isEmpty()) return false;
    clickAt(rect.center());
    return true;
  }
  // A switch row's switch sits at the row's right end.
  bool toggle(const QString& row) const {
    const QRect rect = find(row);
    if (rect.isEmpty()) return false;
    clickAt(QPoint(rect.right() - 12, rect.center().y()));
    return true;
  }
  // A captioned slider's handle lives in its lower half.
  bool sliderAt(const QString& name, double fraction) const {
    const QRect rect = find(name);
    if (rect.isEmpty()) return false;
    const int handle = 20;
    clickAt(QPoint(rect.left() + handle / 2 + int((rect.width() - handle) * fraction), rect.bottom() - rect.height() / 4));
    return true;
  }

  QImage screenshot(const QString& name) const {
    const QString path = QStringLiteral(SCREENSHOT_DIR "/") + name;
    run(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
    return QImage(path).convertToFormat(QImage::Format_RGB32);
  }
  // Waits until two screenshots a second apart agree.
  bool settles(const QString& name) const {
    QImage last;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
      QThread::msleep(800);
      const QImage now = screenshot(name);
      if (!now.isNull() && now == last) return true;
      last = now;
    }
    return false;
  }

  QVariant stored(const char* key) const {
    QSettings file(home.path() + QStringLiteral("/config/Skelvane/Skelvane.4.ini"), QSettings::IniFormat);
    // Each value lies in a section of its own name.
    return file.value(QString::fromLatin1(key) + QLatin1Char('/') + QString::fromLatin1(key));
  }

  // The stored value once the program has written it (a click may still be on its way).
  QVariant storedSoon(const char* key, const QVariant& expected) const {
    QElapsedTimer timer;
    timer.start();
    QVariant value = stored(key);
    while (value.toString() != expected.toString() && timer.elapsed() < 5000) {
      QThread::msleep(100);
      value = stored(key);
    }
    return value;
  }

  static int differingPixels(const QImage& a, const QImage& b, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3)
      for (int x = area.left(); x <= area.right(); x += 3)
        if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    return count;
  }

  QTemporaryDir home;
  QTemporaryDir runtime;
  zarvo::testing_support::LocalServiceProcess service;
  std::unique_ptr<QProcess> program;
  QString window;
  QString output;
};

// The map right of the open panel's widest page.
const QRect kMapBeside(960, 120, 300, 560);

TEST_F(SettingsProgramTest, EveryPageOpensItsControlsWriteTheSettingsAndTheChoicesHoldAfterARestart) {
  start();
  const QImage defaultScheme = screenshot(QStringLiteral("settings-map-default-scheme.png"));
  const QString knots = textStartingWith(QStringLiteral("value "));
  EXPECT_TRUE(knots.endsWith(QStringLiteral("knots"))) << knots.toStdString();

  ASSERT_TRUE(click(QStringLiteral("menuButton")));
  ASSERT_FALSE(find(QStringLiteral("accountSettings")).isEmpty());
  ASSERT_TRUE(settles(QStringLiteral("settings-account.png")));

  ASSERT_TRUE(click(QStringLiteral("row13")));
  ASSERT_FALSE(find(QStringLiteral("appearanceSettings")).isEmpty());
  ASSERT_TRUE(settles(QStringLiteral("settings-appearance.png")));
  ASSERT_TRUE(click(QStringLiteral("weatherTab")));
  ASSERT_FALSE(find(QStringLiteral("schemeList")).isEmpty());
  ASSERT_TRUE(settles(QStringLiteral("settings-appearance-weather.png")));

  // The first scheme ("colour-blind safe") recolours the forecast at once.
  ASSERT_TRUE(click(QStringLiteral("schemeListCell0")));
  ASSERT_TRUE(settles(QStringLiteral("settings-scheme-changed.png")));
  const QImage recoloured = screenshot(QStringLiteral("settings-scheme-changed.png"));
  EXPECT_EQ(storedSoon("SettingsColorScheme", QStringLiteral("colour-blind safe")).toString(), QStringLiteral("colour-blind safe"));
  EXPECT_GT(differingPixels(defaultScheme, recoloured, kMapBeside), 500);

  ASSERT_TRUE(toggle(QStringLiteral("isobarsSwitch")));
  EXPECT_TRUE(storedSoon("SettingsIsobarsShown", true).toBool());
  ASSERT_TRUE(toggle(QStringLiteral("scalesSwitch")));
  EXPECT_FALSE(storedSoon("SettingsLegendShown", false).toBool());
  ASSERT_TRUE(sliderAt(QStringLiteral("opacitySlider"), 1.0));
  EXPECT_EQ(storedSoon("WeatherOpacity", 100).toInt(), 100);

  ASSERT_TRUE(click(QStringLiteral("mapTab")));
  ASSERT_TRUE(settles(QStringLiteral("settings-appearance-map.png")));
  ASSERT_TRUE(toggle(QStringLiteral("labelsSwitch")));
  EXPECT_FALSE(storedSoon("ShowMapLabels", false).toBool());

  ASSERT_TRUE(click(QStringLiteral("row3")));
  ASSERT_FALSE(find(QStringLiteral("forecastSettings")).isEmpty());
  ASSERT_TRUE(settles(QStringLiteral("settings-forecast.png")));

  ASSERT_TRUE(click(QStringLiteral("row4")));
  const QRect speed = find(QStringLiteral("unitSelector"));
  ASSERT_FALSE(speed.isEmpty());
  ASSERT_TRUE(settles(QStringLiteral("settings-units.png")));
  // The third of the five speed units: km/h.
  clickAt(QPoint(speed.left() + speed.width() / 2, speed.bottom() - speed.height() / 4));
  EXPECT_EQ(storedSoon("SettingsUnitWind", 3).toInt(), 3);
  ASSERT_TRUE(settles(QStringLiteral("settings-units-kmh.png")));
  const QString kmh = textStartingWith(QStringLiteral("value "));
  EXPECT_TRUE(kmh.endsWith(QStringLiteral("km/h"))) << kmh.toStdString();

  ASSERT_TRUE(sliderAt(QStringLiteral("cleanCacheSlider"), 0.0));
  ASSERT_TRUE(sliderAt(QStringLiteral("animationSpeedSlider"), 0.0));
  EXPECT_EQ(storedSoon("SettingsGribFilesDuration", 1).toInt(), 1);
  EXPECT_EQ(storedSoon("SettingsAnimationSpeed", 0).toInt(), 0);

  ASSERT_TRUE(click(QStringLiteral("row11")));
  ASSERT_FALSE(find(QStringLiteral("termsSettings")).isEmpty());
  ASSERT_TRUE(settles(QStringLiteral("settings-terms.png")));
  EXPECT_FALSE(textStartingWith(QStringLiteral("<")).isEmpty() && textStartingWith(QStringLiteral("Terms")).isEmpty());
  ASSERT_TRUE(click(QStringLiteral("row12")));
  ASSERT_FALSE(find(QStringLiteral("aboutSettings")).isEmpty());
  ASSERT_TRUE(settles(QStringLiteral("settings-about.png")));
  EXPECT_FALSE(find(QStringLiteral("aboutTitle")).isEmpty());
  stop();

  // Started again: the forecast comes in the chosen scheme and unit, and the
  // pages show the stored choices.
  start();
  const QString again = textStartingWith(QStringLiteral("value "));
  EXPECT_TRUE(again.endsWith(QStringLiteral("km/h"))) << again.toStdString();
  ASSERT_TRUE(click(QStringLiteral("menuButton")));
  ASSERT_TRUE(click(QStringLiteral("row13")));
  ASSERT_TRUE(click(QStringLiteral("weatherTab")));
  ASSERT_TRUE(settles(QStringLiteral("settings-restarted-weather.png")));
  const QImage weather = screenshot(QStringLiteral("settings-restarted-weather.png"));
  const QRect chosen = find(QStringLiteral("schemeListCell0"));
  const QRect other = find(QStringLiteral("schemeListCell1"));
  // The chosen scheme's cell is tinted with the selection colour, the other not.
  const QColor tint = weather.pixelColor(chosen.left() + 4, chosen.center().y());
  const QColor plain = weather.pixelColor(other.left() + 4, other.center().y());
  EXPECT_LT(tint.red() + 40, plain.red()) << tint.name().toStdString() << " " << plain.name().toStdString();
  EXPECT_TRUE(storedSoon("SettingsIsobarsShown", true).toBool());
  EXPECT_EQ(storedSoon("WeatherOpacity", 100).toInt(), 100);
}

}  // namespace
