#ifndef ZARVO_PARSE_MESSAGE_GRIB_GEOMETRY_H
#define ZARVO_PARSE_MESSAGE_GRIB_GEOMETRY_H

#include <cmath>
#include <cstdint>

#include "common/Longitude.h"
#include "parse/zarvoParse.h"

namespace zarvo::parse {

// Where the points of a decoded grid lie (header-only: the rendering engine
// uses it without linking the reader). Worked out once per field, when the
// message is made, and used by every reader of the field: value lookups and
// interpolation, isolines, and the rendering engine's colour field and glyphs.
// Rows run south from the north bound, columns east from the west bound;
// positions are in thousandths of a degree, as the bounds are.
//
// The spacing is the header step when (count - 1) steps span the bounds
// exactly, otherwise the span divided evenly: steps such as 1/12 degree are not
// whole thousandths, and the rounded header step would drift off the grid, by
// 1.4 degrees at the east edge of a global 1/12-degree field.
class GribGeometry {
 public:
  GribGeometry() = default;
  GribGeometry(const GribRegion& region, int32_t rows, int32_t columns, int32_t lonStep, int32_t latStep);

  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  double North() const { return north_; }
  double West() const { return west_; }
  double South() const { return south_; }
  // The last column's longitude, west + span: above West() even for a grid
  // that crosses the 180th meridian, so it may exceed 180 degrees.
  double East() const { return west_ + lonSpan_; }
  double RowSpacing() const { return rowSpacing_; }
  double ColumnSpacing() const { return columnSpacing_; }
  // The columns go round the whole globe: the column after the last is the first.
  bool ClosesCircle() const { return closesCircle_; }

  double LatitudeOfRow(double row) const { return north_ - row * rowSpacing_; }
  double LongitudeOfColumn(double column) const { return west_ + column * columnSpacing_; }

  // Fractional row and column of a position, the longitude taken a full turn
  // either way as needed; false outside the grid (a grid that closes the
  // circle has no outside east or west).
  bool Locate(double latitude, double longitude, double& row, double& column) const;

  bool operator==(const GribGeometry& other) const;
  bool operator!=(const GribGeometry& other) const { return !(*this == other); }

 private:
  int32_t rows_ = 0;
  int32_t columns_ = 0;
  double north_ = 0;
  double south_ = 0;
  double west_ = 0;
  double rowSpacing_ = 1;
  double columnSpacing_ = 1;
  double lonSpan_ = 0;
  bool closesCircle_ = false;
};

namespace grib_geometry_detail {

constexpr double kFullCircle = static_cast<double>(zarvo::kFullCircleThousandths);

// A single row or column takes the header step (or 1) so that lookups still
// answer; several with neither a positive span nor a header step get 0, which
// leaves the grid without an inside.
inline double Spacing(double span, int32_t count, int32_t headerStep) {
  if (count < 2) {
    return headerStep > 0 ? headerStep : 1.0;
  }
  if (headerStep > 0 && span == static_cast<double>(count - 1) * headerStep) {
    return headerStep;
  }
  const double spacing = span / (count - 1);
  return spacing > 0 ? spacing : (headerStep > 0 ? headerStep : 0.0);
}

}  // namespace grib_geometry_detail

inline GribGeometry::GribGeometry(const GribRegion& region, int32_t rows, int32_t columns, int32_t lonStep,
                                  int32_t latStep)
    : rows_(rows), columns_(columns), north_(region.north), south_(region.south), west_(region.west) {
  using grib_geometry_detail::kFullCircle;
  using grib_geometry_detail::Spacing;
  const bool wraps = region.west >= region.east;
  lonSpan_ = static_cast<double>(region.east) - region.west + (wraps ? kFullCircle : 0.0);
  rowSpacing_ = Spacing(static_cast<double>(region.north) - region.south, rows_, latStep);
  columnSpacing_ = Spacing(lonSpan_, columns_, lonStep);
  closesCircle_ = columns_ > 1 && std::llround(columns_ * columnSpacing_) == std::llround(kFullCircle);
}

inline bool GribGeometry::Locate(double latitude, double longitude, double& row, double& column) const {
  if (rows_ <= 0 || columns_ <= 0 || !(rowSpacing_ > 0) || !(columnSpacing_ > 0) || latitude > north_ ||
      latitude < south_) {
    return false;
  }
  using grib_geometry_detail::kFullCircle;
  double east = std::fmod(longitude - west_, kFullCircle);
  if (east < 0) {
    east += kFullCircle;
  }
  if (east > lonSpan_ && !closesCircle_) {
    return false;
  }
  row = (north_ - latitude) / rowSpacing_;
  column = east / columnSpacing_;
  return true;
}

inline bool GribGeometry::operator==(const GribGeometry& other) const {
  return rows_ == other.rows_ && columns_ == other.columns_ && north_ == other.north_ && west_ == other.west_ &&
         rowSpacing_ == other.rowSpacing_ && columnSpacing_ == other.columnSpacing_;
}

}  // namespace zarvo::parse

#endif
