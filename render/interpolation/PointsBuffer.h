#ifndef ZARVO_RENDER_POINTS_BUFFER_H
#define ZARVO_RENDER_POINTS_BUFFER_H

#include <limits>
#include <memory>

#include "render/interfaces/IPointsBuffer.h"

namespace zarvo::render {

// Values and opacities of every pixel of a colour field, with the field's own
// transparency rules: nothing at or below 0 (except visibility, waves and the
// magnitudes of vector fields, where 0 is a calm), drizzle and implausible
// moisture values hidden, pressure in hectopascal.
class PointsBuffer final : public IPointsBuffer {
 public:
  static constexpr uint64_t kNoMeteoId = ~uint64_t{0};
  static constexpr int32_t kNoMeteoType = 0xFFFF;

  // magnitudes: the values are speeds of a vector field. The buffer holds
  // `height` rows of the view from its pixel row `topRow`; points are set and
  // read in view coordinates, and points of other rows are ignored.
  PointsBuffer(uint32_t width, uint32_t height, int32_t meteoType, uint64_t meteoId, bool magnitudes = false,
               int32_t topRow = 0);
  // The same over `storage` of width x height x 2 floats, zero-filled by its
  // owner and outliving the buffer.
  PointsBuffer(float* storage, uint32_t width, uint32_t height, int32_t meteoType, uint64_t meteoId,
               bool magnitudes = false, int32_t topRow = 0);

  // Values beyond what the quantity can be (an interpolation's overshoot)
  // are held at the bound.
  void SetValueBounds(double lowest, double highest) {
    lowest_ = lowest;
    highest_ = highest;
  }

  void ResetPoint(int32_t x, int32_t y) override;
  void SetPoint(int32_t x, int32_t y, double value) override;
  uint32_t GetCount() const override { return width_ * height_; }
  const float* GetData() const override { return points_; }

  // The stored value and opacity of a pixel.
  float ValueAt(int32_t x, int32_t y) const { return points_[Index(x, y)]; }
  float OpacityAt(int32_t x, int32_t y) const { return points_[Index(x, y) + 1]; }
  uint32_t GetWidth() const { return width_; }
  uint32_t GetHeight() const { return height_; }

  // Bits 32-47 of a meteo id.
  static int32_t MeteoTypeOf(uint64_t meteoId) { return static_cast<int32_t>((meteoId >> 32) & 0xFFFF); }

 private:
  size_t Index(int32_t x, int32_t y) const;
  bool Holds(int32_t x, int32_t y) const;
  bool IsTransparent(double value) const;

  std::unique_ptr<float[]> owned_;
  float* points_;
  uint32_t width_;
  uint32_t height_;
  int32_t topRow_;
  uint64_t meteoId_;
  int32_t meteoType_;
  bool magnitudes_;
  double lowest_ = -std::numeric_limits<double>::infinity();
  double highest_ = std::numeric_limits<double>::infinity();
};

}  // namespace zarvo::render

#endif
