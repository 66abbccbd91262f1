/*
 * Gives render tests a GRIB message without a file: the constructor samples a function at every
 * grid point into one row-major array, which the value accessors then read. The region and the
 * geometry both follow from the north-west corner, the step and the two counts.
 */
#ifndef ZARVO_RENDER_TESTS_TEST_GRIB_MESSAGE_H
#define ZARVO_RENDER_TESTS_TEST_GRIB_MESSAGE_H

#include <functional>
#include <vector>

#include "parse/message/IGribMessage.h"

namespace zarvo::render::testing_support {

// A grid held in memory, filled from a function of (row, column); row 0 north.
class TestGribMessage final : public parse::IGribMessage {
 public:
  TestGribMessage(uint64_t meteoId, int32_t ni, int32_t nj, int32_t north, int32_t west, int32_t step,
                  const std::function<float(int32_t, int32_t)>& valueOf)
      : meteoId_(meteoId), ni_(ni), nj_(nj), north_(north), west_(west), step_(step),
        geometry_(Region(), nj, ni, step, step) {
    // valueOf is called only here, row by row from the north, so it need not outlive the
    // constructor.
    for (int32_t r = 0; r < nj; ++r)
      for (int32_t c = 0; c < ni; ++c) values_.push_back(valueOf(r, c));
  }
  uint64_t MeteoId() const override { return meteoId_; }
  GribRegion Region() const override {
    // In the order north, east, south, west. With north 10, west 0, step 2, 3 columns and 4 rows
    // this is {10, 4, 4, 0}.
    return GribRegion{north_, west_ + step_ * (ni_ - 1), north_ - step_ * (nj_ - 1), west_};
  }
  int32_t Ni() const override { return ni_; }
  int32_t Nj() const override { return nj_; }
  int32_t LonStep() const override { return step_; }
  int32_t LatStep() const override { return step_; }
  CompoundTime Time() const override { return CompoundTime{2024, 1, 1, 0, 0, 0}; }
  const float* Values() const override { return values_.data(); }
  int32_t NorthBelowSouth() const override { return 0; }
  int32_t WestBelowEast() const override { return 1; }
  // Ignores the position and reports 0, as InterpolatedValue does.
  int32_t CellValue(int32_t, int32_t, float* out) const override {
    *out = 0.0f;
    return 0;
  }
  int32_t InterpolatedValue(int32_t, int32_t, float* out) const override {
    *out = 0.0f;
    return 0;
  }
  float Value(int32_t row, int32_t column) const override {
    // With 4 columns, row 2 and column 1 give index 9. The indices are not checked.
    return values_[static_cast<size_t>(row) * static_cast<size_t>(ni_) + static_cast<size_t>(column)];
  }
  void SetValues(float* values) override {
    // Copies Ni x Nj floats, so the array must hold at least that many.
    values_.assign(values, values + static_cast<size_t>(ni_) * static_cast<size_t>(nj_));
  }
  const parse::GribGeometry& Geometry() const override { return geometry_; }

 private:
  uint64_t meteoId_;
  int32_t ni_, nj_, north_, west_, step_;
  // Must stay below the counts, corner and step: members are initialised in declaration order, and
  // its initialiser calls Region(), which reads them.
  parse::GribGeometry geometry_;
  std::vector<float> values_;
};

}  // namespace zarvo::render::testing_support

#endif
