// Styles, colour scales, units and geo converters of the C interface.
#include <cmath>

#include "render/api/ApiHandles.h"
#include "render/registry/FactoryRegistry.h"
#include "render/style/StyleColorLookup.h"
#include "render/zarvoRender.h"

using namespace zarvo::render;

namespace {

// Turns opaque handles into styles, colour scales and geo converters and forwards each C call to
// the object behind the handle. Objects are made by the factories of FactoryRegistry, wrapped by
// NewHandle, found again by ObjectOf with the expected interface and given up through
// DeleteHandle. Style setters run through WithStyle, which answers 1 once the setter has run and 0
// when the handle has no style, so the 1 does not say whether the style accepted the value. Scale
// calls run through WithScale instead, which passes back the action's own number.
template <class Setter>
int WithStyle(StyleHandle handle, Setter&& setter) {
  return Guarded(0, [&] {
    auto style = ObjectOf<IStyle>(handle);
    if (!style) {
      return 0;
    }
    setter(*style);
    return 1;
  });
}

// Returns whatever the action returns, so a reader can answer with a count or refuse a bad index
// with 0. An action that only changes the scale has to return 1 itself.
template <class Action>
int WithScale(ColorScaleHandle handle, Action&& action) {
  return Guarded(0, [&] {
    auto scale = ObjectOf<IColorScale>(handle);
    if (!scale) {
      return 0;
    }
    return action(*scale);
  });
}

}  // namespace

extern "C" {

ZARVO_RENDER_API StyleHandle zarvoCreateStyle(void) {
  return Guarded<void*>(nullptr, [] { return NewHandle(FactoryRegistry::Styles()->create()); });
}

ZARVO_RENDER_API int zarvoDeleteStyle(StyleHandle style) {
  return Guarded(0, [&] { return DeleteHandle<IStyle>(style, false); });
}

ZARVO_RENDER_API int zarvoAssignColorScale(StyleHandle style, ColorScaleHandle scale) {
  return Guarded(0, [&] {
    auto target = ObjectOf<IStyle>(style);
    auto colors = ObjectOf<IColorScale>(scale);
    // Both handles are resolved before anything changes, so a bad scale handle leaves the style
    // with the scale it had.
    if (!target || !colors) {
      return 0;
    }
    // The style receives the object behind the handle, not the handle. The frame benchmark deletes
    // its scale handle right after this call and goes on drawing with the style.
    target->setColorScale(colors);
    return 1;
  });
}

ZARVO_RENDER_API int zarvoSetViewStyle(StyleHandle style, int viewStyle) {
  return WithStyle(style, [&](IStyle& s) { s.setViewStyle(viewStyle); });
}

ZARVO_RENDER_API int zarvoSetSymbolColor(StyleHandle style, int color) {
  // The colour travels as four bytes in one int. The frame benchmark packs them in memory order
  // red, green, blue, alpha, so opaque black is 0xFF000000 on a little-endian machine, a negative
  // int.
  return WithStyle(style, [&](IStyle& s) { s.setSymbolColor(ColorFromInt(color)); });
}

ZARVO_RENDER_API int zarvoSetIsolineColor(StyleHandle style, int color) {
  return WithStyle(style, [&](IStyle& s) { s.setIsolineColor(ColorFromInt(color)); });
}

ZARVO_RENDER_API int zarvoSetIsolineLabelBackgroundColor(StyleHandle style, int color) {
  return WithStyle(style, [&](IStyle& s) { s.setIsolineLabelBackgroundColor(ColorFromInt(color)); });
}

ZARVO_RENDER_API int zarvoSetIsolineLabelFrameColor(StyleHandle style, int color) {
  return WithStyle(style, [&](IStyle& s) { s.setIsolineLabelFrameColor(ColorFromInt(color)); });
}

ZARVO_RENDER_API int zarvoSetIsolineLabelTextColor(StyleHandle style, int color) {
  return WithStyle(style, [&](IStyle& s) { s.setIsolineLabelTextColor(ColorFromInt(color)); });
}

ZARVO_RENDER_API int zarvoSetIsolineLabelVisibility(StyleHandle style, int visible) {
  return WithStyle(style, [&](IStyle& s) { s.setIsolineLabelVisibility(visible); });
}

ZARVO_RENDER_API int zarvoSetMeteoUnit(StyleHandle style, unsigned unit) {
  // The unit is cast to int32_t here and back to unsigned in zarvoGetMeteoUnit, so the bits
  // survive the round trip: 4294967295 goes in as -1.
  return WithStyle(style, [&](IStyle& s) { s.setMeteoUnit(static_cast<int32_t>(unit)); });
}

ZARVO_RENDER_API unsigned zarvoGetMeteoUnit(StyleHandle style) {
  return Guarded(0u, [&] {
    auto s = ObjectOf<IStyle>(style);
    // A handle without a style also gives 0, so the caller cannot tell it from a style whose unit
    // is 0.
    return s ? static_cast<unsigned>(s->meteoUnit()) : 0u;
  });
}

ZARVO_RENDER_API int zarvoSetValueBounds(StyleHandle style, double lowest, double highest) {
  // NaN needs its own test because every comparison with it is false, so lowest > highest alone
  // would let it through. Equal bounds pass: (5, 5) is accepted, (6, 5) returns 0 and leaves the
  // style as it was.
  if (std::isnan(lowest) || std::isnan(highest) || lowest > highest) return 0;
  return WithStyle(style, [&](IStyle& s) { s.setValueBounds(lowest, highest); });
}

ZARVO_RENDER_API int zarvoSetBaseMeteoUnit(StyleHandle style, unsigned unit) {
  return WithStyle(style, [&](IStyle& s) { s.setBaseMeteoUnit(static_cast<int32_t>(unit)); });
}

ZARVO_RENDER_API int zarvoGetValueColor(StyleHandle style, double value) {
  return Guarded(0, [&] {
    auto s = ObjectOf<IStyle>(style);
    if (!s) {
      // Four zero colour bytes also pack to 0, so this result alone does not prove that the style
      // was missing.
      return 0;
    }
    return StyleValueColor(*s, *FactoryRegistry::MeasureEntries(), value);
  });
}

ZARVO_RENDER_API ColorScaleHandle zarvoCreateColorScale(void) {
  return Guarded<void*>(nullptr, [] { return NewHandle(FactoryRegistry::ColorScales()->create()); });
}

ZARVO_RENDER_API ColorScaleHandle zarvoCreateDefaultColorScale(uint64_t meteoId) {
  return Guarded<void*>(nullptr, [&] { return NewHandle(FactoryRegistry::ColorScales()->createDefault(meteoId)); });
}

ZARVO_RENDER_API int zarvoDeleteColorScale(ColorScaleHandle scale) {
  return Guarded(0, [&] { return DeleteHandle<IColorScale>(scale, false); });
}

ZARVO_RENDER_API int zarvoAddScaleEntry(ColorScaleHandle scale, double value, uint8_t red, uint8_t green,
                                        uint8_t blue, uint8_t alpha) {
  return WithScale(scale, [&](IColorScale& s) {
    // The value is narrowed to float, so zarvoGetScaleEntry may return a slightly different
    // double: 0.1 comes back as about 0.1000000015.
    s.addEntry(ColorScaleEntry{static_cast<float>(value), red, green, blue, alpha});
    return 1;
  });
}

ZARVO_RENDER_API int zarvoClearColorScale(ColorScaleHandle scale) {
  return WithScale(scale, [](IColorScale& s) {
    s.clear();
    return 1;
  });
}

ZARVO_RENDER_API int zarvoGetScaleEntriesCount(ColorScaleHandle scale) {
  // An empty scale and a handle without a scale both give 0.
  return WithScale(scale, [](IColorScale& s) { return static_cast<int>(s.count()); });
}

ZARVO_RENDER_API int zarvoGetScaleEntry(ColorScaleHandle scale, int index, double* value, uint8_t rgba[4]) {
  return WithScale(scale, [&](IColorScale& s) {
    // Valid indices run from 0 to count - 1. With three entries, index 3 returns 0 before either
    // output is touched.
    if (index < 0 || index >= s.count()) {
      return 0;
    }
    const ColorScaleEntry& stop = s.entry(index);
    // Each output is optional, so a caller can ask for the colour or the value alone.
    if (rgba != nullptr) {
      rgba[0] = stop.red;
      rgba[1] = stop.green;
      rgba[2] = stop.blue;
      rgba[3] = stop.alpha;
    }
    if (value != nullptr) {
      *value = static_cast<double>(stop.value);
    }
    return 1;
  });
}

ZARVO_RENDER_API unsigned zarvoGetDefaultMeteoUnit(uint64_t meteoId) {
  return Guarded(0u, [&] { return static_cast<unsigned>(FactoryRegistry::Styles()->defaultMeteoUnit(meteoId)); });
}

ZARVO_RENDER_API double zarvoConvertValueToTargetMeteoUnit(double value, unsigned baseUnit, unsigned targetUnit) {
  return Guarded(0.0, [&] {
    // The target unit goes first here, the reverse of the C parameters; swapping them would ask
    // for the opposite conversion.
    auto entry = FactoryRegistry::MeasureEntries()->create(targetUnit, static_cast<int32_t>(baseUnit));
    // A pair of units without an entry gives 0.0, which is also a possible converted value.
    return entry ? entry->fromBase(value) : 0.0;
  });
}

// The centre is given latitude first, while zarvoSetSurfaceCenterPoint takes longitude first.
ZARVO_RENDER_API GeoConverterHandle zarvoCreateGeoConverter(unsigned width, unsigned height, int radius,
                                                            double centerLatitude, double centerLongitude) {
  return Guarded<void*>(nullptr, [&] {
    return NewHandle(FactoryRegistry::ConvertCoordinates()->create(
        static_cast<int32_t>(width), static_cast<int32_t>(height), radius, centerLatitude, centerLongitude));
  });
}

ZARVO_RENDER_API int zarvoDeleteGeoConverter(GeoConverterHandle converter) {
  return Guarded(0, [&] { return DeleteHandle<IConvertCoordinate>(converter, false); });
}

ZARVO_RENDER_API int zarvoGeo2Screen(GeoConverterHandle converter, double latitude, double longitude, int* x,
                                     int* y) {
  return Guarded(0, [&] {
    auto c = ObjectOf<IConvertCoordinate>(converter);
    if (!c) {
      return 0;
    }
    // Locals take the result so that either output pointer may be null. They start at zero, so the
    // caller never receives an uninitialised number.
    int32_t column = 0;
    int32_t row = 0;
    const bool inView = c->Geo2Screen(latitude, longitude, column, row);
    // The outputs are written even when the point is outside the view and the function returns 0.
    // Only a handle without a converter leaves them untouched on the way out above.
    if (x != nullptr) {
      *x = column;
    }
    if (y != nullptr) {
      *y = row;
    }
    return inView ? 1 : 0;
  });
}

ZARVO_RENDER_API int zarvoScreen2Geo(GeoConverterHandle converter, int x, int y, double* latitude,
                                     double* longitude) {
  return Guarded(0, [&] {
    auto c = ObjectOf<IConvertCoordinate>(converter);
    if (!c) {
      return 0;
    }
    double lat = 0.0;
    double lon = 0.0;
    // As in zarvoGeo2Screen, the answer is only the in-view flag: the position is still copied out
    // when it is false, so a caller has to check the result before relying on it.
    const bool inView = c->Screen2Geo(x, y, lat, lon);
    if (latitude != nullptr) {
      *latitude = lat;
    }
    if (longitude != nullptr) {
      *longitude = lon;
    }
    return inView ? 1 : 0;
  });
}

}  // extern "C"
