/*
 * Computes the 16 polynomial coefficients of a grid cell from the 4 x 4 values around it, and
 * evaluates such a patch at a position inside the cell. CalcCoefficients fills a table by calling
 * CalcCell for each cell of a range of rows; CalcCell also works alone, without a table. A cell
 * that lacks a corner gets its remaining corner values instead of coefficients, and the returned
 * corner mask tells the two layouts apart. Evaluate expects coefficients, so the mask has to be
 * looked at first.
 */
#include "render/interpolation/VectorizedInterpolatedData.h"

#include <algorithm>
#include <cstring>

namespace zarvo::render {

namespace {

typedef float Lanes __attribute__((vector_size(16)));

// Catmull-Rom basis times two; Evaluate takes the remaining factor 1/4.
constexpr float kBasis[4][4] = {{0, 2, 0, 0}, {-1, 0, 1, 0}, {2, -5, 4, -1}, {-1, 3, -3, 1}};

// Copied with memcpy, so p needs no 16-byte alignment.
Lanes Load(const float* p) {
  Lanes lanes;
  std::memcpy(&lanes, p, sizeof lanes);
  return lanes;
}

Lanes Splat(float value) { return Lanes{value, value, value, value}; }

// A missing neighbour outside the cell's corners takes the value of the
// nearest corner, the way the border repeats its edge.
float StencilValue(const GridRecord& grid, size_t topRow, size_t leftColumn, int k, int l) {
  // topRow and leftColumn name the first of the four stencil rows and columns in the padded grid;
  // the cell's own corners are at k and l of 1 and 2. A missing value at k = 0, l = 3 is replaced
  // by the corner at (1, 2). That corner must itself be held, which CalcCell makes sure of before
  // it asks.
  const size_t stride = static_cast<size_t>(grid.paddedStride);
  const size_t index = (topRow + static_cast<size_t>(k)) * stride + leftColumn + static_cast<size_t>(l);
  if (!grid.paddedMissing[index]) return grid.padded[index];
  const int nearK = std::clamp(k, 1, 2);
  const int nearL = std::clamp(l, 1, 2);
  return grid.padded[(topRow + static_cast<size_t>(nearK)) * stride + leftColumn + static_cast<size_t>(nearL)];
}

// Bit 2 * k + l stands for the corner in row k, column l of the cell. With only the corner at k =
// 1, l = 0 missing, the result is 1 + 2 + 8 = 11.
uint8_t HeldCorners(const GridRecord& grid, size_t topRow, size_t leftColumn) {
  const size_t stride = static_cast<size_t>(grid.paddedStride);
  uint8_t corners = 0;
  for (size_t k = 0; k < 2; ++k)
    for (size_t l = 0; l < 2; ++l)
      if (!grid.paddedMissing[(topRow + 1 + k) * stride + leftColumn + 1 + l]) corners |= uint8_t(1u << (2 * k + l));
  return corners;
}

// The four corner values of a cell that lacks some, for the bilinear pass.
void CopyCorners(const GridRecord& grid, size_t topRow, size_t leftColumn, uint8_t corners, float* out) {
  const size_t stride = static_cast<size_t>(grid.paddedStride);
  // Corners that are missing stay 0 here, so only the mask tells them from a real 0.
  std::fill(out, out + 16, 0.0f);
  for (size_t k = 0; k < 2; ++k)
    for (size_t l = 0; l < 2; ++l)
      if (corners & (1u << (2 * k + l))) out[2 * k + l] = grid.padded[(topRow + 1 + k) * stride + leftColumn + 1 + l];
}

}  // namespace

void VectorizedInterpolatedData::CalcCoefficients(const GridRecord& grid, int32_t firstCellRow,
                                                  int32_t lastCellRow) {
  for (int32_t a = firstCellRow; a < lastCellRow; ++a) {
    for (int32_t c = 0; c < grid.cellsPerRow; ++c) {
      // With 10 cells per row, row 2 and column 3 give cell 23, whose coefficients start at float
      // 368. A call writes only the cells of its own rows, so separate ranges can be computed at
      // the same time.
      const size_t cell = static_cast<size_t>(a) * static_cast<size_t>(grid.cellsPerRow) + static_cast<size_t>(c);
      grid.cellCorners[cell] = CalcCell(grid, a, c, grid.coefficients + cell * 16);
    }
  }
}

uint8_t VectorizedInterpolatedData::CalcCell(const GridRecord& grid, int32_t cellRow, int32_t cellColumn,
                                             float* out) const {
  Lanes basisColumns[4];  // column l of the basis: (M(0,l), M(1,l), M(2,l), M(3,l))
  for (int l = 0; l < 4; ++l) basisColumns[l] = Lanes{kBasis[0][l], kBasis[1][l], kBasis[2][l], kBasis[3][l]};
  const auto topRow = static_cast<size_t>(cellRow);
  const auto leftColumn = static_cast<size_t>(cellColumn);
  const uint8_t corners = HeldCorners(grid, topRow, leftColumn);
  if (corners != kAllCorners) {
    CopyCorners(grid, topRow, leftColumn, corners, out);
    return corners;
  }
  // Q = P x M^T, one row of the stencil at a time.
  Lanes q[4];
  for (int k = 0; k < 4; ++k) {
    q[k] = Splat(0.0f);
    for (int l = 0; l < 4; ++l) q[k] += Splat(StencilValue(grid, topRow, leftColumn, k, l)) * basisColumns[l];
  }
  // C = M x Q.
  for (int i = 0; i < 4; ++i) {
    // out[4 * i + j] becomes the coefficient of row power i and column power j. For a flat stencil
    // of value v only out[0] is non-zero: it is 4v, which the factor 1/4 in Evaluate turns back
    // into v.
    Lanes row = Splat(0.0f);
    for (int k = 0; k < 4; ++k) row += Splat(kBasis[i][k]) * q[k];
    std::memcpy(out + 4 * i, &row, sizeof row);
  }
  return corners;
}

float VectorizedInterpolatedData::Evaluate(const float* cell, const float* columnPowers,
                                           const float* rowPowers) const {
  // rowPowers holds three floats, t, t² and t³, as the first row of coefficients needs no factor;
  // columnPowers holds four, starting with the power 0.
  const Lanes sum = Load(cell) + Load(cell + 4) * Splat(rowPowers[0]) + Load(cell + 8) * Splat(rowPowers[1]) +
                    Load(cell + 12) * Splat(rowPowers[2]);
  const Lanes weighted = sum * Load(columnPowers);
  return 0.25f * ((weighted[0] + weighted[1]) + (weighted[2] + weighted[3]));
}

}  // namespace zarvo::render
