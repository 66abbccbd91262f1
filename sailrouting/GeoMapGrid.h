#ifndef ZARVO_SAILROUTING_GEO_MAP_GRID_H
#define ZARVO_SAILROUTING_GEO_MAP_GRID_H

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "sailrouting/ISettingsStorage.h"
#include "sailrouting/WaterTest.h"

namespace zarvo::sail_routing {

// A cell of the land-avoidance search: its place in the grid (x east, y
// north of the leg's start cell), its position, and the search's bookkeeping.
struct MeshPoint {
  MeshPoint(std::int32_t x_, std::int32_t y_, double latitude_, double longitude_)
      : x(x_), y(y_), latitude(latitude_), longitude(longitude_) {}

  // Accepted when the point has no parent yet or the way through `from` is
  // strictly shorter; the point then records it.
  bool SetParent(MeshPoint* from, double stepCost);

  const std::int32_t x;
  const std::int32_t y;
  const double latitude;
  const double longitude;
  MeshPoint* parent = nullptr;
  double cost = 0.0;                                     // path length from the leg's start (g)
  double estimate = std::numeric_limits<double>::max();  // cost + distance to the leg's end (f)
  std::uint64_t openedAs = 0;                            // order of first opening; 0 never opened
  bool closed = false;
};

// The cells of one leg's search, made where the search goes, in tiles of
// 100 x 100 around the leg's start cell. The tile table spans the globe, and
// at least one tile either side of the start's. Cells beyond the tile table
// do not exist (the search treats them as land).
class GeoMapGrid {
 public:
  GeoMapGrid(double cellSize, const std::shared_ptr<ISettingsStorage>& settings);

  double CellSize() const { return cellSize_; }
  const WaterTest& Water() const { return water_; }
  // The cell at (x, y), made at the given position on first use; null
  // outside the table.
  MeshPoint* Cell(std::int32_t x, std::int32_t y, double latitude, double longitude);
  // The cell one move (dx, dy) from c when the whole move is over water.
  MeshPoint* Neighbour(const MeshPoint& c, std::int32_t dx, std::int32_t dy);
  // The eight cells around c; or, for a cell reached from a parent, the three
  // cells ahead of the direction of arrival.
  std::vector<MeshPoint*> Neighbours(const MeshPoint& c);

 private:
  using Tile = std::vector<std::unique_ptr<MeshPoint>>;

  double cellSize_;
  std::int32_t rows_ = 0;
  std::int32_t cols_ = 0;
  std::vector<std::unique_ptr<Tile>> tiles_;
  WaterTest water_;
};

}  // namespace zarvo::sail_routing

#endif
