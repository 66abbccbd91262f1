#ifndef ZARVO_GEOSERVICES_ZARVOMAPS_PROFILE_H
#define ZARVO_GEOSERVICES_ZARVOMAPS_PROFILE_H

#include "plugins/geoservices/frame/EngineProfile.h"

namespace zarvo::geoservices {

// Offline chart from the tile store: zoom "zarvomaps.zoom.minzoom" (3) to
// "zarvomaps.zoom.maxzoom" (10), tiles of "zarvomaps.tiles.size" (256),
// memory cache only; map 1 the base map, map 2 the outlines.
EngineProfile ZarvomapsProfile(const QVariantMap& parameters);

// The tiles folder: "zarvomaps.tiles.folder", else "zarvomaps.tiles", else
// empty; an empty value is no value. A plain prefix: it ends with a separator.
QString ZarvomapsTilesFolder(const QVariantMap& parameters);

}  // namespace zarvo::geoservices

#endif
