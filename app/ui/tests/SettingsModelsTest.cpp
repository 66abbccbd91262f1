// The settings view models over real settings in a temporary INI file.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "base/AppConfig.h"
#include "base/AppSettings.h"
#include "ui/AboutVariables.h"
#include "ui/BuoysSettings.h"
#include "ui/MainSettings.h"
#include "ui/MapSettings.h"
#include "ui/MapTypeModel.h"
#include "ui/WeatherPickerSettings.h"
#include "ui/WindowSettings.h"

namespace skelvane {
namespace {

// Stands in for the secure store with a plain map. A kind that was never set reads as an empty
// string.
class MemoryStore : public ISecureDataCache {
 public:
  QString value(int kind) override { return values.value(kind); }
  void setValue(int kind, const QString& text) override { values.insert(kind, text); }
  QMap<int, QString> values;
};

class SettingsModelsTest : public ::testing::Test {
 protected:
  // Makes settings over the fixture's store and INI file and loads them, so a test starts from the
  // defaults as long as the file does not exist.
  std::shared_ptr<AppSettings> open() {
    auto opened = std::make_shared<AppSettings>(store, folder.filePath(QStringLiteral("Skelvane.4.ini")));
    opened->load();
    return opened;
  }
  // The order of these members matters: open() uses the folder and the store while `settings` is
  // being initialised, and the folder, destroyed last, outlives the fixture's own hold on the
  // settings.
  QTemporaryDir folder;
  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
  std::shared_ptr<AppSettings> settings = open();
};

TEST_F(SettingsModelsTest, MainSettingsWritesThroughOnlyOnChange) {
  MainSettings main(settings);
  EXPECT_EQ(main.weatherOpacity(), 65);
  EXPECT_EQ(main.maxAnimationSpeed(), 6);
  EXPECT_EQ(main.maxSaveDays(), 7);
  QSignalSpy speed(&main, &MainSettings::animationSpeedChanged);
  QSignalSpy days(&main, &MainSettings::saveDaysChanged);
  // Writing back the present value must not signal, or a control bound both ways would set off
  // needless updates.
  main.setAnimationSpeed(main.animationSpeed());
  main.setSaveDays(main.saveDays());
  EXPECT_EQ(speed.count(), 0);
  EXPECT_EQ(days.count(), 0);
  main.setAnimationSpeed(2);
  main.setLegend(!main.legend());
  EXPECT_EQ(speed.count(), 1);
  EXPECT_EQ(settings->animationSpeed(), 2);
  EXPECT_EQ(settings->legendShown(), main.legend());
  // Without settings the model answers with a fallback of its own, 80, which differs from the
  // default of 65 that real settings give.
  EXPECT_EQ(MainSettings(nullptr).weatherOpacity(), 80);
}

// The three models know nothing of each other; what one writes reaches the others through the
// settings they share.
TEST_F(SettingsModelsTest, BuoySwitchReachesEveryMirror) {
  MainSettings panel(settings);
  MainSettings other(settings);
  BuoysSettings layer(settings);
  QSignalSpy otherSpy(&other, &MainSettings::buoyChanged);
  QSignalSpy layerSpy(&layer, &BuoysSettings::activeChanged);
  // Turning the switch on leaves both the buoys and the request for user buoys on.
  panel.setBuoy(true);
  EXPECT_TRUE(settings->buoysShown());
  EXPECT_TRUE(settings->userBuoysRequest());
  EXPECT_EQ(otherSpy.count(), 1);
  EXPECT_EQ(layerSpy.count(), 1);
  EXPECT_TRUE(layer.active());
  // The link does not run backwards: dropping the request leaves the buoy switch on.
  layer.setUserBuoysRequest(false);
  EXPECT_TRUE(panel.buoy());
  EXPECT_FALSE(layer.userBuoysRequest());
}

TEST_F(SettingsModelsTest, PickerPositionIsWrittenOnceAfterTheDragRests) {
  auto picker = std::make_unique<WeatherPickerSettings>(settings);
  const double before = settings->flagLatitude();
  // Latitudes 11 to 15 in quick succession. None is stored during the drag, and after the rest the
  // last one, 15, is.
  for (int step = 1; step <= 5; ++step) picker->setCoordinate(QGeoCoordinate(10.0 + step, 20.0));
  EXPECT_EQ(settings->flagLatitude(), before);
  QTest::qWait(1300);
  EXPECT_DOUBLE_EQ(settings->flagLatitude(), 15.0);
  EXPECT_DOUBLE_EQ(settings->flagLongitude(), 20.0);
  // A move just before the object goes is still written.
  picker->setCoordinate(QGeoCoordinate(-33.5, 151.25));
  // Destroying the picker writes the waiting position at once, without the delay.
  picker.reset();
  EXPECT_DOUBLE_EQ(settings->flagLatitude(), -33.5);
}

// The window is centred: three quarters of the size leave an eighth on each side. A screen 1920
// wide gives a width of 1440 at x = 240.
TEST_F(SettingsModelsTest, FirstStartGeometryIsThreeQuartersOfTheScreen) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  WindowSettings window(settings);
  EXPECT_EQ(window.width(), 3 * screen.width() / 4);
  EXPECT_EQ(window.height(), 3 * screen.height() / 4);
  EXPECT_EQ(window.x(), screen.width() / 8);
  EXPECT_EQ(window.y(), screen.height() / 8);
  EXPECT_FALSE(window.mobile());
}

TEST_F(SettingsModelsTest, StoredGeometryIsClampedAndVanishedScreensFallBack) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  settings->setWindowWidth(screen.width() + 1000);
  settings->setWindowHeight(300);
  settings->setWindowX(-20);
  settings->setWindowY(40);
  // One number lies beyond the screens present, the other is negative; both have to end at screen
  // 0. With a single screen the first is 2.
  for (int stored : {QGuiApplication::screens().size() + 1, -3}) {
    settings->setScreen(stored);
    WindowSettings window(settings);
    EXPECT_EQ(window.screen(), 0) << stored;
    EXPECT_EQ(window.width(), screen.width());
    EXPECT_EQ(window.height(), 300);
    // The size is cut to the screen, but a position slightly off its edge is kept as stored.
    EXPECT_EQ(window.x(), -20);
  }
}

TEST_F(SettingsModelsTest, GeometryIsWrittenAfterRestAndNeverInFullScreen) {
  {
    // The inner block ends the window's life before the last check, which relies on its destructor
    // writing.
    WindowSettings window(settings);
    window.setFullscreen(true);
    window.setX(5);
    QTest::qWait(1200);
    // Still 0, the value for a size never stored: the wait was long enough for a write, but full
    // screen held it back.
    EXPECT_EQ(settings->windowWidth(), 0);
    window.setFullscreen(false);
    window.setX(7);
    window.setWidth(640);
    // Read at once after the change, before the delay has run out.
    EXPECT_EQ(settings->windowWidth(), 0);
    QTest::qWait(1200);
    EXPECT_EQ(settings->windowX(), 7);
    EXPECT_EQ(settings->windowWidth(), 640);
    // No wait follows; this value reaches the settings when the block ends.
    window.setY(99);
  }
  EXPECT_EQ(settings->windowY(), 99);
}

TEST_F(SettingsModelsTest, MapTypeChoiceTravelsThroughTheSettings) {
  MapTypeModel model(settings);
  MapSettings map(settings);
  EXPECT_EQ(model.selectedMapId(), 0);
  EXPECT_TRUE(model.labelOptionAvailable());
  EXPECT_EQ(map.provider(), "zarvomaps");
  EXPECT_TRUE(map.note().isEmpty());
  // The types whose plug-ins are installed are offered: the program's own
  // and Qt's (Here and OpenStreetMap on Debian), not Google's.
  QStringList captions;
  // Ids are not positions in this list, as types that are not offered keep theirs. Transas comes
  // second here but has id 5, after Zarvo at 0 and the Google types.
  for (auto* element : model.elements()) captions << element->caption();
  EXPECT_EQ(captions, QStringList({"Zarvo", "Transas", "Navionics", "Here Street", "Here Satillite", "Here Terrain",
                                   "Here Hybrid", "osm"}));

  // Transas through the chart-tile proxy the configuration names.
  AppConfig::append(QStringLiteral("transasmapsProxyHost"), QStringLiteral("127.0.0.1:9"));
  // The proxy is set before this choice because a chart without one falls back to the offline
  // charts, as the Navionics case in the next test does.
  model.setSelectedMapId(5);
  EXPECT_EQ(settings->mapProvider(), "transasmaps");
  EXPECT_FALSE(model.labelOptionAvailable());
  EXPECT_EQ(map.provider(), "transasmaps");
  EXPECT_FALSE(map.showLabels());

  model.setShowLabels(false);
  // The wish for labels is stored even while the chosen chart cannot show them, so it takes effect
  // on the return to chart 0 below.
  model.setShowLabels(true);
  EXPECT_FALSE(map.showLabels());
  model.setSelectedMapId(0);
  EXPECT_EQ(map.provider(), "zarvomaps");
  EXPECT_TRUE(map.showLabels());

  QSignalSpy selected(&model, &MapTypeModel::selectedMapIdChanged);
  // The last id is 11, so 12 and -1 lie just outside on either side. Both are ignored without a
  // signal.
  model.setSelectedMapId(12);
  model.setSelectedMapId(-1);
  EXPECT_EQ(selected.count(), 0);
}

// An offered chart that cannot draw here (no chart-tile proxy configured, no
// account of an outside map service) gives way to the offline charts, and its
// note says why and what to set.
TEST_F(SettingsModelsTest, AnOfferedChartThatCannotDrawFallsBackWithANote) {
  MapTypeModel model(settings);
  MapSettings map(settings);
  struct Case {
    int row;
    const char* says;
  };
  // Each case names a row and words its note has to contain: the missing setting for the first,
  // the missing account for the second.
  for (const Case& c : {Case{6, "navionicsmapsProxyHost"}, Case{7, "needs an account"}}) {
    model.setSelectedMapId(c.row);
    // The map object was made before the choice, so this also shows that it follows the settings
    // while it lives.
    EXPECT_EQ(map.provider(), "zarvomaps") << c.row;
    EXPECT_EQ(map.type(), 0);
    EXPECT_TRUE(map.note().contains(QLatin1String(c.says))) << map.note().toStdString();
  }
  model.setSelectedMapId(11);  // OpenStreetMap draws
  EXPECT_EQ(map.provider(), "osm");
  EXPECT_TRUE(map.note().isEmpty());
}

TEST_F(SettingsModelsTest, ProviderThatCannotDrawHereFallsBackWithANote) {
  MapTypeModel model(settings);
  model.setSelectedMapId(2);  // a Google type, stored as chosen
  EXPECT_EQ(settings->mapProvider(), "googlemaps");
  // Types are counted from 0 within each provider: row 2 is the second Google type, hence 1.
  EXPECT_EQ(settings->mapType(), 1);
  // Made after the choice, so here the fallback has to work at construction. The settings keep the
  // user's provider; only what the map draws is replaced.
  MapSettings map(settings);
  EXPECT_EQ(map.provider(), "zarvomaps");
  EXPECT_EQ(map.type(), 0);
  EXPECT_TRUE(map.note().contains("googlemaps"));
  // Parameters hold no service credentials and the tiles folder uses slashes.
  const QVariantMap parameters = map.mapParametres().toMap();
  EXPECT_FALSE(parameters.contains("here.token"));
  EXPECT_FALSE(parameters.contains("mapbox.access_token"));
  EXPECT_FALSE(map.labelsFolder().contains('\\'));
  // The closing slash lets a file name be appended directly.
  EXPECT_TRUE(map.labelsFolder().endsWith('/'));
  EXPECT_EQ(parameters.value("zarvomaps.tiles.folder").toString(), map.labelsFolder());
}

TEST_F(SettingsModelsTest, MapViewIsSavedWhenItSettles) {
  auto map = std::make_unique<MapSettings>(settings);
  map->setZoom(5.5);
  map->setCenter(QGeoCoordinate(50.0, -4.0));
  EXPECT_NE(settings->zoom(), 5.5);
  QTest::qWait(1200);
  EXPECT_DOUBLE_EQ(settings->zoom(), 5.5);
  EXPECT_DOUBLE_EQ(settings->latitude(), 50.0);
  // Changed and destroyed at once: the destructor has to store the zoom that was still waiting for
  // the map to settle.
  map->setZoom(7.0);
  map.reset();
  EXPECT_DOUBLE_EQ(settings->zoom(), 7.0);
}

TEST(AboutVariablesTest, CopyrightEndsWithTheBuildYear) {
  AboutVariables about;
  EXPECT_EQ(about.appVersion(), "5.6.1");
  const QStringList date = about.buildDate().split(' ');
  ASSERT_EQ(date.size(), 3);
  EXPECT_TRUE(about.copyright().endsWith(date.last()));
}

}  // namespace
}  // namespace skelvane
