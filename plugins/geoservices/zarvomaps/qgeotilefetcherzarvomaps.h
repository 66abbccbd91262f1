#ifndef ZARVO_GEOSERVICES_TILE_FETCHER_ZARVOMAPS_H
#define ZARVO_GEOSERVICES_TILE_FETCHER_ZARVOMAPS_H

#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QtLocation/private/qgeotiledmappingmanagerengine_p.h>
#include <QtLocation/private/qgeotilefetcher_p.h>

// Serves the tiles of the local tile store; every reply has finished when it
// is handed out. Tiles are served in turns of a few milliseconds each rather
// than one per turn of the event loop: the tiles of a view then reach the
// screen in a few window frames, not in one frame each.
class QGeoTileFetcherZarvomaps : public QGeoTileFetcher {
  Q_OBJECT

 public:
  QGeoTileFetcherZarvomaps(const QVariantMap& parameters, QGeoTiledMappingManagerEngine* engine,
                           const QSize& tileSize);

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  QGeoTiledMapReply* getTileImage(const QGeoTileSpec& spec) override;

  // Replies made so far: a turn ends when the queue gave no tile.
  quint64 repliesMade_ = 0;

  QPointer<QGeoTiledMappingManagerEngine> engine_;
  QSize tileSize_;
  QString tilesFolder_;
  QVariantMap parameters_;
};

#endif
