/*
 * Paints the fields of one weather entity into a framebuffer through the rendering engine.
 * createMeteoPainter looks the entity up in the table and picks the class; the caller then gives
 * it a weather file and calls paint(), which sets the surface up on first use and runs draw().
 * That assigns the depth mask and the slide-show mode, then calls drawData for the colours and
 * drawOverlay for isobars on top. Field ids travel between the methods as signed numbers with -1
 * for none and turn unsigned at the engine's calls.
 */
#include "weather/Painters.h"

#include "weather/WindMeteoIds.h"

#include <cstdint>

namespace skelvane {
namespace {

// Colours as the engine reads them: bytes red, green, blue, alpha in memory.
constexpr int rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  // Each part must lie in 0 to 255, as nothing masks it and a larger one would spill into the next
  // channel. rgba(12, 43, 74, 255) gives 0xFF4A2B0C, which little-endian memory holds as 0C 2B 4A
  // FF.
  return static_cast<int>(r | (g << 8) | (b << 16) | (a << 24));
}

uint64_t engineId(qint64 id) { return static_cast<uint64_t>(id); }

qint64 painterId(uint64_t id) { return id == ChosenFields::kNoField ? -1 : static_cast<qint64>(id); }

// The rule of an entity that names none: nothing to draw.
const MeteoEntityRule& noRule() {
  // Built once on first use and kept until the program ends, so painters may store its address.
  static const MeteoEntityRule rule{};
  return rule;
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
  // Size, centre and radius are applied only when the surface is created, so a painter keeps its
  // first view for life. After a failed creation surface_ stays null and the next paint() tries
  // again.
  if (surface_ == nullptr) {
    surface_ = zarvoCreateProxySurface(fbo, texture, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    if (surface_ == nullptr) return false;
    // Longitude goes first here, the reverse of the constructor's order.
    zarvoSetSurfaceCenterPoint(surface_, longitude_, latitude_);
    zarvoSetSurfaceRadius(surface_, static_cast<unsigned>(radius_));
  }
  // Repeated at each call, since a later paint() may bring another framebuffer or texture than the
  // one wrapped.
  zarvoAttachOpenglObjects(surface_, fbo, texture);
  draw(surface_);
  // True means the surface was there, not that anything was drawn: without a weather file draw()
  // returns at once.
  return true;
}

BaseMeteoPainter::BaseMeteoPainter(int entity, int width, int height, double latitude, double longitude, int radius)
    : GeoPainter(width, height, latitude, longitude, radius), entity_(entity), rule_(meteoEntityRule(entity)) {
  // Keeps rule_ non-null, so rule() and valueIds can dereference it for unknown entities too.
  if (rule_ == nullptr) rule_ = &noRule();
}

void BaseMeteoPainter::setWeatherFile(std::shared_ptr<IWeatherFile> file) {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  weatherFile_ = std::move(file);
}

GribHandle BaseMeteoPainter::handle() const {
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  return weatherFile_ ? weatherFile_->handle() : nullptr;
}

void BaseMeteoPainter::chosenIds(const std::vector<FieldChoice>& choices, qint64& id1, qint64& id2) const {
  const ChosenFields chosen = chooseFields(handle(), choices);
  id1 = painterId(chosen.first);
  id2 = painterId(chosen.second);
}

void BaseMeteoPainter::valueIds(qint64& id1, qint64& id2) const {
  const ChosenFields chosen = entityValueFields(handle(), *rule_);
  id1 = painterId(chosen.first);
  id2 = painterId(chosen.second);
}

qint64 BaseMeteoPainter::valueId() const {
  qint64 id1 = -1, id2 = -1;
  valueIds(id1, id2);
  return id1;
}

bool BaseMeteoPainter::present(qint64 id) const {
  const GribHandle file = handle();
  return file != nullptr && zarvoIsMeteoIdPresentInFile(file, engineId(id)) == 1;
}

void BaseMeteoPainter::draw(SurfaceHandle surface) {
  // Held for the whole frame, so both passes and the overlay use one file. The mutex has to be
  // recursive: drawData and drawOverlay lock it again through handle().
  std::lock_guard<std::recursive_mutex> lock(fileMutex_);
  if (!weatherFile_) return;
  zarvoAssignDataMask(surface, depthData_ ? depthData_->handle() : nullptr);
  zarvActivateSlideShowMode(surface, slideShowStopped_ ? 0 : 1);
  drawData(surface);
  drawOverlay(surface);
}

ColorDataPainter::ColorDataPainter(std::shared_ptr<IColorScaleBuilder> builder, int entity, int width, int height,
                                   double latitude, double longitude, int radius)
    : BaseMeteoPainter(entity, width, height, latitude, longitude, radius), builder_(std::move(builder)) {}

StyleHandle ColorDataPainter::makeStyle(qint64 meteoId) const {
  StyleHandle style = zarvoCreateStyle();
  ColorScaleHandle scale = builder_ ? builder_->colorScaleForEntity(entity()) : nullptr;
  if (scale == nullptr) scale = zarvoCreateDefaultColorScale(engineId(meteoId));
  zarvoAssignColorScale(style, scale);
  zarvoSetViewStyle(style, 1);
  zarvoSetValueBounds(style, rule().lowest, rule().highest);
  // Deleted here whether it came from the builder or the engine, so a builder must hand out a
  // scale the caller may delete.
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
  // Both passes share one style: the entity's scale and value bounds stay, and only the view style
  // changes, from 1 to the subclass's 2 for wind or 3 for waves.
  zarvoSetViewStyle(style, secondPassViewStyle());
  qint64 id3 = -1, id4 = -1;
  secondPassIds(id3, id4);
  zarvoDrawDualMeteoData(surface, file, engineId(id3), engineId(id4), style);
  zarvoDeleteStyle(style);
}

PressurePainter::PressurePainter(std::shared_ptr<IColorScaleBuilder> builder, int entity, int width, int height,
                                 double latitude, double longitude, int radius, bool isobarsShown, int pressureUnit)
    : SingleColorDataPainter(std::move(builder), entity, width, height, latitude, longitude, radius),
      isobarsShown_(isobarsShown),
      pressureUnit_(pressureUnit) {}

void PressurePainter::drawOverlay(SurfaceHandle surface) {
  if (isobarsShown_) drawIsobars(surface, handle(), meteoId(), pressureUnit_, 1000.0);
}

void BaseMeteoPainter::windIds(qint64& id1, qint64& id2) const {
  // Starting from UINT64_MAX makes an id that windMeteoIds leaves untouched come out as -1.
  uint64_t u = UINT64_MAX, v = UINT64_MAX;
  windMeteoIds(handle(), u, v);
  id1 = static_cast<qint64>(u);
  id2 = static_cast<qint64>(v);
}

ComboPainter::ComboPainter(std::shared_ptr<IColorScaleBuilder> builder, int entity, int width, int height,
                           double latitude, double longitude, int radius, int pressureUnit)
    : WindPainter(std::move(builder), entity, width, height, latitude, longitude, radius),
      pressureUnit_(pressureUnit) {}

void ComboPainter::drawOverlay(SurfaceHandle surface) {
  qint64 pressure = -1, unused = -1;
  // Isobars need the Pressure entity's fields, not those of this painter's own rule, which
  // supplies the colours. The table must have an entry for Pressure, which is dereferenced
  // directly.
  chosenIds(meteoEntityRule(MeteoEntityId::Pressure)->values, pressure, unused);
  // No isobars alone under the combination's name.
  if (pressure != -1 && present(valueId())) drawIsobars(surface, handle(), pressure, pressureUnit_, 500.0);
}

bool isMarineEntity(int meteoEntity) {
  const MeteoEntityRule* rule = meteoEntityRule(meteoEntity);
  return rule != nullptr && rule->marine;
}

namespace {

// Makes a painter of the entity over the view, with the arguments of its own after it.
template <typename Painter, typename... Extra>
std::shared_ptr<BaseMeteoPainter> makePainter(std::shared_ptr<IColorScaleBuilder> builder, int entity,
                                              const PainterView& v, Extra... extra) {
  // The extra arguments follow the radius, so their order must match the end of the painter's
  // constructor.
  return std::make_shared<Painter>(std::move(builder), entity, v.width, v.height, v.latitude, v.longitude, v.radius,
                                   extra...);
}

}  // namespace

std::shared_ptr<BaseMeteoPainter> createMeteoPainter(int meteoEntity, std::shared_ptr<IColorScaleBuilder> builder,
                                                     const PainterView& v, bool isobarsShown, int pressureUnit) {
  const MeteoEntityRule* rule = meteoEntityRule(meteoEntity);
  if (rule == nullptr) return nullptr;
  auto b = std::move(builder);
  const int e = meteoEntity;
  // No default case: a painter kind without a case of its own ends at the last return and gives
  // null, as None does.
  switch (rule->painter) {
    case EntityPainter::ColourField: return makePainter<SingleColorDataPainter>(b, e, v);
    case EntityPainter::Pressure: return makePainter<PressurePainter>(b, e, v, isobarsShown, pressureUnit);
    case EntityPainter::Wind: return makePainter<WindPainter>(b, e, v);
    // isobarsShown is not passed on: the combination draws its isobars whatever the setting.
    case EntityPainter::Combo: return makePainter<ComboPainter>(b, e, v, pressureUnit);
    case EntityPainter::Waves: return makePainter<WavesPainter>(b, e, v);
    case EntityPainter::WindWaves: return makePainter<WindWavesPainter>(b, e, v);
    case EntityPainter::Currents: return makePainter<CurrentsPainter>(b, e, v);
    case EntityPainter::Tidal: return makePainter<TidalPainter>(b, e, v);
    case EntityPainter::None: break;
  }
  return nullptr;
}

}  // namespace skelvane
