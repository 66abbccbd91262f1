/*
 * Turns the plugin's parameters into an engine profile and a tiles folder, with defaults for
 * absent zoom and size keys and a fixed cache mode and map list.
 */
#include "ZarvomapsProfile.h"

#include <QStringList>

namespace zarvo::geoservices {

EngineProfile ZarvomapsProfile(const QVariantMap& parameters) {
  EngineProfile profile;
  profile.minimumZoom = NumberParameter(parameters, QStringLiteral("zarvomaps.zoom.minzoom"), 3.0);
  profile.maximumZoom = NumberParameter(parameters, QStringLiteral("zarvomaps.zoom.maxzoom"), 10.0);
  profile.tileEdge = IntegerParameter(parameters, QStringLiteral("zarvomaps.tiles.size"), 256);
  profile.memoryCacheOnly = true;
  // The ids matter beyond the list: the tile reply reads the objects layer for 2 and the base map
  // otherwise.
  profile.mapTypes = {{1, QT_TRANSLATE_NOOP("QGeoTiledMappingManagerEngineZarvomaps", "Base Map"),
                       QT_TRANSLATE_NOOP("QGeoTiledMappingManagerEngineZarvomaps", "Base land and sea shapes")},
                      {2, QT_TRANSLATE_NOOP("QGeoTiledMappingManagerEngineZarvomaps", "Objects Map"),
                       QT_TRANSLATE_NOOP("QGeoTiledMappingManagerEngineZarvomaps", "Outline map shapes")}};
  return profile;
}

QString ZarvomapsTilesFolder(const QVariantMap& parameters) {
  // The order is the precedence; an empty first value lets the second key decide.
  for (const QString& key : {QStringLiteral("zarvomaps.tiles.folder"), QStringLiteral("zarvomaps.tiles")}) {
    const QString folder = TextParameter(parameters, {key});
    if (!folder.isEmpty()) return folder;
  }
  return {};
}

}  // namespace zarvo::geoservices
