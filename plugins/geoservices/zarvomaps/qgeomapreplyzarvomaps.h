#ifndef ZARVO_GEOSERVICES_MAP_REPLY_ZARVOMAPS_H
#define ZARVO_GEOSERVICES_MAP_REPLY_ZARVOMAPS_H

#include <QByteArray>
#include <QString>
#include <QtLocation/private/qgeotiledmapreply_p.h>

// One tile of the tile store, read in the constructor: the reply is finished
// before anyone sees it. A tile that cannot be served finishes without data
// and without error.
class QGeoMapReplyZarvomaps : public QGeoTiledMapReply {
  Q_OBJECT

 public:
  QGeoMapReplyZarvomaps(const QGeoTileSpec& spec, const QString& tilesFolder, QObject* parent = nullptr);

  // The PNG bytes of tile (x, y) at a zoom of a map type (2 the objects
  // layer, any other the base map), with x and y wrapped as map items ask for
  // them; empty when the store does not serve the tile.
  static QByteArray ReadStoredTile(const QString& tilesFolder, int mapId, int zoom, int x, int y);
};

#endif
