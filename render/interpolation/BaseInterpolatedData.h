#ifndef ZARVO_RENDER_BASE_INTERPOLATED_DATA_H
#define ZARVO_RENDER_BASE_INTERPOLATED_DATA_H

#include <functional>
#include <memory>
#include <mutex>

#include "render/surfaces/GridField.h"
#include "render/interfaces/IConvertCoordinate.h"
#include "render/interfaces/IInterpolatedData.h"

namespace zarvo::render {

// Bicubic interpolation of a regular grid at the pixels of a view: the grid is
// turned into one patch per cell, then every pixel is converted to a position
// and its patch evaluated there; for a grid with more cells than the view has
// pixels, each pixel makes the patch of its own cell from the grid instead, and
// no table is made. Both passes run on every hardware thread.
// For a vector pair the magnitude is interpolated.
class BaseInterpolatedData : public IInterpolatedData {
 public:
  using RowTask = std::function<void(int32_t first, int32_t last)>;

  // What one worker of the pixel pass needs; each worker gets its own copy.
  struct RowContext {
    int32_t xStart = 0;
    int32_t xEnd = 0;
    int32_t yStart = 0;
    int32_t yEnd = 0;
    std::shared_ptr<IPointsBuffer> pointsBuffer;
    int32_t cellsPerRow = 0;
    int32_t cellRows = 0;
    const float* coefficients = nullptr;  // null: each pixel works out its cell
    const uint8_t* cellCorners = nullptr;
    float dlon = 0.0f;
    float dlat = 0.0f;
    double west = 0.0;
    double east = 0.0;
    double north = 0.0;
    double south = 0.0;
  };

  BaseInterpolatedData(std::shared_ptr<IConvertCoordinate> converter, GridField grid);

  void SetMask(std::shared_ptr<core::IBinaryResource> mask) override { mask_ = std::move(mask); }
  void SetPointsBuffer(std::shared_ptr<IPointsBuffer> buffer) override { pointsBuffer_ = std::move(buffer); }
  bool Build(int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd) override;
  // The same pixels computed in bands of at most `bandRows` rows, with one
  // table for them all: before each band, `beginBand(first, last)` sets the
  // points buffer its rows go into; after it, `endBand(first, last)` takes
  // them. False when a band could not be computed.
  using BandTask = std::function<void(int32_t first, int32_t last)>;
  bool BuildInBands(int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd, int32_t bandRows,
                    const BandTask& beginBand, const BandTask& endBand);

  void CalcMapRows(const RowContext& context, int32_t first, int32_t last);
  // Runs the task over [first, last) on the hardware threads, in blocks of
  // rows, and returns when all are done; false when a task failed. A worker
  // that cannot be started leaves its rows to the others.
  bool MakeParallelComputation(int32_t first, int32_t last, const RowTask& task);

  // Tests set the thread count; 0 uses the hardware's.
  void SetThreadCount(uint32_t count) { threadCount_ = count; }

 private:
  RowContext MakeRowContext(const GridRecord& record) const;
  uint8_t CalcOwnCell(int32_t cellRow, int32_t cellColumn, float* patch) const;

  GridField grid_;
  std::shared_ptr<IConvertCoordinate> converter_;
  std::shared_ptr<IPointsBuffer> pointsBuffer_;
  std::shared_ptr<core::IBinaryResource> mask_;
  std::recursive_mutex mutex_;
  uint32_t threadCount_ = 0;
};

}  // namespace zarvo::render

#endif
