// The four plug-ins as Qt loads them: metadata, factory and the engine each
// makes from its parameters (zoom range, tile size, map types, cache).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QtLocation/QGeoServiceProviderFactory>
#include <QtLocation/private/qabstractgeotilecache_p.h>
#include <QtLocation/private/qgeocameracapabilities_p.h>
#include <QtLocation/private/qgeomaptype_p.h>
#include <QtLocation/private/qgeotiledmappingmanagerengine_p.h>
#include <memory>

#include "PluginTestSupport.h"

namespace {

using zarvo::geoservices::testing::EngineOf;
using zarvo::geoservices::testing::FactoryOf;
using zarvo::geoservices::testing::kPlugins;
using zarvo::geoservices::testing::PluginPath;

TEST(PluginFrame, MetadataNamesTheProviderAndItsFeature) {
  for (const auto& plugin : kPlugins) {
    // The metadata is read from the plug-in file without loading the library. Only FactoryOf at
    // the end of the loop loads it and creates the factory.
    QPluginLoader loader(PluginPath(plugin.key));
    const QJsonObject meta = loader.metaData();
    EXPECT_EQ(meta.value("IID").toString(), "org.qt-project.qt.geoservice.serviceproviderfactory/5.0") << plugin.key;
    const QJsonObject data = meta.value("MetaData").toObject();
    // The whole array is compared, so a second key would fail as well as a wrong one.
    EXPECT_EQ(data.value("Keys").toArray(), QJsonArray({plugin.key})) << plugin.key;
    EXPECT_EQ(data.value("Provider").toString(), plugin.key);
    EXPECT_EQ(data.value("Version").toInt(), 100);
    EXPECT_FALSE(data.value("Experimental").toBool());
    EXPECT_EQ(data.value("Features").toArray(), QJsonArray({plugin.feature})) << plugin.key;
    EXPECT_NE(FactoryOf(plugin.key), nullptr) << plugin.key;
  }
}

TEST(PluginFrame, EnginesWithoutParameters) {
  QTemporaryDir cacheHome;
  qputenv("XDG_CACHE_HOME", cacheHome.path().toUtf8());
  for (const auto& plugin : kPlugins) {
    // Both outputs start with values that mean failure, so the checks below pass only if the
    // factory writes to them on success.
    QGeoServiceProvider::Error error = QGeoServiceProvider::UnknownParameterError;
    QString errorText = QStringLiteral("not cleared");
    // The test owns the engine, which is destroyed at the end of each round.
    std::unique_ptr<QGeoTiledMappingManagerEngine> engine(EngineOf(plugin.key, {}, &error, &errorText));
    ASSERT_NE(engine, nullptr) << plugin.key;
    EXPECT_EQ(error, QGeoServiceProvider::NoError);
    EXPECT_TRUE(errorText.isEmpty());
    EXPECT_EQ(engine->tileSize(), QSize(256, 256)) << plugin.key;
    // Capabilities are asked for by map type id, not by index, and every plug-in in the table has
    // a type with id 1.
    const auto capabilities = engine->cameraCapabilities(1);
    EXPECT_EQ(capabilities.minimumZoomLevel(), plugin.minimumZoom) << plugin.key;
    EXPECT_EQ(capabilities.maximumZoomLevel(), plugin.maximumZoom) << plugin.key;
    const auto types = engine->supportedMapTypes();
    // This must stop the test on a mismatch, because the loop runs over the engine's types and
    // uses the same index in the expected list.
    ASSERT_EQ(types.size(), static_cast<int>(plugin.mapTypes.size())) << plugin.key;
    for (int i = 0; i < types.size(); ++i) {
      EXPECT_EQ(types[i].mapId(), plugin.mapTypes[static_cast<size_t>(i)].id);
      EXPECT_EQ(types[i].name(), plugin.mapTypes[static_cast<size_t>(i)].name);
      EXPECT_EQ(types[i].description(), plugin.mapTypes[static_cast<size_t>(i)].description);
      EXPECT_EQ(types[i].style(), QGeoMapType::CustomMap);
      EXPECT_FALSE(types[i].mobile());
      EXPECT_FALSE(types[i].night());
      EXPECT_EQ(types[i].pluginName(), plugin.key.toUtf8());
    }
    // Plug-ins that are not online read or draw their tiles locally and are expected to hint at
    // the memory cache alone. The online ones must give some other hint.
    const bool memoryOnly = engine->cacheHint() == QAbstractGeoTileCache::MemoryCache;
    EXPECT_EQ(memoryOnly, !plugin.online) << plugin.key;
  }
}

TEST(PluginFrame, ParametersArriveAsTexts) {
  QTemporaryDir cacheHome;
  qputenv("XDG_CACHE_HOME", cacheHome.path().toUtf8());
  std::unique_ptr<QGeoTiledMappingManagerEngine> numbers(EngineOf(
      "zarvomaps", {{"zarvomaps.zoom.minzoom", "2"}, {"zarvomaps.zoom.maxzoom", "9"}, {"zarvomaps.tiles.size", "512"}}));
  // The minimum is asked of type 1 and the maximum of type 2, which shows that the range is
  // applied to both types.
  EXPECT_EQ(numbers->cameraCapabilities(1).minimumZoomLevel(), 2.0);
  EXPECT_EQ(numbers->cameraCapabilities(2).maximumZoomLevel(), 9.0);
  EXPECT_EQ(numbers->tileSize(), QSize(512, 512));
  // A text that is no number converts to 0 and does not bring the default back, so the minimum
  // becomes 0 rather than 3 and the tiles 0 x 0 rather than 256 x 256.
  std::unique_ptr<QGeoTiledMappingManagerEngine> words(
      EngineOf("zarvomaps", {{"zarvomaps.zoom.minzoom", "abc"}, {"zarvomaps.tiles.size", "abc"}}));
  EXPECT_EQ(words->cameraCapabilities(1).minimumZoomLevel(), 0.0);
  EXPECT_EQ(words->tileSize(), QSize(0, 0));
  // The text "128" passes through IntegerParameter into the profile's tile edge and comes out as a
  // square size.
  std::unique_ptr<QGeoTiledMappingManagerEngine> layers(EngineOf("layermaps", {{"layermaps.maps.tilesize", "128"}}));
  EXPECT_EQ(layers->tileSize(), QSize(128, 128));
  std::unique_ptr<QGeoTiledMappingManagerEngine> charts(
      EngineOf("navionicsmaps", {{"navionicsmaps.maps.tilesize", "300"}}));
  EXPECT_EQ(charts->tileSize(), QSize(300, 300));
}

// Checks three cases for each proxied provider: no folder parameter, an empty one, and a folder of
// the test's choice.
TEST(PluginFrame, ProxiedEnginesKeepAFileCache) {
  // The file cache makes its folder when the engine starts.
  QTemporaryDir cacheHome;
  qputenv("XDG_CACHE_HOME", cacheHome.path().toUtf8());
  QTemporaryDir chosen;
  for (const QString& key : {QStringLiteral("transasmaps"), QStringLiteral("navionicsmaps")}) {
    const QString byDefault = QAbstractGeoTileCache::baseCacheDirectory() + key;
    // Besides checking the location, this guards the removal below: it stops the test before a
    // folder outside the temporary one could be deleted.
    ASSERT_TRUE(byDefault.startsWith(cacheHome.path())) << byDefault;
    std::unique_ptr<QGeoTiledMappingManagerEngine> plain(EngineOf(key, {}));
    EXPECT_TRUE(QDir(byDefault).exists()) << key;
    // The same 104857600 bytes as kFileCacheBytes, written out so that a change of the constant is
    // noticed.
    EXPECT_EQ(plain->tileCache()->maxDiskUsage(), 100 * 1024 * 1024);
    // Without the removal, the folder left by the first engine would make the next check pass
    // whatever the second engine does.
    QDir(byDefault).removeRecursively();
    // The key is present with an empty text, which must lead to the default folder just as an
    // absent key does.
    std::unique_ptr<QGeoTiledMappingManagerEngine> empty(EngineOf(key, {{key + ".cachefolder", ""}}));
    EXPECT_TRUE(QDir(byDefault).exists()) << key;
    // Each provider gets a subfolder that does not exist yet, so finding it shows that the engine
    // created it.
    const QString given = chosen.filePath(key);
    std::unique_ptr<QGeoTiledMappingManagerEngine> chosenFolder(EngineOf(key, {{key + ".cachefolder", given}}));
    EXPECT_TRUE(QDir(given).exists()) << key;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the user's own configuration reaches the plug-ins.
  qputenv("SKELVANE_CONFIG", "/nonexistent/skelvane.conf");
  // No window is opened here, so the application without a GUI is enough.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
