// Real QML maps in a real window: Qt Location finds the plug-ins on
// QT_PLUGIN_PATH, draws the tile store the build made, and the window's
// pixels are compared with the depth mask made from the same shorelines.
// The screenshots are kept in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <memory>

#include <zarvoCore.h>

#include "TileProxyServer.h"

namespace {

// Sea and land are only 38 + 16 + 8 = 62 apart as Distance counts, so the tolerances in the tests
// below have to stay small.
const QColor kSea(201, 219, 231);
const QColor kLand(239, 235, 223);
const QColor kBackground(255, 0, 255);  // the window behind the map

// Sum of the differences of the three channels, from 0 for equal colours to 765 for black against
// white. Alpha is ignored.
int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The tests fill this as an aggregate, by position, so the order of the fields must not change.
struct View {
  QString plugin;
  QString parameters;  // PluginParameter items
  double latitude, longitude, zoom;
  int mapType;  // index into supportedMapTypes
  int width, height;
  QString overlay;  // further map items
};

// One map in a window of its own.
class MapWindow {
 public:
  // Each arg call fills the lowest placeholder number still in the text, so the calls must follow
  // the numbering. The texts put in must not contain a percent sign with a digit, as a later call
  // would take it for a placeholder. The map itself is transparent, so wherever no tile or item is
  // drawn the window's magenta, the same colour as kBackground, shows through.
  explicit MapWindow(const View& view) {
    const QString qml = QStringLiteral(R"(
import QtQuick 2.15
import QtQuick.Window 2.15
import QtLocation 5.15
import QtPositioning 5.15
Window {
  width: %1; height: %2; visible: true; color: "#ff00ff"
  property alias map: map
  function coordinateAt(x, y) {
    var c = map.toCoordinate(Qt.point(x, y), false);
    return [c.latitude, c.longitude];
  }
  function typeNames() {
    var names = [];
    for (var i = 0; i < map.supportedMapTypes.length; ++i)
      names.push(map.supportedMapTypes[i].name + "|" + map.supportedMapTypes[i].description);
    return names;
  }
  Map {
    id: map
    anchors.fill: parent
    color: "transparent"
    plugin: Plugin { name: "%3"; %4 }
    center: QtPositioning.coordinate(%5, %6)
    zoomLevel: %7
    activeMapType: supportedMapTypes[%8]
    %9
  }
}
)")
                            .arg(view.width)
                            .arg(view.height)
                            .arg(view.plugin, view.parameters)
                            .arg(view.latitude, 0, 'f', 6)
                            .arg(view.longitude, 0, 'f', 6)
                            .arg(view.zoom)
                            .arg(view.mapType)
                            .arg(view.overlay);
    // QML that fails to load leaves no root object and window_ stays null. The tests assert on
    // window() first, because the other methods use it without a check.
    engine_.loadData(qml.toUtf8());
    if (!engine_.rootObjects().isEmpty()) window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().first());
  }

  // The window belongs to engine_ and lives only as long as this object.
  QQuickWindow* window() const { return window_; }
  QObject* map() const { return window_->property("map").value<QObject*>(); }

  // The window once its picture has stopped changing (tiles arrive through
  // queued signals, so a few frames pass before they are all drawn).
  QImage SettledPicture() {
    // A picture is taken about every 250 ms, and three repeats in a row, that is four equal
    // pictures, count as settled. The 1500 ms minimum keeps an empty map from passing as settled
    // before its first tiles arrive: equal pictures from the start would reach three repeats after
    // about one second. After 30 seconds the latest picture is returned even if it still changes.
    QElapsedTimer timer;
    timer.start();
    QImage last;
    int stable = 0;
    while (timer.elapsed() < 30000) {
      Pump(250);
      QImage now = window_->grabWindow();
      // One differing picture sets the count back to zero. The first picture has nothing to be
      // compared with and counts as zero too.
      stable = (!last.isNull() && now == last) ? stable + 1 : 0;
      last = now;
      if (stable >= 3 && timer.elapsed() > 1500) break;
    }
    return last;
  }

  // Gives false when the map has no coordinate for the pixel, which shows as values that are not
  // finite. Pixels outside the window are allowed, since the QML function asks for the coordinate
  // without clipping to the viewport.
  bool CoordinateAt(int x, int y, double& latitude, double& longitude) const {
    QVariant result;
    QMetaObject::invokeMethod(window_, "coordinateAt", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, x),
                              Q_ARG(QVariant, y));
    const QVariantList pair = result.toList();
    if (pair.size() != 2) return false;
    latitude = pair[0].toDouble();
    longitude = pair[1].toDouble();
    return std::isfinite(latitude) && std::isfinite(longitude);
  }

  // Each entry joins name and description with a bar, so one list comparison checks both texts and
  // their order.
  QStringList TypeNames() const {
    QVariant result;
    QMetaObject::invokeMethod(window_, "typeNames", Q_RETURN_ARG(QVariant, result));
    return result.toStringList();
  }

  // The tests never enter the application's own event loop, so timers, queued signals and drawing
  // only advance while this runs. The short sleep keeps the wait from using a whole processor
  // core.
  static void Pump(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
  }

 private:
  QQmlApplicationEngine engine_;
  QQuickWindow* window_ = nullptr;
};

void Keep(const QImage& picture, const QString& name) {
  // Saving does not create folders, so the folder has to be there first.
  QDir().mkpath(ZARVO_SCREENSHOT_DIR);
  picture.save(QStringLiteral(ZARVO_SCREENSHOT_DIR "/%1.png").arg(name));
}

// Opens the depth mask anew for each test and closes it afterwards. The mask is the reference the
// drawn pixels are checked against.
class OfflineChart : public ::testing::Test {
 protected:
  void SetUp() override {
    mask_ = zarvoOpenDepthData(ZARVO_DEPTH_MASK, 1);
    ASSERT_NE(mask_, nullptr);
  }
  void TearDown() override { zarvoCloseDepthData(mask_); }

  // A mask value of exactly 5.0 still counts as land.
  bool Water(double latitude, double longitude) const { return zarvoGetDepth(mask_, latitude, longitude) > 5.0; }

  // Land and sea on a grid of pixels against the mask, at places where the
  // mask does not change within four pixels.
  void ExpectLandAndSeaAsTheMask(MapWindow& window, const QImage& picture, int step) {
    // Starting at half a step keeps the grid off the left and top edges. With step 8 a picture of
    // 768 x 512 gives 96 x 64 = 6144 points, before high latitudes and coasts are left out.
    int checked = 0, agreed = 0;
    for (int y = step / 2; y < picture.height(); y += step) {
      for (int x = step / 2; x < picture.width(); x += step) {
        double latitude = 0, longitude = 0;
        // Points beyond 74 degrees are skipped, while their neighbours below may reach 75, so a
        // point just inside the limit is still tested for a coast nearby.
        if (!window.CoordinateAt(x, y, latitude, longitude) || std::fabs(latitude) > 74.0) continue;
        const bool water = Water(latitude, longitude);
        bool coastal = false;
        // Eight neighbours, four pixels away along the axes and the diagonals. One that differs is
        // enough to drop the point, because the drawn shore may run slightly to either side of the
        // one in the mask. A neighbour without a coordinate does not count as different.
        for (const auto& [dx, dy] : {std::pair{-4, 0}, {4, 0}, {0, -4}, {0, 4}, {-4, -4}, {4, 4}, {-4, 4}, {4, -4}}) {
          double la = 0, lo = 0;
          if (window.CoordinateAt(x + dx, y + dy, la, lo) && std::fabs(la) <= 75.0 && Water(la, lo) != water) {
            coastal = true;
          }
        }
        if (coastal) continue;
        const QColor pixel = picture.pixelColor(x, y);
        const QColor expected = water ? kSea : kLand;
        const QColor other = water ? kLand : kSea;
        ++checked;
        // With the two colours 62 apart, a limit of 24 rejects blends near the middle. A pixel of
        // (205, 221, 230) is 7 from sea and 55 from land and agrees with sea, while (220, 227,
        // 227) is 31 from both and agrees with neither.
        if (Distance(pixel, expected) < Distance(pixel, other) && Distance(pixel, expected) < 24) ++agreed;
      }
    }
    // Without a minimum number of points, a map that yields no coordinates would pass with 0 of 0.
    // The next line compares whole numbers: of 6000 points checked, up to 60 may disagree.
    ASSERT_GT(checked, 500);
    EXPECT_GE(agreed * 100, checked * 99) << agreed << " of " << checked << " pixels agree";
  }

  BinaryResourceHandle mask_ = nullptr;
};

// The extra text is placed after the folder parameter and must itself be complete PluginParameter
// items.
QString StoreParameters(const QString& extra = QString()) {
  return QStringLiteral("PluginParameter { name: \"zarvomaps.tiles.folder\"; value: \"%1\" } %2")
      .arg(QStringLiteral(ZARVO_TILE_STORE), extra);
}

TEST_F(OfflineChart, EnglishChannelAtZoomSix) {
  // At zoom 6 the world is 256 x 64 = 16384 pixels wide, so these 768 pixels span 16.875 degrees
  // of longitude, from about 9.9 west to 6.9 east.
  MapWindow window({"zarvomaps", StoreParameters(), 50.3, -1.5, 6, 0, 768, 512, ""});
  ASSERT_NE(window.window(), nullptr);
  const QImage picture = window.SettledPicture();
  Keep(picture, "zarvomaps-channel-z6");
  ExpectLandAndSeaAsTheMask(window, picture, 8);
  // Known places: the open Channel, the Cotswolds, Normandy.
  auto colorAt = [&](double latitude, double longitude) {
    // Turns a coordinate into a pixel from the coordinates of two opposite corners. Longitude is
    // linear across the picture, but latitude is not, so rows are interpolated in Mercator
    // heights. Longitude -1.0 lies 8.9375 of 16.875 degrees from the left edge, which gives column
    // 406 of 768. The place must lie inside the picture.
    double topLatitude = 0, leftLongitude = 0, bottomLatitude = 0, rightLongitude = 0;
    window.CoordinateAt(0, 0, topLatitude, leftLongitude);
    window.CoordinateAt(picture.width(), picture.height(), bottomLatitude, rightLongitude);
    auto mercator = [](double lat) { return std::log(std::tan(M_PI / 4 + lat * M_PI / 360)); };
    const int x = static_cast<int>((longitude - leftLongitude) / (rightLongitude - leftLongitude) * picture.width());
    const int y = static_cast<int>((mercator(topLatitude) - mercator(latitude)) /
                                   (mercator(topLatitude) - mercator(bottomLatitude)) * picture.height());
    return picture.pixelColor(x, y);
  };
  // The limit of 12 is tighter than the one of the grid, as these places lie well away from a
  // shore.
  EXPECT_LT(Distance(colorAt(50.2, -1.0), kSea), 12);
  EXPECT_LT(Distance(colorAt(51.8, -1.9), kLand), 12);
  EXPECT_LT(Distance(colorAt(49.0, 0.5), kLand), 12);
}

TEST_F(OfflineChart, WholeWorldAtZoomTwo) {
  // The minimum zoom has to be lowered to 2, since without the parameter the map would be held at
  // 3. At zoom 2 the world is 256 x 4 = 1024 pixels wide and just fills the window.
  MapWindow window(
      {"zarvomaps", StoreParameters("PluginParameter { name: \"zarvomaps.zoom.minzoom\"; value: \"2\" }"), 0.0, 0.0,
       2, 0, 1024, 768, ""});
  ASSERT_NE(window.window(), nullptr);
  // Fails early if the parameter did not arrive, before a picture of the wrong zoom is compared.
  EXPECT_EQ(window.map()->property("zoomLevel").toDouble(), 2.0);
  const QImage picture = window.SettledPicture();
  Keep(picture, "zarvomaps-world-z2");
  ExpectLandAndSeaAsTheMask(window, picture, 12);
}

TEST_F(OfflineChart, ZoomRangeMapTypesAndNoAttribution) {
  // Zoom 1 is asked for on purpose, below the plug-in's minimum, to see the map raise it.
  MapWindow window({"zarvomaps", StoreParameters(), 10.0, 10.0, 1, 0, 512, 384, ""});
  ASSERT_NE(window.window(), nullptr);
  EXPECT_EQ(window.map()->property("minimumZoomLevel").toDouble(), 3.0);
  EXPECT_EQ(window.map()->property("maximumZoomLevel").toDouble(), 10.0);
  EXPECT_EQ(window.map()->property("zoomLevel").toDouble(), 3.0);  // held at the minimum
  EXPECT_EQ(window.TypeNames(),
            QStringList({"Base Map|Base land and sea shapes", "Objects Map|Outline map shapes"}));
  // Only chart colours in the corner where Qt Location puts its notice.
  const QImage picture = window.SettledPicture();
  // The limit of 60 lets blended shore pixels through but not text or its backing: even pure white
  // is 68 from land and 114 from sea. The assertion stops at the first bad pixel instead of
  // reporting thousands.
  for (int y = picture.height() - 24; y < picture.height(); ++y) {
    for (int x = 0; x < 160; ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      ASSERT_LT(std::min(Distance(pixel, kSea), Distance(pixel, kLand)), 60) << x << "," << y;
    }
  }
}

TEST_F(OfflineChart, ObjectsMapDrawsTheCoastOnATransparentTile) {
  // Map type index 1 is the second entry, the objects map, whose id is 2.
  MapWindow window({"zarvomaps", StoreParameters(), 50.3, -1.5, 7, 1, 768, 512, ""});
  ASSERT_NE(window.window(), nullptr);
  const QImage picture = window.SettledPicture();
  Keep(picture, "zarvomaps-objects-channel-z7");
  int background = 0, line = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      // The background must be tested first, because magenta has a green value of 0 and would
      // otherwise count as line. Sea and land have green values of 219 and 235, so base map tiles
      // drawn by mistake would count as neither.
      if (pixel == kBackground) ++background;
      else if (pixel.green() < 200) ++line;  // the outline colour over the magenta window
    }
  }
  const int total = picture.width() * picture.height();
  // Of 768 x 512 = 393216 pixels, more than 353894 must be untouched window.
  EXPECT_GT(background, total * 9 / 10);
  EXPECT_GT(line, 2000);  // the coasts of England and France
}

TEST(BlankBase, LayermapsIsTransparentUnderOverlayItems) {
  // The overlay has no border, so only two colours can appear if the base map draws nothing.
  MapWindow window({"layermaps", "", 20.0, 30.0, 4, 0, 512, 384,
                    "MapRectangle { color: \"#00c000\"; border.width: 0; "
                    "topLeft: QtPositioning.coordinate(22, 28); bottomRight: QtPositioning.coordinate(18, 32) }"});
  ASSERT_NE(window.window(), nullptr);
  const QImage picture = window.SettledPicture();
  Keep(picture, "layermaps-overlay");
  int background = 0, overlay = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      if (pixel == kBackground) ++background;
      else if (pixel == QColor(0, 0xc0, 0)) ++overlay;
    }
  }
  // At zoom 4 the rectangle is about 45 x 46 pixels, in the middle.
  EXPECT_NEAR(overlay, 45 * 46, 400);
  // The centre of the window is the map's centre, 20 north and 30 east, which is also the middle
  // of the rectangle.
  EXPECT_EQ(picture.pixelColor(256, 192), QColor(0, 0xc0, 0));
  // A third colour anywhere, from a tile or a notice, would make the sum fall short of 512 x 384 =
  // 196608.
  EXPECT_EQ(background + overlay, picture.width() * picture.height());
}

TEST(ProxiedChart, TransasmapsShowsTheProxysTilesAndKeepsThem) {
  using zarvo::geoservices::testing::TestAuthority;
  using zarvo::geoservices::testing::TileProxyServer;
  QTemporaryDir folder;
  const TestAuthority authority = TestAuthority::Make(folder.path(), "map");
  // One flat colour for every tile lets the test demand that colour of each pixel, wherever the
  // tile edges fall.
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(QColor(20, 60, 140));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  tile.save(&buffer, "PNG");
  // The answer function refers to png, which is declared before the proxy and so outlives it.
  TileProxyServer proxy(authority, [&](const QByteArray&) { return TileProxyServer::Answer{200, png}; });
  ASSERT_TRUE(proxy.Ready());
  QFile config(folder.filePath("skelvane.conf"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("transasmapsProxyHost=127.0.0.1:" + QByteArray::number(proxy.serverPort()) +
               "\ntransasmapsProxyCaFile=" + authority.caFile.toUtf8() + "\n");
  // Closing writes the buffered text out, and the variable is set before the window exists, so the
  // plug-in finds a complete configuration.
  config.close();
  qputenv("SKELVANE_CONFIG", config.fileName().toUtf8());

  const QString cache = folder.filePath("cache");
  MapWindow window({"transasmaps",
                    QStringLiteral("PluginParameter { name: \"transasmaps.cachefolder\"; value: \"%1\" }").arg(cache),
                    48.0, -5.0, 5, 0, 512, 384, ""});
  ASSERT_NE(window.window(), nullptr);
  const QImage picture = window.SettledPicture();
  Keep(picture, "transasmaps-proxy-z5");
  // The file goes away with the temporary folder, so the variable must not keep pointing at it for
  // later tests.
  qputenv("SKELVANE_CONFIG", "/nonexistent/skelvane.conf");
  int chart = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) chart += picture.pixelColor(x, y) == QColor(20, 60, 140);
  }
  // A single tile missing or late would leave magenta pixels and fail this.
  EXPECT_EQ(chart, picture.width() * picture.height());
  ASSERT_FALSE(proxy.targets().isEmpty());
  for (const QByteArray& target : proxy.targets()) EXPECT_TRUE(target.startsWith("/transas/getTile.aspx?z=5&x="));
  // Qt Location names the files after the provider and its version.
  EXPECT_EQ(QDir(cache).entryList({"transasmaps_100-1-5-*.png"}, QDir::Files).size(), proxy.targets().size())
      << QDir(cache).entryList().join(" ").toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  // Qt Location's caches and Qt's runtime files go to a folder of the test's own.
  QTemporaryDir cache;
  // The variables are set before the application and any plug-in can read them. The folder is
  // declared before the application, so it is removed only after the application has gone.
  qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
  qputenv("XDG_RUNTIME_DIR", cache.path().toUtf8());
  // Points at a file that does not exist, so a configuration of the user's own has no effect. The
  // proxy test replaces it for its own run.
  qputenv("SKELVANE_CONFIG", "/nonexistent/skelvane.conf");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
