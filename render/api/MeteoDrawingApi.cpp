// Drawing GRIB fields, isolines and time stamps of the C interface.
#include <cinttypes>

#include "common/LogDebugMessage.h"
#include "parse/GribFileHandle.h"
#include "render/api/ApiHandles.h"
#include "render/registry/FactoryRegistry.h"
#include "render/surfaces/GribDrawingChecks.h"
#include "render/interfaces/MeteoId.h"
#include "render/zarvoRender.h"

using namespace zarvo::render;

namespace {

// The compound iterator behind a zarvoParse handle, borrowed for the call.
std::shared_ptr<zarvo::parse::ICompoundIterator> IteratorOf(GribHandle file) {
  if (file == nullptr) {
    return nullptr;
  }
  // The returned shared pointer keeps the iterator alive while the caller draws.
  return static_cast<const zarvo::parse::GribFileHandle*>(file)->iterator;
}

// A null handle and an empty record both count as no style; the default is then chosen by the
// meteo id.
std::shared_ptr<IStyle> StyleOrDefault(StyleHandle style, uint64_t meteoId) {
  auto own = ObjectOf<IStyle>(style);
  return own ? own : FactoryRegistry::Styles()->createDefault(meteoId);
}

// Pairs the kind to compute with its level range. The range serves only to judge the step through
// IsUsableIsolineStep and is not passed on to the compound.
struct IsolineKindSettings {
  int32_t kind;
  float lowestLevel;
  float highestLevel;
};

// The isoline kinds a meteo type selects, with the levels the compound computes.
bool IsolineKindOf(uint64_t meteoId, IsolineKindSettings& settings) {
  switch (MeteoTypeOf(meteoId)) {
    case meteo_type::kTemperature:
      settings = {zarvo::parse::kTemperatureIsolines, 223.15f, 323.15f};
      return true;
    case meteo_type::kMass:
      settings = {zarvo::parse::kPressureIsolines, 90000.0f, 110000.0f};
      return true;
    case meteo_type::kWaves:
      settings = {zarvo::parse::kWaveIsolines, 1.0f, 15.0f};
      return true;
    // Other meteo types have no isolines here; settings stay as they were and zarvoDrawIsolines
    // returns 0.
    default:
      return false;
  }
}

// The step is set before CalcIsolines, which receives only the kind, and the result is then
// fetched from the getter of that same kind. Mixing the kinds would return isolines this call did
// not compute.
std::shared_ptr<zarvo::parse::IIsolinesContainer> ComputeIsolines(zarvo::parse::ICompound& compound, int32_t kind, float step) {
  switch (kind) {
    case zarvo::parse::kTemperatureIsolines:
      compound.SetTemperatureStep(step);
      compound.CalcIsolines(kind);
      return compound.TemperatureIsolines();
    case zarvo::parse::kPressureIsolines:
      compound.SetPressureStep(step);
      compound.CalcIsolines(kind);
      return compound.PressureIsolines();
    // Waves take this branch, as IsolineKindOf yields just three kinds. A new kind needs its own
    // case, or it would be computed as waves.
    default:
      compound.SetWaveStep(step);
      compound.CalcIsolines(kind);
      return compound.WaveIsolines();
  }
}

// Serves both the single and the dual entry point; kNoMeteoId as the second id means a single
// field. The checks go from the handles to the compound, its messages and their grids, and each
// failure logs its own text because the caller sees only 0. The surface is not changed until they
// have all passed.
int DrawDualMeteoData(SurfaceHandle surface, GribHandle file, uint64_t meteoId1, uint64_t meteoId2,
                      StyleHandle style) {
  LogDebugMessage("zarvoDrawDualMeteoData 'meteoId1 = '0x%016" PRIx64 "'", meteoId1);
  LogDebugMessage("zarvoDrawDualMeteoData 'meteoId2 = '0x%016" PRIx64 "'", meteoId2);
  if (file == nullptr) {
    LogDebugMessage("gribFile == nullptr)");
    return 0;
  }
  auto iterator = IteratorOf(file);
  if (!iterator) {
    LogDebugMessage("gribFile->CompoundIterator == nullptr)");
    return 0;
  }
  if (surface == nullptr) {
    LogDebugMessage("surface == nullptr");
    return 0;
  }
  auto target = ObjectOf<ICompoundSurface>(surface);
  if (!target) {
    LogDebugMessage("SurfacePointer == nullptr");
    return 0;
  }
  auto compound = iterator->Current();
  if (!compound) {
    LogDebugMessage("compound == nullptr");
    return 0;
  }
  if (!compound->hasMeteoId(meteoId1)) {
    LogDebugMessage("!compound->hasMeteoId(meteoId1 = '0x%016" PRIx64 "')", meteoId1);
    return 0;
  }
  const bool dual = meteoId2 != kNoMeteoId;
  if (dual && !compound->hasMeteoId(meteoId2)) {
    LogDebugMessage("!compound->hasMeteoId(meteoId2 = '0x%016" PRIx64 "')", meteoId2);
    return 0;
  }
  auto message1 = compound->GetMessage(meteoId1);
  auto message2 = compound->GetMessage(meteoId2);
  if (!message1) {
    LogDebugMessage("gribMessage1 == nullptr");
    return 0;
  }
  // A missing second message is an error only when two fields were asked for; for a single field
  // the null is passed on to the surface.
  if (dual && !message2) {
    LogDebugMessage("gribMessage2 == nullptr");
    return 0;
  }
  // The first grid needs at least 2 x 2 points, positive steps and values. The second must match
  // it in size, steps and region, so the point limit checked on the first holds for both.
  if (!IsDrawableGrid(*message1) || (message2 && !HaveSameGrid(*message1, *message2))) {
    LogDebugMessage("unusable grid: Ni = '%d', Nj = '%d', steps '%d' x '%d'", message1->Ni(), message1->Nj(),
                    message1->LonStep(), message1->LatStep());
    return 0;
  }
  // The default style follows the first id even when two fields are drawn. Assigning it this late
  // means a refused call leaves the surface's style alone.
  target->AssignStyle(StyleOrDefault(style, meteoId1));
  return target->RenderGribMessage(message1, message2) ? 1 : 0;
}

}  // namespace

extern "C" {

ZARVO_RENDER_API int zarvoDrawSingleMeteoData(SurfaceHandle surface, GribHandle file, uint64_t meteoId,
                                              StyleHandle style) {
  // Guarded turns whatever is thrown inside into 0, so the shared function needs no handler of its
  // own.
  return Guarded(0, [&] { return DrawDualMeteoData(surface, file, meteoId, kNoMeteoId, style); });
}

ZARVO_RENDER_API int zarvoDrawDualMeteoData(SurfaceHandle surface, GribHandle file, uint64_t meteoId1,
                                            uint64_t meteoId2, StyleHandle style) {
  return Guarded(0, [&] { return DrawDualMeteoData(surface, file, meteoId1, meteoId2, style); });
}

ZARVO_RENDER_API int zarvoDrawIsolines(SurfaceHandle surface, GribHandle file, uint64_t meteoId, StyleHandle style,
                                       double step) {
  return Guarded(0, [&] {
    auto iterator = IteratorOf(file);
    auto target = ObjectOf<ICompoundSurface>(surface);
    if (!iterator || !target) {
      return 0;
    }
    IsolineKindSettings kind{};
    // The kind must be found first, since the step test reads the levels it fills in. For
    // pressure, a step of 2 gives (110000 - 90000) / 2 = 10000 levels and passes, while a step of
    // 1 gives 20000 and is refused.
    if (!IsolineKindOf(meteoId, kind) || !IsUsableIsolineStep(step, kind.lowestLevel, kind.highestLevel)) {
      return 0;
    }
    auto drawingStyle = StyleOrDefault(style, meteoId);
    auto compound = iterator->Current();
    if (!compound) {
      return 0;
    }
    // The step is narrowed to float just as IsUsableIsolineStep narrowed it, so the value used is
    // the value that was checked.
    auto container = ComputeIsolines(*compound, kind.kind, static_cast<float>(step));
    if (!container) {
      return 0;
    }
    // The style is assigned only once there are isolines to draw, so the earlier failures leave
    // the surface's style in place.
    target->AssignStyle(drawingStyle);
    return target->RenderIsolines(container) ? 1 : 0;
  });
}

ZARVO_RENDER_API int zarvoDrawTimeStamp(SurfaceHandle surface, GribHandle file, uint64_t meteoId) {
  return Guarded(0, [&] {
    auto iterator = IteratorOf(file);
    auto target = ObjectOf<ICompoundSurface>(surface);
    if (!iterator || !target) {
      return 0;
    }
    auto compound = iterator->Current();
    // The stamp is drawn from the message of this id, so the current compound must contain it.
    if (!compound || !compound->hasMeteoId(meteoId)) {
      return 0;
    }
    auto message = compound->GetMessage(meteoId);
    if (!message) {
      return 0;
    }
    // No style is assigned on this path; the surface keeps the one it has.
    return target->DrawTimeStamp(message) ? 1 : 0;
  });
}

}  // extern "C"
