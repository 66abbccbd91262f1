#include "render/interpolation/BaseInterpolatedData.h"

#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include "common/LogDebugMessage.h"

namespace zarvo::render {

namespace {

constexpr double kLatitudeLimit = 70.0;
constexpr size_t kTableAlignment = 32;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using AlignedTable = std::unique_ptr<T[], FreeDeleter>;

// Tables of a global grid run to tens of megabytes and are made anew for
// every drawing; on huge pages their first touch costs a few faults instead
// of thousands.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kHugeTableBytes = size_t{4} << 20;

// An aligned, uninitialised table of count elements, or null.
template <typename T>
AlignedTable<T> AllocateTable(size_t count) {
  if (count == 0 || count > (std::numeric_limits<size_t>::max() - kHugePage) / sizeof(T)) return nullptr;
  const size_t bytes = count * sizeof(T);
  const size_t alignment = bytes >= kHugeTableBytes ? kHugePage : kTableAlignment;
  const size_t rounded = (bytes + alignment - 1) / alignment * alignment;
  void* table = std::aligned_alloc(alignment, rounded);
  if (table != nullptr && alignment == kHugePage) madvise(table, rounded, MADV_HUGEPAGE);
  return AlignedTable<T>(static_cast<T*>(table));
}

std::string ThreadName() {
  char text[32];
  std::snprintf(text, sizeof text, "0x%04lx", static_cast<unsigned long>(pthread_self()));
  return text;
}

// Brings a longitude into [west, east] by one turn either way, if it can.
bool WrapLongitude(double& longitude, double west, double east) {
  for (const double candidate : {longitude, longitude - 360.0, longitude + 360.0}) {
    if (west <= candidate && candidate <= east) {
      longitude = candidate;
      return true;
    }
  }
  return false;
}

// The cell of a distance along one axis and the fraction across it. Both come
// from the same quotient, so they never disagree by a whole cell; the far
// edge of the grid belongs to the last cell.
void Locate(float distance, float step, int32_t cellCount, int32_t& cell, float& fraction) {
  const float position = distance / step;
  float whole = std::floor(position);
  if (whole > static_cast<float>(cellCount - 1)) whole = static_cast<float>(cellCount - 1);
  if (whole < 0.0f) whole = 0.0f;
  cell = static_cast<int32_t>(whole);
  fraction = position - whole;
  if (fraction > 1.0f) fraction = 1.0f;
  if (fraction < 0.0f) fraction = 0.0f;
}

// Where the grid point nearest to a place in a cell has no value, the place
// has none (the reader answers the same there).
bool NearestCornerHeld(uint8_t corners, float fr, float fc) {
  const int k = fr < 0.5f ? 0 : 1;
  const int l = fc < 0.5f ? 0 : 1;
  return (corners & (1u << (2 * k + l))) != 0;
}

// A cell that lacks some corners: the bilinear weights of the corners that
// hold a value, renormalised over them, as the reader interpolates there;
// nothing of a missing corner reaches the sea beside it.
float HeldCornersBilinear(const float* cornerValues, uint8_t corners, float fr, float fc) {
  float sum = 0.0f;
  float weights = 0.0f;
  for (int k = 0; k < 2; ++k) {
    for (int l = 0; l < 2; ++l) {
      if (!(corners & (1u << (2 * k + l)))) continue;
      const float weight = (k ? fr : 1.0f - fr) * (l ? fc : 1.0f - fc);
      sum += weight * cornerValues[2 * k + l];
      weights += weight;
    }
  }
  return weights > 0.0f ? sum / weights : cornerValues[(fr < 0.5f ? 0 : 2) + (fc < 0.5f ? 0 : 1)];
}

// A grid whose columns go round the globe has one more column of cells, from
// the last column to the first a turn later, so that the strip between them
// is drawn with values interpolated across the seam.
int32_t CellColumns(const GridField& grid) {
  return grid.geometry.Columns() - (grid.geometry.ClosesCircle() ? 0 : 1);
}

// Grid values with a border of one point on every side, plus the column after
// the last for a grid that closes the circle (SourceOfPadded says which point
// each holds). For a vector pair, the magnitude.
struct PaddedGrid {
  AlignedTable<float> values;
  AlignedTable<uint8_t> missing;
  size_t stride = 0;
  size_t rows = 0;
};

bool AllocatePaddedGrid(const GridField& grid, PaddedGrid& padded) {
  padded.stride = static_cast<size_t>(CellColumns(grid)) + 3;
  padded.rows = static_cast<size_t>(grid.geometry.Rows()) + 2;
  const size_t points = padded.stride * padded.rows;
  padded.values = AllocateTable<float>(points);
  padded.missing = AllocateTable<uint8_t>(points);
  return padded.values && padded.missing;
}

// A grid point as the padded grid holds it: its value, or for a vector pair
// the magnitude, and true when it is missing (its value is then 0).
bool PaddedPoint(const GridField& grid, size_t source, float& value) {
  const float u = grid.values[source];
  const float v = grid.secondValues ? grid.secondValues[source] : 0.0f;
  const bool isMissing = IsMissingValue(u) || (grid.secondValues && IsMissingValue(v));
  value = isMissing ? 0.0f : (grid.secondValues ? std::sqrt(u * u + v * v) : u);
  return isMissing;
}

// The grid point a padded row and column hold: border rows repeat the edge
// rows; a border column repeats the nearest edge column or, across the seam,
// takes the column a turn away.
size_t SourceOfPadded(const GridField& grid, int32_t paddedRow, int32_t paddedColumn) {
  const int32_t ni = grid.geometry.Columns();
  const int32_t row = std::clamp(paddedRow - 1, 0, grid.geometry.Rows() - 1);
  const int32_t column =
      grid.geometry.ClosesCircle() ? (paddedColumn - 1 + ni) % ni : std::clamp(paddedColumn - 1, 0, ni - 1);
  return static_cast<size_t>(row) * static_cast<size_t>(ni) + static_cast<size_t>(column);
}

void FillPaddedRows(const GridField& grid, PaddedGrid& padded, int32_t firstRow, int32_t lastRow) {
  const auto stride = static_cast<int32_t>(padded.stride);
  float* values = padded.values.get();
  uint8_t* missing = padded.missing.get();
  for (int32_t r = firstRow; r < lastRow; ++r) {
    for (int32_t c = 0; c < stride; ++c) {
      const size_t target = static_cast<size_t>(r) * padded.stride + static_cast<size_t>(c);
      missing[target] = PaddedPoint(grid, SourceOfPadded(grid, r, c), values[target]) ? 1 : 0;
    }
  }
}

// A grid with more cells than the view has pixels would spend most of a
// table of 16 coefficients per cell on cells no pixel falls in (gigabytes
// for a 1/30-degree global field): each pixel then works out its own cell.
bool NeedsCoefficientTable(size_t cells, int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd) {
  const int64_t pixels = std::max<int64_t>(0, int64_t{xEnd} - xStart) * std::max<int64_t>(0, int64_t{yEnd} - yStart);
  return static_cast<int64_t>(cells) <= pixels;
}

}  // namespace

bool IsDrawableGrid(const GridField& grid) {
  const int64_t ni = grid.geometry.Columns();
  const int64_t nj = grid.geometry.Rows();
  if (grid.values == nullptr || ni < 2 || nj < 2 || !(grid.geometry.ColumnSpacing() > 0) ||
      !(grid.geometry.RowSpacing() > 0))
    return false;
  const int64_t points = ni * nj;
  if (grid.valueCount != points) return false;
  // The largest table is the coefficients: 16 floats per cell.
  const int64_t paddedPoints = (ni + 3) * (nj + 2);
  return paddedPoints <= std::numeric_limits<int64_t>::max() / 64 &&
         static_cast<uint64_t>(paddedPoints) * 64 <= std::numeric_limits<size_t>::max() / 2;
}

BaseInterpolatedData::BaseInterpolatedData(std::shared_ptr<IConvertCoordinate> converter, GridField grid)
    : grid_(std::move(grid)), converter_(std::move(converter)) {}

BaseInterpolatedData::RowContext BaseInterpolatedData::MakeRowContext(const GridRecord& record) const {
  RowContext context;
  context.cellsPerRow = record.cellsPerRow;
  context.cellRows = record.cellRows;
  context.coefficients = record.coefficients;
  context.cellCorners = record.cellCorners;
  auto degrees = [](double thousandths) {
    return static_cast<double>(static_cast<float>(thousandths) / 1000.0f);
  };
  const parse::GribGeometry& geometry = grid_.geometry;
  context.dlon = static_cast<float>(geometry.ColumnSpacing()) / 1000.0f;
  context.dlat = static_cast<float>(geometry.RowSpacing()) / 1000.0f;
  context.west = degrees(geometry.West());
  // For a grid that closes the circle the cells reach the first column again,
  // a turn east of the west bound.
  context.east = degrees(geometry.ClosesCircle() ? geometry.West() + geometry.Columns() * geometry.ColumnSpacing()
                                                 : geometry.East());
  context.north = degrees(geometry.North());
  context.south = degrees(geometry.South());
  return context;
}

bool BaseInterpolatedData::Build(int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd) {
  return BuildInBands(xStart, xEnd, yStart, yEnd, std::max(yEnd - yStart, 1), nullptr, nullptr);
}

bool BaseInterpolatedData::BuildInBands(int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd, int32_t bandRows,
                                        const BandTask& beginBand, const BandTask& endBand) {
  LogDebugMessage("--->BaseInterpolatedData::Build");
  if (!converter_ || bandRows <= 0) return false;
  if (!pointsBuffer_ && !beginBand) return false;
  if (!IsDrawableGrid(grid_)) {
    LogDebugMessage("<---BaseInterpolatedData::Build: the grid cannot be drawn");
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);

  const int32_t cellColumns = CellColumns(grid_);
  const int32_t nj = grid_.geometry.Rows();
  const size_t cells = static_cast<size_t>(cellColumns) * static_cast<size_t>(nj - 1);
  GridRecord record;
  record.cellsPerRow = cellColumns;
  record.cellRows = nj - 1;
  PaddedGrid padded;
  AlignedTable<float> coefficients;
  AlignedTable<uint8_t> corners;
  bool built = true;
  if (NeedsCoefficientTable(cells, xStart, xEnd, yStart, yEnd)) {
    coefficients = AllocateTable<float>(cells * 16);
    corners = AllocateTable<uint8_t>(cells);
    built = coefficients && corners && AllocatePaddedGrid(grid_, padded) &&
            MakeParallelComputation(0, static_cast<int32_t>(padded.rows), [this, &padded](int32_t first, int32_t last) {
              FillPaddedRows(grid_, padded, first, last);
            });
    if (built) {
      record.coefficients = coefficients.get();
      record.cellCorners = corners.get();
      record.paddedStride = static_cast<int32_t>(padded.stride);
      record.paddedRows = static_cast<int32_t>(padded.rows);
      record.padded = padded.values.get();
      record.paddedMissing = padded.missing.get();
      built = MakeParallelComputation(0, nj - 1, [this, &record](int32_t first, int32_t last) {
        CalcCoefficients(record, first, last);
      });
    }
  }
  if (built) {
    RowContext context = MakeRowContext(record);
    context.xStart = xStart;
    context.xEnd = xEnd;
    context.yStart = yStart;
    context.yEnd = yEnd;
    for (int64_t band = yStart; built && band < yEnd; band += bandRows) {
      const auto first = static_cast<int32_t>(band);
      const auto last = static_cast<int32_t>(std::min<int64_t>(yEnd, band + bandRows));
      if (beginBand) beginBand(first, last);
      if (!pointsBuffer_) return false;
      context.pointsBuffer = pointsBuffer_;
      built = MakeParallelComputation(first, last, [this, context](int32_t from, int32_t to) {
        const RowContext own = context;
        CalcMapRows(own, from, to);
      });
      if (built && endBand) endBand(first, last);
    }
  }
  LogDebugMessage("<---BaseInterpolatedData::Build");
  return built;
}

// The patch of one cell from its 4 x 4 points read from the grid itself, for
// drawing without a table.
uint8_t BaseInterpolatedData::CalcOwnCell(int32_t cellRow, int32_t cellColumn, float* patch) const {
  float values[16];
  uint8_t missing[16];
  for (int32_t k = 0; k < 4; ++k) {
    for (int32_t l = 0; l < 4; ++l) {
      const size_t source = SourceOfPadded(grid_, cellRow + k, cellColumn + l);
      missing[k * 4 + l] = PaddedPoint(grid_, source, values[k * 4 + l]) ? 1 : 0;
    }
  }
  GridRecord stencil;
  stencil.cellsPerRow = 1;
  stencil.cellRows = 1;
  stencil.paddedStride = 4;
  stencil.paddedRows = 4;
  stencil.padded = values;
  stencil.paddedMissing = missing;
  return CalcCell(stencil, 0, 0, patch);
}

void BaseInterpolatedData::CalcMapRows(const RowContext& context, int32_t first, int32_t last) {
  const std::string thread = ThreadName();
  LogDebugMessage("----->BaseInterpolatedData::CalcMapRows('%d', '%d') pid = '%s' core = '%d'", first, last,
                  thread.c_str(), -1);
  IPointsBuffer& buffer = *context.pointsBuffer;
  // Without a table, the patch of the last cell a pixel fell in.
  alignas(16) float ownPatch[16];
  size_t ownCell = std::numeric_limits<size_t>::max();
  uint8_t ownCorners = 0;
  for (int32_t y = first; y < last; ++y) {
    for (int32_t x = context.xEnd - 1; x >= context.xStart; --x) {
      buffer.ResetPoint(x, y);
      double latitude = 0.0;
      double longitude = 0.0;
      if (!converter_->Screen2Geo(x, y, latitude, longitude)) continue;
      if (!(context.south <= latitude && latitude <= context.north)) continue;
      if (!(-kLatitudeLimit < latitude && latitude < kLatitudeLimit)) continue;
      if (!WrapLongitude(longitude, context.west, context.east)) continue;
      if (mask_ && !(mask_->GetValue(latitude, longitude) > 0.5)) continue;

      int32_t row = 0;
      int32_t column = 0;
      float fr = 0.0f;
      float fc = 0.0f;
      Locate(static_cast<float>(context.north - latitude), context.dlat, context.cellRows, row, fr);
      Locate(static_cast<float>(longitude - context.west), context.dlon, context.cellsPerRow, column, fc);
      const size_t cell = static_cast<size_t>(row) * static_cast<size_t>(context.cellsPerRow) +
                          static_cast<size_t>(column);
      const float* patch = nullptr;
      uint8_t corners = 0;
      if (context.coefficients != nullptr) {
        patch = context.coefficients + cell * 16;
        corners = context.cellCorners[cell];
      } else {
        if (cell != ownCell) {
          ownCell = cell;
          ownCorners = CalcOwnCell(row, column, ownPatch);
        }
        patch = ownPatch;
        corners = ownCorners;
      }
      if (!NearestCornerHeld(corners, fr, fc)) continue;
      float value = 0.0f;
      if (corners == kAllCorners) {
        const float columnPowers[4] = {1.0f, fc, fc * fc, fc * fc * fc};
        const float rowPowers[3] = {fr, fr * fr, fr * fr * fr};
        value = Evaluate(patch, columnPowers, rowPowers);
      } else {
        value = HeldCornersBilinear(patch, corners, fr, fc);
      }
      // The cubic overshoots next to a calm: a speed is never below 0.
      buffer.SetPoint(x, y, grid_.secondValues != nullptr ? std::max(value, 0.0f) : value);
    }
  }
  LogDebugMessage("<-----BaseInterpolatedData::CalcMapRows('%d', '%d') pid = '%s' core = '%d'", first, last,
                  thread.c_str(), -1);
}

bool BaseInterpolatedData::MakeParallelComputation(int32_t first, int32_t last, const RowTask& task) {
  uint32_t count = threadCount_ != 0 ? threadCount_ : std::thread::hardware_concurrency();
  if (count == 0) count = 1;
  LogDebugMessage("--->BaseInterpolatedData::MakeParallelComputation coresCount = '%d'", static_cast<int>(count));
  if (last <= first) return true;
  // Rows cost very different amounts (the poles and the space around the
  // grid are skipped at once), so the threads take small blocks of rows in
  // turn rather than one fixed share each; about eight blocks per thread.
  const int64_t rows = static_cast<int64_t>(last) - first;
  const int64_t block = std::max<int64_t>(1, rows / (static_cast<int64_t>(count) * 8));
  std::atomic<int64_t> next{first};
  std::atomic<bool> failed{false};
  auto work = [&]() {
    try {
      for (int64_t start = next.fetch_add(block); start < last; start = next.fetch_add(block)) {
        task(static_cast<int32_t>(start), static_cast<int32_t>(std::min<int64_t>(start + block, last)));
      }
    } catch (...) {
      failed = true;
    }
  };
  std::vector<std::thread> workers;
  workers.reserve(count);
  for (uint32_t i = 0; i + 1 < count; ++i) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads already running and the caller share the rows
    }
  }
  work();
  for (auto& worker : workers) worker.join();
  return !failed;
}

}  // namespace zarvo::render
