/*
 * Loads the plug-ins for the tests and holds the table of what each one should report. A key leads
 * to a file path, the path to a factory, and the factory to an engine, so a failure at an early
 * step reaches the caller as a null engine. The table drives the tests that loop over all
 * plug-ins, and its order of map types is the order the engines must offer.
 */
#ifndef ZARVO_GEOSERVICES_TESTS_PLUGIN_TEST_SUPPORT_H
#define ZARVO_GEOSERVICES_TESTS_PLUGIN_TEST_SUPPORT_H

#include <QPluginLoader>
#include <QString>
#include <QVariantMap>
#include <QtLocation/QGeoServiceProviderFactory>
#include <QtLocation/private/qgeotiledmappingmanagerengine_p.h>
#include <vector>

#include <ostream>

// Test messages name providers and paths.
inline std::ostream& operator<<(std::ostream& out, const QString& text) { return out << text.toStdString(); }

namespace zarvo::geoservices::testing {

struct ExpectedMapType {
  int id;
  QString name;
  QString description;
};

struct ExpectedPlugin {
  QString key;
  QString feature;
  double minimumZoom;
  double maximumZoom;
  // Also decides the expected cache: plug-ins that are not online must hint at memory only.
  bool online;
  std::vector<ExpectedMapType> mapTypes;
};

inline const std::vector<ExpectedPlugin> kPlugins = {
    {"zarvomaps", "OfflineMappingFeature", 3, 10, false,
     {{1, "Base Map", "Base land and sea shapes"}, {2, "Objects Map", "Outline map shapes"}}},
    {"transasmaps", "OnlineMappingFeature", 0, 21, true, {{1, "Custom Map", "Normal map view"}}},
    {"navionicsmaps", "OnlineMappingFeature", 0, 21, true, {{1, "Custom Map", "Normal map view"}}},
    {"layermaps", "OfflineMappingFeature", 0, 21, false, {{1, "Base Map", "Base land and sea shapes"}}},
};

// The plug-in file of a provider in the build tree.
inline QString PluginPath(const QString& key) {
  // The paths are fixed at compile time by the build. An unknown key gives an empty path.
  static const QVariantMap files = {{"zarvomaps", ZARVO_PLUGIN_ZARVOMAPS},
                                    {"transasmaps", ZARVO_PLUGIN_TRANSASMAPS},
                                    {"navionicsmaps", ZARVO_PLUGIN_NAVIONICSMAPS},
                                    {"layermaps", ZARVO_PLUGIN_LAYERMAPS}};
  return files.value(key).toString();
}

// Loaded through Qt's plug-in loader, as Qt Location loads it.
inline QGeoServiceProviderFactory* FactoryOf(const QString& key) {
  // The loader's destructor does not unload the library, so the factory stays valid after this
  // function returns. Qt owns it and callers must not delete it. A file that cannot be loaded
  // gives null.
  QPluginLoader loader(PluginPath(key));
  return qobject_cast<QGeoServiceProviderFactory*>(loader.instance());
}

inline QGeoTiledMappingManagerEngine* EngineOf(const QString& key, const QVariantMap& parameters,
                                               QGeoServiceProvider::Error* error = nullptr,
                                               QString* errorText = nullptr) {
  // Take the results when the caller passes no pointers, so the factory is given valid ones in
  // every case.
  QGeoServiceProvider::Error ignoredError;
  QString ignoredText;
  QGeoServiceProviderFactory* factory = FactoryOf(key);
  if (factory == nullptr) return nullptr;
  QGeoMappingManagerEngine* engine = factory->createMappingManagerEngine(
      parameters, error ? error : &ignoredError, errorText ? errorText : &ignoredText);
  // The caller owns the engine. An engine of another kind than tiled gives null.
  return dynamic_cast<QGeoTiledMappingManagerEngine*>(engine);
}

}  // namespace zarvo::geoservices::testing

#endif
