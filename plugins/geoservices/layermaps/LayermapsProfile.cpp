/*
 * Fills the profile with fixed values except for the tile edge, the one setting a parameter can
 * change here.
 */
#include "LayermapsProfile.h"

namespace zarvo::geoservices {

EngineProfile LayermapsProfile(const QVariantMap& parameters) {
  EngineProfile profile;
  profile.minimumZoom = 0.0;
  profile.maximumZoom = 21.0;
  profile.tileEdge = IntegerParameter(parameters, QStringLiteral("layermaps.maps.tilesize"), 256);
  profile.memoryCacheOnly = true;
  // The texts are only marked for translation here, under the engine's context.
  profile.mapTypes = {{1, QT_TRANSLATE_NOOP("QGeoTiledMappingManagerEngineLayermaps", "Base Map"),
                       QT_TRANSLATE_NOOP("QGeoTiledMappingManagerEngineLayermaps", "Base land and sea shapes")}};
  return profile;
}

}  // namespace zarvo::geoservices
