#ifndef ZARVO_GEOSERVICES_ENGINE_PROFILE_H
#define ZARVO_GEOSERVICES_ENGINE_PROFILE_H

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

namespace zarvo::geoservices {

// One map type an engine offers (always a custom map, neither mobile nor night).
struct MapTypeEntry {
  int id = 0;
  const char* name = "";         // translated by the engine
  const char* description = "";  // translated by the engine
};

// What an engine of a provider sets up, read from the plug-in parameters.
struct EngineProfile {
  double minimumZoom = 0.0;
  double maximumZoom = 21.0;
  int tileEdge = 256;
  bool memoryCacheOnly = false;
  // Not empty: the engine keeps its tiles in a file cache on this folder.
  QString cacheFolder;
  std::vector<MapTypeEntry> mapTypes;
};

// Disk budget of the file tile caches.
constexpr int kFileCacheBytes = 100 * 1024 * 1024;

// A parameter by its exact key, or the default when the key is absent,
// converted as Qt's variants convert (so "3" gives 3.0 and "abc" gives 0).
double NumberParameter(const QVariantMap& parameters, const QString& key, double fallback);
int IntegerParameter(const QVariantMap& parameters, const QString& key, int fallback);
// The text of the first key present (even with an empty value), else the fallback.
QString TextParameter(const QVariantMap& parameters, const QStringList& keys, const QString& fallback = QString());

}  // namespace zarvo::geoservices

#endif
