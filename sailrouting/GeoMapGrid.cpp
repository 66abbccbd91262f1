/*
 * Grows a grid of cells outward from a leg's start and tells the search which cells it can reach
 * over water. Neighbours picks the moves, Neighbour works out where each one ends, Cell fetches or
 * makes the cell there, and the water test decides whether it is returned. The grid owns the cells
 * and never moves them, so the pointers stay valid while it lives.
 */
#include "sailrouting/GeoMapGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sailrouting/Geodesy.h"
#include "sailrouting/IFactories.h"
#include "sailrouting/SailRoutingRegistry.h"

namespace zarvo::sail_routing {
namespace {

constexpr std::int32_t kTileCells = 100;
constexpr std::int32_t kTileSlots = 101;

std::int32_t sign(std::int32_t v) { return (v > 0) - (v < 0); }

// Tile 0 covers -49 ... 49, tile 1 covers 50 ... 149, tile -1 -149 ... -50.
std::int32_t tileOf(std::int32_t v) {
  // Halves round away from zero: 149 gives (149 + 50) / 100 = 1, and 150 gives 2.
  return sign(v) * static_cast<std::int32_t>((std::llabs(v) + kTileCells / 2) / kTileCells);
}

// The tiles of a table row or column spanning `extent` metres: an odd number,
// as many either side of tile 0, and at least one either side, so that a leg
// of a hundred cells (however long) fits in every direction.
std::int32_t tileCount(double extent, double cellSize) {
  const double tiles = std::ceil(extent / cellSize / kTileCells);
  // Cells of 1000 m over 40000000 m give 400 tiles, made 401 below, so 200 lie either side of tile
  // 0. The cap of 1001 bounds the table for tiny cells.
  const auto count = static_cast<std::int32_t>(std::clamp(tiles, 3.0, 1001.0));
  return count | 1;
}

WaterTest makeWaterTest(const std::shared_ptr<ISettingsStorage>& settings) {
  const SailRoutingRegistry& registry = SailRoutingRegistry::Instance();
  std::shared_ptr<IWeatherMap> depth;
  if (const std::shared_ptr<IWeatherStorage> storage = registry.WeatherStorages()->Create(kDepthKind, settings)) {
    depth = storage->GetMap(0, MapArea{}, 0.0, 0.0);
  }
  if (depth) {
    depth->Load();
  }
  // With null settings there is no storage, and the test is built with a null depth map.
  return WaterTest(depth, registry.Operators()->Create(kDepthKind, settings));
}

}  // namespace

// Only this point's cost changes: points already hanging on it keep theirs, and estimate is left
// for the caller to renew.
bool MeshPoint::SetParent(MeshPoint* from, double stepCost) {
  if (parent && !(from->cost + stepCost < cost)) {
    return false;
  }
  parent = from;
  cost = from->cost + stepCost;
  return true;
}

GeoMapGrid::GeoMapGrid(double cellSize, const std::shared_ptr<ISettingsStorage>& settings)
    : cellSize_(cellSize), water_(makeWaterTest(settings)) {
  cols_ = tileCount(40000000.0, cellSize_);
  rows_ = tileCount(18000000.0, cellSize_);
  tiles_.resize(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_));
}

MeshPoint* GeoMapGrid::Cell(std::int32_t x, std::int32_t y, double latitude, double longitude) {
  const std::int64_t tx = tileOf(x);
  const std::int64_t ty = tileOf(y);
  const std::int64_t column = tx + cols_ / 2;
  const std::int64_t row = ty + rows_ / 2;
  if (column < 0 || column >= cols_ || row < 0 || row >= rows_) {
    return nullptr;
  }
  std::unique_ptr<Tile>& tile = tiles_[static_cast<std::size_t>(row * cols_ + column)];
  if (!tile) {
    tile = std::make_unique<Tile>(static_cast<std::size_t>(kTileSlots * kTileSlots));
  }
  // Offsets along an axis run 0 to 99 in positive tiles, 1 to 99 in tile 0 and 1 to 100 in
  // negative ones. A tile thus uses at most 100 consecutive offsets, so a stride of 100 keeps its
  // slots distinct; the largest is 100 + 100 * 100 = 10100, below 101 * 101 = 10201.
  const std::int64_t slot = (kTileCells / 2 + x - kTileCells * tx) + kTileCells * (kTileCells / 2 + y - kTileCells * ty);
  if (slot < 0 || slot >= static_cast<std::int64_t>(tile->size())) {
    return nullptr;
  }
  std::unique_ptr<MeshPoint>& point = (*tile)[static_cast<std::size_t>(slot)];
  if (!point) {
    point = std::make_unique<MeshPoint>(x, y, latitude, longitude);
  }
  return point.get();
}

MeshPoint* GeoMapGrid::Neighbour(const MeshPoint& c, std::int32_t dx, std::int32_t dy) {
  if (dx == 0 && dy == 0) {
    return nullptr;
  }
  double bearing = 0.0;
  if (dx == 0) {
    bearing = dy > 0 ? 0.0 : 180.0;
  } else {
    // Only the signs of dx and dy pick the bearing, and each move is one cell size long, so both
    // must be -1, 0 or 1. For example, (-1, -1) takes 135 and flips it to -135, south-west.
    bearing = dy > 0 ? 45.0 : dy == 0 ? 90.0 : 135.0;
    if (dx < 0) {
      bearing = -bearing;
    }
  }
  const GeodesicDirect to = vincentyDirect(kGeodesyTolerance, c.latitude, c.longitude, bearing, cellSize_);
  // A cell made earlier from another side keeps its position: the move is
  // tested to where the cell really lies.
  MeshPoint* cell = Cell(c.x + dx, c.y + dy, to.latitude, to.longitude);
  if (!cell || !water_.IsWaterSegment(c.latitude, c.longitude, cell->latitude, cell->longitude)) {
    return nullptr;
  }
  return cell;
}

std::vector<MeshPoint*> GeoMapGrid::Neighbours(const MeshPoint& c) {
  std::vector<std::pair<std::int32_t, std::int32_t>> moves;
  if (!c.parent) {
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
      for (std::int32_t dy = -1; dy <= 1; ++dy) {
        // The pair (0, 0) is listed too; Neighbour answers null for it, which leaves the eight
        // real moves.
        moves.emplace_back(dx, dy);
      }
    }
  } else {
    // A cell entered by (1, 0) tries (1, 0), (1, 1) and (1, -1). The directions follow the current
    // parent, so a new parent can change them.
    const std::int32_t sx = sign(c.x - c.parent->x);
    const std::int32_t sy = sign(c.y - c.parent->y);
    if (sx == 0 && sy != 0) {
      moves = {{1, sy}, {0, sy}, {-1, sy}};
    } else if (sx != 0 && sy == 0) {
      moves = {{sx, 0}, {sx, 1}, {sx, -1}};
    } else if (sx != 0 && sy != 0) {
      moves = {{0, sy}, {sx, 0}, {sx, sy}};
    }
  }
  std::vector<MeshPoint*> found;
  for (const auto& [dx, dy] : moves) {
    if (MeshPoint* n = Neighbour(c, dx, dy)) {
      found.push_back(n);
    }
  }
  return found;
}

}  // namespace zarvo::sail_routing
