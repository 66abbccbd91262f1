/*
 * Hands out a new, already finished reply for each tile asked for, without any network request.
 */
#include "qgeotilefetcherlayermaps.h"

#include "qgeomapreplylayermaps.h"

QGeoTileFetcherLayermaps::QGeoTileFetcherLayermaps(const QVariantMap& parameters,
                                                   QGeoTiledMappingManagerEngine* engine, const QSize& tileSize)
    : QGeoTileFetcher(engine), engine_(engine), tileSize_(tileSize), parameters_(parameters) {}

QGeoTiledMapReply* QGeoTileFetcherLayermaps::getTileImage(const QGeoTileSpec& spec) {
  // The reply gets no parent, so the receiver has to take it over.
  return new QGeoMapReplyLayermaps(spec);
}
