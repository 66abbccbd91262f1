#include "qgeotilefetcherzarvomaps.h"

#include "ZarvomapsProfile.h"
#include "qgeomapreplyzarvomaps.h"

#include <QElapsedTimer>

namespace {

// A turn of tile serving; a stored tile takes a few milliseconds, so a turn
// serves several while the window still answers within two frames.
constexpr qint64 kTileTurnMs = 30;

}  // namespace

QGeoTileFetcherZarvomaps::QGeoTileFetcherZarvomaps(const QVariantMap& parameters,
                                                   QGeoTiledMappingManagerEngine* engine, const QSize& tileSize)
    : QGeoTileFetcher(engine),
      engine_(engine),
      tileSize_(tileSize),
      tilesFolder_(zarvo::geoservices::ZarvomapsTilesFolder(parameters)),
      parameters_(parameters) {}

void QGeoTileFetcherZarvomaps::timerEvent(QTimerEvent* event) {
  QElapsedTimer turn;
  turn.start();
  // Each call serves the next queued tile, as one timer event would.
  quint64 before = 0;
  do {
    before = repliesMade_;
    QGeoTileFetcher::timerEvent(event);
  } while (repliesMade_ != before && !turn.hasExpired(kTileTurnMs));
}

QGeoTiledMapReply* QGeoTileFetcherZarvomaps::getTileImage(const QGeoTileSpec& spec) {
  ++repliesMade_;
  return new QGeoMapReplyZarvomaps(spec, tilesFolder_);
}
