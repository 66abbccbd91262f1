#ifndef ZARVO_GEOSERVICES_LAYERMAPS_PROFILE_H
#define ZARVO_GEOSERVICES_LAYERMAPS_PROFILE_H

#include "plugins/geoservices/frame/EngineProfile.h"

namespace zarvo::geoservices {

// A base map that never draws a tile, under overlay items: zoom 0 to 21,
// tiles of "layermaps.maps.tilesize" (256), memory cache only, one map type.
EngineProfile LayermapsProfile(const QVariantMap& parameters);

}  // namespace zarvo::geoservices

#endif
