// Images and legends of the C interface.
#include <algorithm>
#include <cstdint>

#include "render/api/ApiHandles.h"
#include "render/registry/FactoryRegistry.h"
#include "render/registry/ModuleSettings.h"
#include "render/zarvoRender.h"

using namespace zarvo::render;

extern "C" {

ZARVO_RENDER_API ImageHandle zarvoCreateImage(unsigned width, unsigned height, const uint8_t* rgba, unsigned length) {
  return Guarded<void*>(nullptr, [&]() -> void* {
    // Four bytes per pixel, counted in 64 bits: 65536 x 65536 needs 17179869184 bytes, which would
    // wrap to 0 in 32 bits. With both sides at most INT32_MAX, as the next test demands, the
    // product stays below 2^64.
    const uint64_t needed = uint64_t{width} * uint64_t{height} * 4;
    // The sides must fit int32_t because createImage takes them signed. A buffer longer than
    // needed is accepted.
    if (rgba == nullptr || width > INT32_MAX || height > INT32_MAX || uint64_t{length} < needed) {
      return nullptr;
    }
    return NewHandle(FactoryRegistry::Surfaces()->createImage(static_cast<int32_t>(width),
                                                              static_cast<int32_t>(height), rgba));
  });
}

ZARVO_RENDER_API ImageHandle zarvoCreateRotatedImage(ImageHandle image, double angle) {
  return Guarded<void*>(nullptr, [&]() -> void* {
    // ObjectOf casts without a check, so the handle must be one that holds an ISurface record.
    auto source = ObjectOf<ISurface>(image);
    if (!source) {
      return nullptr;
    }
    // The target is a square on the longer side, so a 300 x 200 image gets 300 x 300 and the
    // longer side fits both across and down.
    const int32_t side = std::max(source->GetWidth(), source->GetHeight());
    // No source pixels are passed; the content comes from DrawTransformed.
    auto rotated = FactoryRegistry::Surfaces()->createImage(side, side, nullptr);
    if (rotated) {
      rotated->DrawTransformed(source, angle);
    }
    // When no image could be made, the caller still gets a non-null handle around an empty record.
    // It has to be deleted like any other, and that deletion returns 0.
    return NewHandle(std::move(rotated));
  });
}

ZARVO_RENDER_API int zarvoDeleteImage(ImageHandle image) {
  return Guarded(0, [&] { return DeleteHandle<ISurface>(image, true); });
}

ZARVO_RENDER_API LegendHandle zarvoCreateLegendObject(StyleHandle style, unsigned boxWidth, int rowHeight) {
  return Guarded<void*>(nullptr, [&]() -> void* {
    auto legendStyle = ObjectOf<IStyle>(style);
    // A legend needs a style of its own; no default is substituted here, unlike in the meteo
    // drawing calls.
    if (!legendStyle) {
      return nullptr;
    }
    auto legend = FactoryRegistry::Surfaces()->createLegend(legendStyle, boxWidth, rowHeight,
                                                            ModuleSettings::FontPath());
    if (legend) {
      // Rendering happens once, at creation; the functions below only measure or copy the result.
      legend->render();
    }
    return NewHandle(std::move(legend));
  });
}

ZARVO_RENDER_API int zarvoDeleteLegendObject(LegendHandle legend) {
  return Guarded(0, [&] { return DeleteHandle<ISurface>(legend, true); });
}

ZARVO_RENDER_API int zarvoGetLegendWidth(LegendHandle legend) {
  return Guarded(0, [&] {
    auto surface = ObjectOf<ISurface>(legend);
    // A width of 0 also stands for a null handle, an empty record or a caught exception.
    return surface ? surface->GetWidth() : 0;
  });
}

ZARVO_RENDER_API int zarvoGetLegendHeight(LegendHandle legend) {
  return Guarded(0, [&] {
    auto surface = ObjectOf<ISurface>(legend);
    return surface ? surface->GetHeight() : 0;
  });
}

ZARVO_RENDER_API int zarvoDropLegendOnOpenGL(LegendHandle legend, unsigned fbo, unsigned texture, int width,
                                             int height, unsigned x, unsigned y) {
  return Guarded(0, [&] {
    auto picture = ObjectOf<ISurface>(legend);
    // Width and height describe the caller's target, not the legend, and must be positive before a
    // proxy is made for it.
    if (!picture || width <= 0 || height <= 0) {
      return 0;
    }
    auto proxy = FactoryRegistry::Surfaces()->createProxy(fbo, texture, width, height);
    // The size passed is the legend's own, so the target's width and height do not stretch it.
    proxy->CopyFrom(picture, static_cast<int32_t>(x), static_cast<int32_t>(y), picture->GetWidth(),
                    picture->GetHeight(), false, false);
    return 1;
  });
}

}  // extern "C"
