#include "weather/Painters.h"

#include "weather/MeteoEntityAssistant.h"
#include "weather/WindMeteoIds.h"

#include <cstdint>


namespace skelvane {
namespace {

constexpr uint32_t kWaveType = 2560;
constexpr uint32_t kCurrentType = 2561;

// Colours as the engine reads them: bytes red, green, blue, alpha in memory.
constexpr int rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return static_cast<int>(r | (g << 8) | (b << 16) | (a << 24));
}

uint64_t engineId(qint64 id) { return static_cast<uint64_t>(id); }

// The scale of a meteo id: the builder's, else the engine's own.
ColorScaleHandle scaleForMeteoId(const std::shared_ptr<IColorScaleBuilder>& builder, qint64 meteoId) {
  return builder ? builder->colorScaleForMeteoId(meteoId) : zarvoCreateDefaultColorScale(engineId(meteoId));
}

void drawIsobars(SurfaceHandle surface, GribHandle file, qint64 id, int pressureUnit, double step) {
  StyleHandle style = zarvoCreateStyle();
  zarvoSetIsolineLabelBackgroundColor(style, rgba(39, 41, 128, 255));
  zarvoSetIsolineLabelTextColor(style, rgba(255, 255, 255, 255));
  zarvoSetIsolineLabelFrameColor(style, rgba(12, 43, 74, 255));
  zarvoSetIsolineColor(style, rgba(12, 43, 74, 255));
  zarvoSetMeteoUnit(style, static_cast<unsigned>(pressureUnit));
  zarvoDrawIsolines(surface, file, engineId(id), style, step);
  zarvoDeleteStyle(style);
}

}  // namespace

GeoPainter::GeoPainter(int width, int height, double latitude, double longitude, int radius)
    : width_(width), height_(height), latitude_(latitude), longitude_(longitude), radius_(radius) {}

GeoPainter::~GeoPainter() {
  std::lock_guard<std::recursive_mutex> lock(surfaceMutex_);
  if (surface_ != nullptr) zarvoDeleteSurface(surface_);
}

bool GeoPainter::paint(unsigned fbo, unsigned texture) {
  std::lock_guard<std::recursive_mutex> lock(surfaceMutex_);
  if (surface_ == nullptr) {
    surface_ = zarvoCreateProxySurface(fbo, texture, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    if (surface_ == nullptr) return false;
    zarvoSetSurfaceCenterPoint(surface_, longitude_, latitude_);
    zarvoSetSurfaceRadius(surface_, static_cast<unsigned>(radius_));
  }
  zarvoAttachOpenglObjects(surface_, fbo, texture);
  draw(surface_);
  return true;
}

void BaseMeteoPainter::setWeatherFile(std::shared_ptr<IWeatherFile> file) {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  weatherFile_ = std::move(file);
}

GribHandle BaseMeteoPainter::handle() const {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  return weatherFile_ ? weatherFile_->handle() : nullptr;
}

qint64 BaseMeteoPainter::firstIdOfType(uint32_t meteoType) const {
  const GribHandle file = handle();
  uint64_t id = UINT64_MAX;
  if (file == nullptr) return -1;
  zarvoGetMeteoIdByType(file, meteoType, &id);
  return static_cast<qint64>(id);
}

bool BaseMeteoPainter::present(qint64 id) const {
  const GribHandle file = handle();
  return file != nullptr && zarvoIsMeteoIdPresentInFile(file, engineId(id)) == 1;
}

qint64 BaseMeteoPainter::fieldIdOf(int meteoEntity) const {
  const GribHandle file = handle();
  return file == nullptr ? -1 : static_cast<qint64>(meteo_ids::fieldMeteoId(file, meteoEntity));
}

void BaseMeteoPainter::draw(SurfaceHandle surface) {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  if (!weatherFile_) return;
  zarvoAssignDataMask(surface, depthData_ ? depthData_->handle() : nullptr);
  zarvActivateSlideShowMode(surface, slideShowStopped_ ? 0 : 1);
  drawData(surface);
  drawOverlay(surface);
}

ColorDataPainter::ColorDataPainter(std::shared_ptr<IColorScaleBuilder> builder, int width, int height,
                                   double latitude, double longitude, int radius)
    : BaseMeteoPainter(width, height, latitude, longitude, radius), builder_(std::move(builder)) {}

StyleHandle ColorDataPainter::makeStyle(qint64 meteoId) const {
  StyleHandle style = zarvoCreateStyle();
  ColorScaleHandle scale = scaleForMeteoId(builder_, meteoId);
  zarvoAssignColorScale(style, scale);
  zarvoSetViewStyle(style, 1);
  if (scale != nullptr) zarvoDeleteColorScale(scale);
  return style;
}

void SingleColorDataPainter::drawData(SurfaceHandle surface) {
  const GribHandle file = handle();
  if (file == nullptr) return;
  const qint64 id = meteoId();
  StyleHandle style = makeStyle(id);
  zarvoSetFilter(surface, 6);
  zarvoDrawSingleMeteoData(surface, file, engineId(id), style);
  zarvoDeleteStyle(style);
}

void DualDataPainter::drawData(SurfaceHandle surface) {
  const GribHandle file = handle();
  if (file == nullptr) return;
  qint64 id1 = -1, id2 = -1;
  firstPassIds(id1, id2);
  // Without its own field the entity draws nothing (wind waves would show
  // the wind's barbs alone).
  if (!present(id1)) return;
  StyleHandle style = makeStyle(id1);
  zarvoSetViewStyle(style, 1);
  zarvoSetFilter(surface, 6);
  zarvoDrawDualMeteoData(surface, file, engineId(id1), engineId(id2), style);
  zarvoSetViewStyle(style, secondPassViewStyle());
  qint64 id3 = -1, id4 = -1;
  secondPassIds(id3, id4);
  zarvoDrawDualMeteoData(surface, file, engineId(id3), engineId(id4), style);
  zarvoDeleteStyle(style);
}

qint64 PrecipitationPainter::meteoId() const { return fieldIdOf(2); }
qint64 AirTemperaturePainter::meteoId() const { return fieldIdOf(5); }
qint64 SSTPainter::meteoId() const { return fieldIdOf(8); }
qint64 HumidityPainter::meteoId() const { return fieldIdOf(17); }
qint64 NexRadPainter::meteoId() const { return fieldIdOf(10); }
qint64 SalinityPainter::meteoId() const { return fieldIdOf(12); }
qint64 DewPointPainter::meteoId() const { return fieldIdOf(18); }
qint64 IcePainter::meteoId() const { return fieldIdOf(16); }
qint64 VisibilityPainter::meteoId() const { return fieldIdOf(20); }
qint64 CloudPainter::meteoId() const { return fieldIdOf(19); }

PressurePainter::PressurePainter(std::shared_ptr<IColorScaleBuilder> builder, int width, int height,
                                 double latitude, double longitude, int radius, bool isobarsShown, int pressureUnit)
    : SingleColorDataPainter(std::move(builder), width, height, latitude, longitude, radius),
      isobarsShown_(isobarsShown),
      pressureUnit_(pressureUnit) {}

qint64 PressurePainter::meteoId() const { return fieldIdOf(3); }

void PressurePainter::drawOverlay(SurfaceHandle surface) {
  if (isobarsShown_) drawIsobars(surface, handle(), meteoId(), pressureUnit_, 1000.0);
}

void BaseMeteoPainter::windIds(qint64& id1, qint64& id2) const {
  uint64_t u = UINT64_MAX, v = UINT64_MAX;
  windMeteoIds(handle(), u, v);
  id1 = static_cast<qint64>(u);
  id2 = static_cast<qint64>(v);
}

void WindPainter::firstPassIds(qint64& id1, qint64& id2) const { windIds(id1, id2); }

void WindPainter::secondPassIds(qint64& id1, qint64& id2) const { windIds(id1, id2); }

ComboPainter::ComboPainter(std::shared_ptr<IColorScaleBuilder> builder, int width, int height, double latitude,
                           double longitude, int radius, int pressureUnit)
    : WindPainter(std::move(builder), width, height, latitude, longitude, radius), pressureUnit_(pressureUnit) {}

void ComboPainter::firstPassIds(qint64& id1, qint64& id2) const {
  id1 = fieldIdOf(4);
  id2 = -1;
}

void ComboPainter::drawOverlay(SurfaceHandle surface) {
  const qint64 id = fieldIdOf(3);
  // No isobars alone under the combination's name.
  if (id != -1 && present(fieldIdOf(4))) drawIsobars(surface, handle(), id, pressureUnit_, 500.0);
}

void WavesPainter::waveIds(qint64& height, qint64& direction) const {
  static const qint64 pairs[][2] = {{0xa0003010000LL, 0xa000a010000LL},
                                    {0xa0005010000LL, 0xa0004010000LL},
                                    {0xa0008f10000LL, 0xa0007f10000LL}};
  for (const auto& pair : pairs) {
    if (present(pair[0]) && present(pair[1])) {
      height = pair[0];
      direction = pair[1];
      return;
    }
  }
  // Without a direction field the heights are drawn without arrows.
  direction = -1;
  for (const auto& pair : pairs) {
    if (present(pair[0])) {
      height = pair[0];
      return;
    }
  }
  height = firstIdOfType(kWaveType);
}

void WavesPainter::firstPassIds(qint64& id1, qint64& id2) const {
  qint64 direction = -1;
  waveIds(id1, direction);
  id2 = -1;
}

void WavesPainter::secondPassIds(qint64& id1, qint64& id2) const {
  qint64 height = -1;
  waveIds(height, id1);
  id2 = -1;
}

void WindWavesPainter::secondPassIds(qint64& id1, qint64& id2) const { windIds(id1, id2); }

void CurrentsPainter::firstPassIds(qint64& id1, qint64& id2) const {
  static const qint64 pairs[][2] = {{0xa0102a00000LL, 0xa0103a00000LL}, {0xa0102a00005LL, 0xa0103a00005LL}};
  for (const auto& pair : pairs) {
    if (present(pair[0]) && present(pair[1])) {
      id1 = pair[0];
      id2 = pair[1];
      return;
    }
  }
  id1 = firstIdOfType(kCurrentType);
  id2 = -1;
}

void TidalPainter::firstPassIds(qint64& id1, qint64& id2) const {
  id2 = -1;
  id1 = present(0xa0101010000LL) && present(0xa0100010000LL) ? 0xa0101010000LL : firstIdOfType(kCurrentType);
}

void TidalPainter::secondPassIds(qint64& id1, qint64& id2) const {
  id2 = -1;
  id1 = present(0xa0101010000LL) && present(0xa0100010000LL) ? 0xa0100010000LL : firstIdOfType(kCurrentType);
}

bool isMarineEntity(int meteoEntity) {
  switch (meteoEntity) {
    case 6: case 7: case 8: case 9: case 11: case 12: case 16:
      return true;
    default:
      return false;
  }
}

namespace {

// Makes a painter over the view, with the arguments of its own after it.
template <typename Painter, typename... Extra>
std::shared_ptr<BaseMeteoPainter> makePainter(std::shared_ptr<IColorScaleBuilder> builder, const PainterView& v,
                                              Extra... extra) {
  return std::make_shared<Painter>(std::move(builder), v.width, v.height, v.latitude, v.longitude, v.radius,
                                   extra...);
}

}  // namespace

std::shared_ptr<BaseMeteoPainter> createMeteoPainter(int meteoEntity, std::shared_ptr<IColorScaleBuilder> builder,
                                                     const PainterView& v, bool isobarsShown, int pressureUnit) {
  auto b = std::move(builder);
  switch (meteoEntity) {
    case 1: return makePainter<WindPainter>(b, v);
    case 2: return makePainter<PrecipitationPainter>(b, v);
    case 3: return makePainter<PressurePainter>(b, v, isobarsShown, pressureUnit);
    case 4: return makePainter<ComboPainter>(b, v, pressureUnit);
    case 5: return makePainter<AirTemperaturePainter>(b, v);
    case 6: return makePainter<WindWavesPainter>(b, v);
    case 7: return makePainter<WavesPainter>(b, v);
    case 8: return makePainter<SSTPainter>(b, v);
    case 9: return makePainter<TidalPainter>(b, v);
    case 10: return makePainter<NexRadPainter>(b, v);
    case 11: return makePainter<CurrentsPainter>(b, v);
    case 12: return makePainter<SalinityPainter>(b, v);
    case 16: return makePainter<IcePainter>(b, v);
    case 17: return makePainter<HumidityPainter>(b, v);
    case 18: return makePainter<DewPointPainter>(b, v);
    case 19: return makePainter<CloudPainter>(b, v);
    case 20: return makePainter<VisibilityPainter>(b, v);
    default: return nullptr;
  }
}

}  // namespace skelvane
