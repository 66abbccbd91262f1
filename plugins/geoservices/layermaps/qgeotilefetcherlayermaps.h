/*
 * Declares the fetcher behind a map without tiles: the base class calls the private override for
 * each tile it wants, and the reply it gets back is already finished.
 */
#ifndef ZARVO_GEOSERVICES_TILE_FETCHER_LAYERMAPS_H
#define ZARVO_GEOSERVICES_TILE_FETCHER_LAYERMAPS_H

#include <QPointer>
#include <QSize>
#include <QVariantMap>
#include <QtLocation/private/qgeotiledmappingmanagerengine_p.h>
#include <QtLocation/private/qgeotilefetcher_p.h>

// Answers every tile at once with a finished reply without data.
class QGeoTileFetcherLayermaps : public QGeoTileFetcher {
  Q_OBJECT

 public:
  QGeoTileFetcherLayermaps(const QVariantMap& parameters, QGeoTiledMappingManagerEngine* engine,
                           const QSize& tileSize);

 private:
  QGeoTiledMapReply* getTileImage(const QGeoTileSpec& spec) override;

  // Becomes null by itself when the engine is destroyed.
  QPointer<QGeoTiledMappingManagerEngine> engine_;
  QSize tileSize_;
  QVariantMap parameters_;
};

#endif
