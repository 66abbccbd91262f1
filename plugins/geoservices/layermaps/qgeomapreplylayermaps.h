#ifndef ZARVO_GEOSERVICES_MAP_REPLY_LAYERMAPS_H
#define ZARVO_GEOSERVICES_MAP_REPLY_LAYERMAPS_H

#include <QtLocation/private/qgeotiledmapreply_p.h>

// A tile that is never drawn: finished and not cached from the start.
class QGeoMapReplyLayermaps : public QGeoTiledMapReply {
  Q_OBJECT

 public:
  explicit QGeoMapReplyLayermaps(const QGeoTileSpec& spec, QObject* parent = nullptr);
};

#endif
