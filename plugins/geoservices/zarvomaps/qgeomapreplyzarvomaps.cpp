#include "qgeomapreplyzarvomaps.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtLocation/private/qgeotilespec_p.h>
#include <string>
#include <vector>

#include "zarvoTileStore.h"

namespace store = zarvo::render::tile_store;

namespace {

// For PNG, Qt's image writer turns a quality into a deflate level: 80 is
// level 1, which writes a chart tile in half the time of the default level
// for a tenth more bytes; the picture is the same at every level.
constexpr int kQuickPngQuality = 80;

// Column and row inside the world of a zoom: one world west of the first
// column wraps, further west and north of the first row stay outside.
bool WrapTile(int zoom, int& x, int& y) {
  if (zoom < store::kMinZoom || zoom > store::kMaxZoom) return false;
  const int side = 1 << zoom;
  if (x < 0) x += side;
  x %= side;
  y %= side;
  return x >= 0 && x < side && y >= 0 && y < side;
}

}  // namespace

QGeoMapReplyZarvomaps::QGeoMapReplyZarvomaps(const QGeoTileSpec& spec, const QString& tilesFolder, QObject* parent)
    : QGeoTiledMapReply(spec, parent) {
  const QByteArray png = ReadStoredTile(tilesFolder, spec.mapId(), spec.zoom(), spec.x(), spec.y());
  if (png.isNull()) {
    setCached(false);
    setFinished(true);
    return;
  }
  // Stored tiles are handed on as 32-bit ARGB PNG whatever their own format.
  QByteArray converted;
  const QImage image = QImage::fromData(png, "PNG");
  if (!image.isNull()) {
    QBuffer buffer(&converted);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG", kQuickPngQuality);
  }
  setMapImageData(converted);
  setMapImageFormat(QStringLiteral("PNG"));
  setFinished(true);
}

QByteArray QGeoMapReplyZarvomaps::ReadStoredTile(const QString& tilesFolder, int mapId, int zoom, int x, int y) {
  const store::Layer layer = mapId == 2 ? store::Layer::Objects : store::Layer::Map;
  // The folder is a plain prefix; none means the working folder.
  const std::string folder = tilesFolder.isEmpty() ? std::string("./") : QFile::encodeName(tilesFolder).toStdString();
  auto index = store::OpenStoreFile(store::StorePath(folder, layer, store::FileKind::Index));
  auto tiles = store::OpenStoreFile(store::StorePath(folder, layer, store::FileKind::Tiles));
  int32_t entry = 0;
  if (!index || !tiles || !WrapTile(zoom, x, y) || !store::ReadIndexEntry(*index, zoom, x, y, entry)) {
    return QByteArray();
  }
  std::vector<uint8_t> bytes;
  const bool read = entry >= store::kLandSample && entry <= store::kEmptySample
                        ? store::LoadSample(folder, entry, bytes)
                        : store::ReadTileRecord(*tiles, entry, bytes);
  if (!read) return QByteArray();
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}
