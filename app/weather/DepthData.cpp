/*
 * Reads depths through a raster that objects on the same path share. Each object guards its own
 * reference with its mutex, while a second, process-wide mutex guards the table of open rasters.
 */
#include "weather/DepthData.h"

#include <QFile>
#include <map>

#include "base/DataPaths.h"

namespace skelvane {

namespace {

constexpr int kMaskBitsPerCell = 1;

// The open rasters by path, each alive while some DepthData holds it.
std::shared_ptr<void> sharedRaster(const QString& path) {
  static std::mutex mutex;
  static std::map<QString, std::weak_ptr<void>> rasters;
  std::lock_guard<std::mutex> lock(mutex);
  // The lock is held from this lookup until the new raster is stored, so two threads cannot both
  // open the same path. A failed open stores no raster and is tried again next time.
  if (auto raster = rasters[path].lock()) return raster;
  BinaryResourceHandle handle = zarvoOpenDepthData(QFile::encodeName(path).constData(), kMaskBitsPerCell);
  if (!handle) return nullptr;
  std::shared_ptr<void> raster(handle, [](void* opened) { zarvoCloseDepthData(opened); });
  rasters[path] = raster;
  return raster;
}

}  // namespace

DepthData::~DepthData() { close(); }

QString DepthData::maskPath() { return dataFilePath(QStringLiteral("bathymetry.global.masked.data")); }

void DepthData::open(const QString& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // close() takes the same mutex again, which is why it is recursive.
  close();
  raster_ = sharedRaster(path);
}

void DepthData::close() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  raster_.reset();
}

double DepthData::depthAt(double latitude, double longitude) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Without an open raster the depth is 0.0, which a caller cannot tell from a real zero.
  return raster_ ? zarvoGetDepth(raster_.get(), latitude, longitude) : 0.0;
}

BinaryResourceHandle DepthData::handle() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The raw handle carries no ownership: it stays valid only while some DepthData still holds the
  // raster.
  return raster_.get();
}

std::shared_ptr<IDepthData> DepthDataFactory::create() {
  auto depth = std::make_shared<DepthData>();
  depth->open(DepthData::maskPath());
  return depth;
}

}  // namespace skelvane
