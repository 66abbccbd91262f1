/*
 * Draws contour lines through a grid by cutting each cell into four triangles that meet at its
 * centre. Calc empties the previous result, builds the ascending level list, and walks the cells;
 * for each level inside a cell's range it classifies the triangle vertices as below, on or above
 * the level and looks up which segment to draw. AddSegment files each segment under its level,
 * creating the isoline on first use, so a level that crosses nothing has no isoline.
 */
#include "parse/isoline/IsolineContainer.h"

#include <algorithm>
#include <cmath>

#include "parse/message/IGribMessage.h"

namespace zarvo::parse {

namespace {

constexpr float kLevelEpsilon = 1.1920929e-7f;
constexpr size_t kMaxLevels = 100000;

// CONREC's case table, indexed by the signs (+1) of the triangle's vertices.
constexpr int kCaseTable[3][3][3] = {
    {{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
    {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}},
    {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}},
};

int Sign(float h) { return h > 0.0f ? 1 : (h < 0.0f ? -1 : 0); }

// One grid cell: vertex 0 is the centre, 1..4 the corners.
struct Cell {
  float h[5];
  float lat[5];
  float lon[5];

  IsolinePoint Vertex(int v) const { return {lat[v], lon[v]}; }
  // Linear interpolation to the point where the height is zero. The case table asks for it only
  // when p and q have opposite signs, so the divisor is not zero. Heights -1 and 3 at latitudes 50
  // and 54 give (150 + 54) / 4 = 51.
  IsolinePoint Crossing(int p, int q) const {
    return {(h[q] * lat[p] - h[p] * lat[q]) / (h[q] - h[p]), (h[q] * lon[p] - h[p] * lon[q]) / (h[q] - h[p])};
  }
};

}  // namespace

std::vector<float> IsolineContainer::Levels(float lowestLevel, float highestLevel, float step) {
  std::vector<float> levels;
  // Written as a negation so that a NaN bound also gives an empty list.
  if (!(lowestLevel <= highestLevel)) {
    return levels;
  }
  levels.push_back(lowestLevel);
  if (!(step > 0.0f)) {
    return levels;
  }
  for (float level = lowestLevel + step; level <= highestLevel && levels.size() < kMaxLevels; level += step) {
    if (level == levels.back()) {
      break;
    }
    levels.push_back(level);
  }
  return levels;
}

// New isolines go into both lists as the same object. They stand in the order in which levels are
// first met, which need not be ascending.
Isoline& IsolineContainer::IsolineOf(float level) {
  for (const std::shared_ptr<Isoline>& isoline : own_) {
    if (std::fabs(isoline->Level() - level) <= kLevelEpsilon) {
      return *isoline;
    }
  }
  own_.push_back(std::make_shared<Isoline>(level));
  isolines_.push_back(own_.back());
  return *own_.back();
}

void IsolineContainer::AddSegment(float level, const IsolinePoint& from, const IsolinePoint& to) {
  IsolineOf(level).AddSegment(from, to);
}

void IsolineContainer::Calc(const std::shared_ptr<IGribMessage>& message, float lowestLevel, float highestLevel,
                            float step, float /*tolerance*/) {
  // Clear empties only the public list. The writable one must go too, or IsolineOf would find an
  // old isoline there and never publish it.
  Clear();
  own_.clear();
  if (!message || message->Values() == nullptr) {
    return;
  }
  const std::vector<float> levels = Levels(lowestLevel, highestLevel, step);
  const int32_t columns = message->Ni();
  const int32_t rows = message->Nj();
  if (levels.empty() || columns < 2 || rows < 2) {
    return;
  }
  const float* values = message->Values();

  // Coordinates of rows and columns in degrees, where the grid's geometry
  // puts its points.
  const GribGeometry& geometry = message->Geometry();
  // A grid round the whole globe has one more cell, from its last column to
  // its first one a full turn on: without it every line breaks there.
  const int32_t cells = geometry.ClosesCircle() ? columns : columns - 1;
  std::vector<float> lat(rows);
  // One longitude more than there are cells. With 360 one-degree columns from 0, the last entry is
  // 360 and not 0, so the closing cell is one degree wide.
  std::vector<float> lon(static_cast<size_t>(cells) + 1);
  for (int32_t r = 0; r < rows; ++r) {
    lat[r] = static_cast<float>(std::llround(geometry.LatitudeOfRow(r))) / 1000.0f;
  }
  for (int32_t c = 0; c <= cells; ++c) {
    lon[c] = static_cast<float>(std::llround(geometry.LongitudeOfColumn(c))) / 1000.0f;
  }

  const float lowest = levels.front();
  const float highest = levels.back();
  for (int32_t c = cells - 1; c >= 0; --c) {
    const int32_t east = (c + 1) % columns;
    for (int32_t r = 0; r + 1 < rows; ++r) {
      // Corners run round the cell, so neighbours in the list share an edge; cornerRow and
      // cornerColumn must keep this order. Slot 0 is a placeholder, as the centre is worked out
      // per level.
      const float d[5] = {0.0f, values[c + r * columns], values[c + (r + 1) * columns],
                          values[east + (r + 1) * columns], values[east + r * columns]};
      const float dmin = std::min(std::min(d[1], d[2]), std::min(d[3], d[4]));
      const float dmax = std::max(std::max(d[1], d[2]), std::max(d[3], d[4]));
      // With a lowest level of 10, a cell ranging from 8 to 14 gets no line even at 12. Only the
      // largest corner is tested for a missing value, which relies on that value sorting above
      // real data.
      if (lowest > dmax || dmin > highest || dmin < lowest || zarvo::IsMissingValue(dmax)) {
        continue;
      }
      Cell cell{};
      const int32_t cornerRow[5] = {0, r, r + 1, r + 1, r};
      const int32_t cornerColumn[5] = {0, c, c, c + 1, c + 1};
      for (int v = 1; v <= 4; ++v) {
        cell.lat[v] = lat[cornerRow[v]];
        cell.lon[v] = lon[cornerColumn[v]];
      }
      cell.lat[0] = 0.5f * (lat[r] + lat[r + 1]);
      cell.lon[0] = 0.5f * (lon[c] + lon[c + 1]);
      // Only the levels within the cell's range; they are ascending.
      for (auto level = std::lower_bound(levels.begin(), levels.end(), dmin);
           level != levels.end() && *level <= dmax; ++level) {
        const float z = *level;
        int sign[5];
        for (int v = 1; v <= 4; ++v) {
          cell.h[v] = d[v] - z;
          sign[v] = Sign(cell.h[v]);
        }
        cell.h[0] = 0.25f * (cell.h[1] + cell.h[2] + cell.h[3] + cell.h[4]);
        sign[0] = Sign(cell.h[0]);
        for (int m = 1; m <= 4; ++m) {
          const int m1 = m;
          const int m2 = 0;
          const int m3 = m == 4 ? 1 : m + 1;
          // Without this test the table's middle entry, 3, would draw an edge of the flat
          // triangle.
          if (sign[m1] == 0 && sign[m2] == 0 && sign[m3] == 0) {
            continue;  // a triangle lying flat in the level holds no line
          }
          // For level 5 and corners 4, 4, 8, 8 the heights are -1, -1, 3, 3 and the centre is 1.
          // The first triangle has signs -, +, -, which is case 7: a segment between the crossings
          // on its two edges to the centre.
          switch (kCaseTable[sign[m1] + 1][sign[m2] + 1][sign[m3] + 1]) {
            case 1: AddSegment(z, cell.Vertex(m1), cell.Vertex(m2)); break;
            case 2: AddSegment(z, cell.Vertex(m2), cell.Vertex(m3)); break;
            case 3: AddSegment(z, cell.Vertex(m3), cell.Vertex(m1)); break;
            case 4: AddSegment(z, cell.Vertex(m1), cell.Crossing(m2, m3)); break;
            case 5: AddSegment(z, cell.Vertex(m2), cell.Crossing(m3, m1)); break;
            case 6: AddSegment(z, cell.Vertex(m3), cell.Crossing(m1, m2)); break;
            case 7: AddSegment(z, cell.Crossing(m1, m2), cell.Crossing(m2, m3)); break;
            case 8: AddSegment(z, cell.Crossing(m2, m3), cell.Crossing(m3, m1)); break;
            case 9: AddSegment(z, cell.Crossing(m3, m1), cell.Crossing(m1, m2)); break;
            default: break;
          }
        }
      }
    }
  }
}

}  // namespace zarvo::parse
