/*
 * Draws one layer of the tile store into the surface's texture for a view given by radius and
 * centre. RenderTile lays out the view, opens the layer's index and tiles files, then walks the
 * covered columns and rows. For each tile LoadTile turns the index entry into pixels, from a
 * shared sample or from a record in the tiles file, and WriteTile clips and uploads them. A
 * current GL context is needed on the calling thread.
 */
#include "render/tiles/TileOpenGLSurface.h"

#include <cerrno>
#include <cstring>

#include "common/LogDebugMessage.h"
#include "render/gl/GlErrorCheck.h"

namespace zarvo::render {

namespace {
constexpr const char* kTileOpenGLSurfaceSource = "Source/Internal/Implementation/Surfaces/Tiles/TileOpenGLSurface";

// Logs the path before opening it and prints the system's reason on failure. The reason comes from
// errno right after the open, which works because OpenStoreFile restores errno after closing a
// half-opened file.
std::unique_ptr<tile_store::StoreFile> OpenLogged(const std::string& path, const char* what, const char* failure,
                                                  int32_t type) {
  LogDebugMessage("openIndexFile(type = '%d') %s = '%s'", static_cast<int>(type), what, path.c_str());
  auto file = tile_store::OpenStoreFile(path);
  if (!file) std::fprintf(stderr, "%s: %s\n", failure, std::strerror(errno));
  return file;
}
}  // namespace

TileOpenGLSurface::TileOpenGLSurface(int32_t width, int32_t height, int32_t radius, double centerLatitude,
                                     double centerLongitude, std::string folder)
    : GeoSurface(width, height, false),
      radius_(radius),
      centerLatitude_(centerLatitude),
      centerLongitude_(centerLongitude),
      folder_(std::move(folder)) {}

TileOpenGLSurface::~TileOpenGLSurface() = default;

// Expects a code from kLandSample to kEmptySample, which LoadTile checks first, since the code
// less kLandSample indexes the three slots. The reference stays valid as long as the surface,
// because a slot is not replaced once filled.
const TileSample& TileOpenGLSurface::Sample(int32_t sample) {
  auto& slot = samples_[static_cast<size_t>(sample - tile_store::kLandSample)];
  if (!slot) slot = std::make_shared<TileSample>();
  if (!slot->tried) {
    // Set before loading, so a missing or oversized file is tried once and not again for each tile
    // that uses it.
    slot->tried = true;
    std::vector<uint8_t> bytes;
    if (tile_store::LoadSample(folder_, sample, bytes)) {
      slot->length = static_cast<int32_t>(bytes.size());
      slot->data = std::move(bytes);
    }
  }
  return *slot;
}

bool TileOpenGLSurface::LoadTile(tile_store::StoreFile& index, tile_store::StoreFile& tiles,
                                 const tile_store::TileLayout& layout, const tile_store::TilePlacement& placement,
                                 tile_store::DecodedTile& tile) {
  int32_t entry = 0;
  if (!tile_store::ReadIndexEntry(index, layout.zoom, placement.x, placement.y, entry)) return false;
  // An entry in the sample range stands for a whole-tile image; other values are taken as byte
  // offsets into the tiles file, where ReadTileRecord refuses negative ones.
  if (entry >= tile_store::kLandSample && entry <= tile_store::kEmptySample) {
    const TileSample& sample = Sample(entry);
    return sample.length > 0 && tile_store::DecodeTilePng(sample.data.data(), sample.data.size(), tile);
  }
  std::vector<uint8_t> record;
  return tile_store::ReadTileRecord(tiles, entry, record) &&
         tile_store::DecodeTilePng(record.data(), record.size(), tile);
}

// Clips the tile to the surface, since glTexSubImage2D fails for a region outside the texture. On
// a 100 pixel wide surface, a 256 pixel tile at xOffset -50 gives left 0 and right 100, and
// copying starts at the tile's column 50.
void TileOpenGLSurface::WriteTile(int32_t type, const tile_store::DecodedTile& tile, int64_t xOffset, int64_t yOffset) {
  const int64_t left = std::max<int64_t>(xOffset, 0);
  const int64_t top = std::max<int64_t>(yOffset, 0);
  const int64_t right = std::min<int64_t>(xOffset + tile.width, GetWidth());
  const int64_t bottom = std::min<int64_t>(yOffset + tile.height, GetHeight());
  if (left >= right || top >= bottom) return;
  const auto columns = static_cast<size_t>(right - left);
  std::vector<uint8_t> clipped(columns * static_cast<size_t>(bottom - top) * 4);
  for (int64_t y = top; y < bottom; ++y) {
    const uint8_t* source =
        tile.rgba.data() + (static_cast<size_t>(y - yOffset) * static_cast<size_t>(tile.width) +
                            static_cast<size_t>(left - xOffset)) * 4;
    std::memcpy(clipped.data() + static_cast<size_t>(y - top) * columns * 4, source, columns * 4);
  }
  LogDebugMessage("RenderTile(type = '%d') glTexSubImage2D xOffset = '%d', yOffset = '%d'", static_cast<int>(type),
                  static_cast<int>(left), static_cast<int>(top));
  glBindTexture(GL_TEXTURE_2D, GetTexture());
  // The clipped rows follow each other without padding; an alignment of 8 would skip bytes after a
  // row with an odd number of pixels.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(left), static_cast<GLint>(top),
                  static_cast<GLsizei>(columns), static_cast<GLsizei>(bottom - top), GL_RGBA, GL_UNSIGNED_BYTE,
                  clipped.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  ZARVO_CHECK_GL(kTileOpenGLSurfaceSource);
}

bool TileOpenGLSurface::RenderTile(int32_t type) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  // Cleared first, so the early return below leaves Drawn false even if an earlier render
  // succeeded.
  drawn_ = false;
  LogDebugMessage("---->RenderTile(type = '%d')", static_cast<int>(type));
  ReleaseFrameBuffer();
  GenerateFrameBuffer(nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, GetFrameBuffer());

  const auto layer = type == static_cast<int32_t>(tile_store::Layer::Objects) ? tile_store::Layer::Objects
                                                                               : tile_store::Layer::Map;
  const tile_store::TileLayout layout =
      tile_store::LayoutOf(radius_, centerLatitude_, centerLongitude_, GetWidth(), GetHeight());
  LogDebugMessage(
      "RenderTile(type = '%d') min szminx = '%d', szmaxx = '%d', szminy = '%d', szmaxy = '%d' width = '%d' "
      "height = '%d'",
      static_cast<int>(type), static_cast<int>(layout.firstColumn), static_cast<int>(layout.endColumn),
      static_cast<int>(layout.firstRow), static_cast<int>(layout.endRow), static_cast<int>(GetWidth()),
      static_cast<int>(GetHeight()));

  auto index = OpenLogged(tile_store::StorePath(folder_, layer, tile_store::FileKind::Index), "indexFilePath",
                          "Index file loading failed", type);
  auto tiles = OpenLogged(tile_store::StorePath(folder_, layer, tile_store::FileKind::Tiles), "tileFilePath",
                          "Tile file loading failed", type);
  // Both opens are tried before this check, so the log names each file that failed.
  if (!index || !tiles) {
    LogDebugMessage("Tiles opening failed");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  if (layout.HasTiles()) {
    tile_store::DecodedTile tile;
    for (int64_t column = layout.firstColumn; column < layout.endColumn; ++column) {
      for (int64_t row = layout.firstRow; row < layout.endRow; ++row) {
        const tile_store::TilePlacement placement = tile_store::PlaceTile(layout, column, row);
        if (!placement.exists) continue;
        if (!LoadTile(*index, *tiles, layout, placement, tile)) continue;  // a bad tile leaves a gap
        WriteTile(type, tile, placement.xOffset, placement.yOffset);
      }
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Depends on the view alone, so it is true even when tiles were skipped.
  drawn_ = layout.HasTiles();
  return drawn_;
}

}  // namespace zarvo::render
