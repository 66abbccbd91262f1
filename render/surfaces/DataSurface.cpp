/*
 * Draws a GRIB field, or a pair of vector components, into the surface's framebuffer. render
 * checks the view and grid under the surface lock, then follows the view style to one of two
 * paths. The colour field path interpolates values into a texture band by band and draws every
 * band as it is completed. The glyph path walks the grid points at a stride matched to the zoom
 * and queues an arrow or barb for those that pass its filters. Both paths place points with the
 * converter built in the constructor and honour the optional mask.
 */
#include "render/surfaces/DataSurface.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>

#include "render/gl/PrintTrace.h"
#include "render/drawing/ArrowObjectRenderer.h"
#include "render/drawing/DirectionArrow.h"
#include "render/interpolation/PointsBuffer.h"
#include "render/interpolation/VectorizedInterpolatedData.h"
#include "render/drawing/WindBarb.h"

namespace zarvo::render {

namespace {
constexpr int32_t kPixelsPerGlyph = 25;
constexpr double kMetresPerSecondPerKnot = 0.5144;

int32_t Now() { return static_cast<int32_t>(std::time(nullptr)); }

// Barbs differ only by speed: each speed's shape is built once per pass.
const std::shared_ptr<BasePolyline>& BarbOf(std::map<int32_t, std::shared_ptr<BasePolyline>>& barbs, int32_t knots) {
  // Indexing inserts a null pointer for a new speed, and the reference lets the assignment below
  // fill that map entry in place.
  std::shared_ptr<BasePolyline>& barb = barbs[knots];
  if (!barb) {
    barb = std::make_shared<WindBarb>(knots);
    barb->build();
  }
  return barb;
}

}  // namespace

// The converter is built for the whole view, while the band goes to the base class, so screen rows
// keep their full-view numbering even when one band is drawn.
DataSurface::DataSurface(std::shared_ptr<core::IBinaryResource> mask, std::shared_ptr<parse::IGribMessage> message,
                         std::shared_ptr<parse::IGribMessage> secondMessage, std::shared_ptr<IStyle> style, int32_t width,
                         int32_t height, int32_t radius, double centerLatitude, double centerLongitude,
                         bool multisampled, bool slideShow, ViewBand band)
    : BaseDataSurface(width, height, multisampled, slideShow, std::move(style), band),
      converter_(MercatorConvertCoordinate::ForView(width, height, radius, centerLatitude, centerLongitude)),
      message_(std::move(message)),
      secondMessage_(std::move(secondMessage)),
      centerLongitude_(centerLongitude),
      mask_(std::move(mask)) {}

DataSurface::~DataSurface() = default;

// Null values in the result mark a grid that cannot be used. The arrays are borrowed from the
// messages and owner stays empty, so the messages must outlive the returned grid.
GridField DataSurface::GridOf(const std::shared_ptr<parse::IGribMessage>& message,
                              const std::shared_ptr<parse::IGribMessage>& secondMessage) {
  GridField grid;
  if (!message) return grid;
  grid.geometry = message->Geometry();
  grid.values = message->Values();
  // The reader decodes exactly Ni x Nj values for every grid it accepts.
  grid.valueCount = static_cast<int64_t>(grid.geometry.Columns()) * grid.geometry.Rows();
  if (secondMessage) {
    if (secondMessage->Geometry() != grid.geometry || secondMessage->Values() == nullptr) {
      grid.values = nullptr;  // a pair of different grids cannot be combined
      return grid;
    }
    grid.secondValues = secondMessage->Values();
  }
  return grid;
}

// Turns the mathematical angle of (u, v) by 90 degrees and then by 180. For u = 10, v = 0 the
// steps give 0, 90 and 270; for u = 0, v = 10 they give 90, 180 and 360. Results run from about 90
// to 450 and are not reduced to one turn.
float DataSurface::WindAngle(float u, float v) {
  const float direction = std::atan2(v, u);
  const double halfPi = std::atan2(1.0, 0.0);
  const float degrees = static_cast<float>(halfPi + direction) * 180.0f;
  return static_cast<float>(degrees / M_PI + 180.0);
}

// Truncates rather than rounds: 10 m/s is 19.44 knots and gives 19.
int32_t DataSurface::Knots(float metresPerSecond) {
  return static_cast<int32_t>(metresPerSecond / kMetresPerSecondPerKnot);
}

void DataSurface::render() {
  PrintTrace("DataSurface::render start %d \n", Now());
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  PrintTrace("DataSurface::render lock %d \n", Now());
  PrintTrace("DataSurface::render build %d \n", Now());
  // Cleared before the checks, so an early return reports that nothing was drawn.
  drawn_ = false;
  // The width test also protects GlyphStride, which divides by the width.
  if (!message_ || !converter_ || GetWidth() <= 0 || GetHeight() <= 0 || ViewHeight() <= 0) return;
  if (!IsDrawableGrid(GridOf(message_, secondMessage_))) return;

  BindViewport();
  // A missing style gives 0, which matches no branch below; that is why RenderGlyphs can use
  // style_ without testing it when called from here.
  const int32_t viewStyle = style_ ? style_->viewStyle() : 0;
  if (viewStyle == view_style::kColorField) {
    drawn_ = RenderColorField();
  } else if (viewStyle == view_style::kWindBarbs || viewStyle == view_style::kDirectionArrows) {
    RenderGlyphs();
    drawn_ = true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool DataSurface::RenderColorField() {
  PrintTrace("DataSurface::render draw begin %d \n", Now());
  const uint64_t meteoId = message_->MeteoId();
  const int32_t width = GetWidth();
  const int32_t top = BandTopRow();
  VectorizedInterpolatedData data(converter_, GridOf(message_, secondMessage_));
  data.SetMask(mask_);
  // The values of a band of rows at a time: a large view holds a few
  // megabytes of them rather than 8 bytes a pixel of its whole.
  std::unique_ptr<PointValuesTexture> values;
  const auto beginBand = [&](int32_t first, int32_t last) {
    // The old buffer writes into the storage of values, so it is detached before that storage is
    // replaced.
    data.SetPointsBuffer(nullptr);
    values = std::make_unique<PointValuesTexture>(width, last - first);
    auto buffer = std::make_shared<PointsBuffer>(values->Data(), static_cast<uint32_t>(width),
                                                 static_cast<uint32_t>(last - first),
                                                 PointsBuffer::MeteoTypeOf(meteoId), meteoId,
                                                 secondMessage_ != nullptr, first);
    if (style_) buffer->SetValueBounds(style_->lowestValue(), style_->highestValue());
    data.SetPointsBuffer(buffer);
  };
  // Converts a row counted from the top into an offset from the bottom edge: with a height of 300,
  // top 600 and last 700, the offset is 300 - 100 = 200.
  const auto endBand = [&](int32_t, int32_t last) { RenderPointValues(*values, GetHeight() - (last - top)); };
  PrintTrace("DataSurface::render build start %d \n", Now());
  const Region region = ComputedRegion();
  // Rows are clipped to the part of the computed region that lies inside this surface's band.
  const bool built = data.BuildInBands(region.xStart, region.xEnd, std::max(region.yStart, top),
                                       std::min(region.yEnd, top + GetHeight()), ValueBandRows(width), beginBand,
                                       endBand);
  PrintTrace("DataSurface::render build end %d \n", Now());
  // values is declared after data and so destroyed first; detaching here keeps data from holding a
  // buffer over freed storage.
  data.SetPointsBuffer(nullptr);
  return built;
}

// Two floats a pixel make 8 bytes, so a width of 1920 gives 8388608 / 15360 = 546 rows. A width
// below 1 counts as 1, and a very wide view still gets one row.
int32_t DataSurface::ValueBandRows(int32_t width) {
  const int64_t rows = kValueBandBytes / (std::max<int64_t>(width, 1) * 2 * int64_t{sizeof(float)});
  return static_cast<int32_t>(std::clamp<int64_t>(rows, 1, std::numeric_limits<int32_t>::max()));
}

// Grid points to step between glyphs. A view 800 pixels wide spanning 40 degrees on a 0.25 degree
// grid has 160 columns, so the stride is 160 * 25 / 800 + 1 = 6, or 30 pixels. The added 1 keeps
// the stride from being zero, which would stop the loops from advancing.
int32_t DataSurface::GlyphStride() {
  double top = 0.0, left = 0.0, bottom = 0.0, right = 0.0;
  converter_->Screen2Geo(0, 0, top, left);
  converter_->Screen2Geo(GetWidth(), ViewHeight(), bottom, right);
  // Unwraps a view that crosses the 180 degree meridian: with centre 170 and edges 150 and -170,
  // the right edge becomes 190 and the span 40.
  if (left > centerLongitude_) left -= 360.0;
  if (right < centerLongitude_) right += 360.0;
  const float dlon = static_cast<float>(message_->Geometry().ColumnSpacing()) / 1000.0f;
  const double columns = std::fabs(right - left) / dlon;
  // Glyphs about every 25 pixels across the view.
  const int64_t stride = static_cast<int64_t>(columns) * kPixelsPerGlyph / GetWidth() + 1;
  return stride > INT32_MAX ? INT32_MAX : static_cast<int32_t>(stride);
}

void DataSurface::RenderGlyphs() {
  const int32_t stride = GlyphStride();
  const parse::GribGeometry& geometry = message_->Geometry();
  const int32_t ni = geometry.Columns();
  const int32_t nj = geometry.Rows();
  const int32_t viewStyle = style_->viewStyle();

  std::shared_ptr<BasePolyline> glyph;
  std::map<int32_t, std::shared_ptr<BasePolyline>> barbs;
  if (viewStyle == view_style::kDirectionArrows) {
    glyph = std::make_shared<DirectionArrow>();
    glyph->build();
  }
  const Color symbol = style_->symbolColor();
  const uint8_t color[3] = {symbol.red, symbol.green, symbol.blue};
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindFramebuffer(GL_FRAMEBUFFER, GetFrameBuffer());
  // Glyph edges blend towards their own colour, not towards black.
  glClearColor(symbol.red / 255.0f, symbol.green / 255.0f, symbol.blue / 255.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Takes the height of the whole view, because the glyph positions come from the full-view
  // converter.
  ArrowObjectRenderer renderer(GetWidth(), ViewHeight());
  const Region computed = ComputedRegion();

  // The counters are 64-bit because the stride may be as large as INT32_MAX, and adding it to a
  // 32-bit index could overflow.
  for (int64_t r = 0; r < nj; r += stride) {
    const double latitude = geometry.LatitudeOfRow(static_cast<double>(r)) / 1000.0;
    for (int64_t c = 0; c < ni; c += stride) {
      const double longitude = geometry.LongitudeOfColumn(static_cast<double>(c)) / 1000.0;
      if (mask_ && mask_->GetValue(latitude, longitude) < 0.5) continue;
      int32_t x = 0, y = 0;
      if (!converter_->Geo2Screen(latitude, longitude, x, y)) continue;
      if (x < computed.xStart || x > computed.xEnd || y < computed.yStart || y > computed.yEnd) continue;
      const auto row = static_cast<int32_t>(r);
      const auto column = static_cast<int32_t>(c);
      const float first = message_->Value(row, column);
      if (IsMissingValue(first)) continue;
      float angle = 0.0f;
      float speed = 0.0f;
      if (!secondMessage_) {
        if (std::fabs(first) < kCalm) continue;
        // A lone field is read as a direction in degrees: 90 gives 90 and 270 gives -90. The speed
        // stays 0, so barbs drawn from it use the 0 knot shape.
        angle = 180.0f - first;
      } else {
        const float second = secondMessage_->Value(row, column);
        if (IsMissingValue(second)) continue;
        // Wind along an axis has one zero component and still blows.
        if (std::fabs(first) < kCalm && std::fabs(second) < kCalm) continue;
        speed = std::sqrt(first * first + second * second);
        angle = WindAngle(first, second);
      }
      if (viewStyle == view_style::kWindBarbs) glyph = BarbOf(barbs, Knots(speed));
      renderer.queue(*glyph, color, x, y, angle);
    }
  }
  // Must come before blending is switched off, since queued glyphs may not have been drawn yet.
  renderer.flush();
  glDisable(GL_BLEND);
}

}  // namespace zarvo::render
