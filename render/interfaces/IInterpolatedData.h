#ifndef ZARVO_RENDER_IINTERPOLATED_DATA_H
#define ZARVO_RENDER_IINTERPOLATED_DATA_H

#include <cstdint>
#include <memory>

#include "core/IBinaryResource.h"
#include "render/interfaces/IPointsBuffer.h"

namespace zarvo::render {

// The corners of a cell that hold a value, one bit each: bit 2 * k + l for the
// corner of row k (0 north, 1 south) and column l (0 west, 1 east).
constexpr uint8_t kAllCorners = 0xF;

// What the coefficient pass works on: the grid padded by one repeated value on
// every side, and the table of 16 coefficients per cell it fills.
struct GridRecord {
  int32_t cellsPerRow = 0;
  int32_t cellRows = 0;
  float* coefficients = nullptr;
  uint8_t* cellCorners = nullptr;  // the corners of each cell that hold a value
  int32_t paddedStride = 0;
  int32_t paddedRows = 0;
  const float* padded = nullptr;
  const uint8_t* paddedMissing = nullptr;
};

// Interpolates a gridded field at every pixel of a region of a view.
class IInterpolatedData {
 public:
  virtual ~IInterpolatedData() = default;
  // Pixels where the mask is not above one half are left transparent.
  virtual void SetMask(std::shared_ptr<core::IBinaryResource> mask) = 0;
  virtual void SetPointsBuffer(std::shared_ptr<IPointsBuffer> buffer) = 0;
  // Ends exclusive. False when nothing could be computed (a bad grid, no
  // buffer, no memory or no worker thread); the buffer then holds no values.
  virtual bool Build(int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd) = 0;
  virtual void CalcCoefficients(const GridRecord& grid, int32_t firstCellRow, int32_t lastCellRow) = 0;
  // The corners of one cell that hold a value. For a whole cell (kAllCorners)
  // its 16 coefficients go into out; otherwise its four corner values, north
  // west first, east before south (a missing one as 0), which are drawn
  // bilinearly from the corners that hold a value, as the reader reads them.
  virtual uint8_t CalcCell(const GridRecord& grid, int32_t cellRow, int32_t cellColumn, float* out) const = 0;
  // columnPowers = (1, fc, fc^2, fc^3), rowPowers = (fr, fr^2, fr^3).
  virtual float Evaluate(const float* cell, const float* columnPowers, const float* rowPowers) const = 0;
};

}  // namespace zarvo::render

#endif
