#ifndef ZARVO_GEOSERVICES_TILE_FETCHER_ZARVOMAPS_H
#define ZARVO_GEOSERVICES_TILE_FETCHER_ZARVOMAPS_H

#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QtLocation/private/qgeotiledmappingmanagerengine_p.h>
#include <QtLocation/private/qgeotilefetcher_p.h>

// Serves the tiles of the local tile store; every reply has finished when it
// is handed out.
class QGeoTileFetcherZarvomaps : public QGeoTileFetcher {
  Q_OBJECT

 public:
  QGeoTileFetcherZarvomaps(const QVariantMap& parameters, QGeoTiledMappingManagerEngine* engine,
                           const QSize& tileSize);

 private:
  QGeoTiledMapReply* getTileImage(const QGeoTileSpec& spec) override;

  QPointer<QGeoTiledMappingManagerEngine> engine_;
  QSize tileSize_;
  QString tilesFolder_;
  QVariantMap parameters_;
};

#endif
