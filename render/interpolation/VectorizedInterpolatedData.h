/*
 * Supplies the cell arithmetic of the interpolation: making the patches and evaluating them.
 */
#ifndef ZARVO_RENDER_VECTORIZED_INTERPOLATED_DATA_H
#define ZARVO_RENDER_VECTORIZED_INTERPOLATED_DATA_H

#include "render/interpolation/BaseInterpolatedData.h"

namespace zarvo::render {

// Catmull-Rom cubic convolution in both directions, four lanes at a time.
class VectorizedInterpolatedData final : public BaseInterpolatedData {
 public:
  using BaseInterpolatedData::BaseInterpolatedData;

  void CalcCoefficients(const GridRecord& grid, int32_t firstCellRow, int32_t lastCellRow) override;
  // Returns the mask of corners present; unless it is kAllCorners, out holds corner values in its
  // first four floats, not coefficients.
  uint8_t CalcCell(const GridRecord& grid, int32_t cellRow, int32_t cellColumn, float* out) const override;
  float Evaluate(const float* cell, const float* columnPowers, const float* rowPowers) const override;
};

}  // namespace zarvo::render

#endif
