#include "qgeotilefetcherzarvomaps.h"

#include "ZarvomapsProfile.h"
#include "qgeomapreplyzarvomaps.h"

QGeoTileFetcherZarvomaps::QGeoTileFetcherZarvomaps(const QVariantMap& parameters,
                                                   QGeoTiledMappingManagerEngine* engine, const QSize& tileSize)
    : QGeoTileFetcher(engine),
      engine_(engine),
      tileSize_(tileSize),
      tilesFolder_(zarvo::geoservices::ZarvomapsTilesFolder(parameters)),
      parameters_(parameters) {}

QGeoTiledMapReply* QGeoTileFetcherZarvomaps::getTileImage(const QGeoTileSpec& spec) {
  return new QGeoMapReplyZarvomaps(spec, tilesFolder_);
}
