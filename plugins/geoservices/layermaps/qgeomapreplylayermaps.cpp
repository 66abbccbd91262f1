/*
 * Builds a reply that is already complete when its constructor returns.
 */
#include "qgeomapreplylayermaps.h"

QGeoMapReplyLayermaps::QGeoMapReplyLayermaps(const QGeoTileSpec& spec, QObject* parent)
    : QGeoTiledMapReply(spec, parent) {
  setCached(false);
  setFinished(true);
}
