// Surfaces of the C interface: creation, view settings, drawing and read-out.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "common/LogDebugMessage.h"
#include "core/IBinaryResource.h"
#include "core/IRoute.h"
#include "core/IRouteCollection.h"
#include "render/api/ApiHandles.h"
#include "render/registry/FactoryRegistry.h"
#include "render/registry/ModuleSettings.h"
#include "render/zarvoRender.h"

using namespace zarvo::render;
using zarvo::core::IBinaryResource;
using zarvo::core::IRoute;
using zarvo::core::IRouteCollection;

namespace {

// A new surface takes the font path and, when a tile store is set, a
// provider of its chart tiles, so that zarvoDrawMap and zarvoDrawObjects draw.
void* NewSurfaceHandle(std::shared_ptr<ICompoundSurface> surface) {
  // A factory that made no surface skips the setup, and the empty pointer goes straight to
  // NewHandle.
  if (surface) {
    // The settings are read at creation, so zarvoSetFontPath and zarvoSetTilePath have to be
    // called before the surface is made to count for it.
    surface->SetFontPath(ModuleSettings::FontPath());
    // An empty tile path means that no provider is attached. The first character is read without a
    // null test, so TilePath() has to return a real string even when nothing is set.
    if (ModuleSettings::TilePath()[0] != '\0') {
      surface->AttachTileProvider(FactoryRegistry::TileProviders()->create(ModuleSettings::TilePath()));
    }
  }
  return NewHandle(std::move(surface));
}

// 0 for a handle without a surface; otherwise 1, or the action's own answer
// when it tells whether it drew.
template <class Action>
int WithSurface(SurfaceHandle handle, Action&& action) {
  return Guarded(0, [&] {
    auto surface = ObjectOf<ICompoundSurface>(handle);
    if (!surface) {
      return 0;
    }
    // The choice is made at compile time from the exact result type of the action. Only bool is
    // reported to the caller; an action returning int would land in the other branch, where its
    // result is dropped and the answer is 1.
    if constexpr (std::is_same_v<decltype(action(*surface)), bool>) {
      return action(*surface) ? 1 : 0;
    } else {
      // Setters with no result end here, so their 1 means that the surface existed and the call
      // was made.
      action(*surface);
      return 1;
    }
  });
}

// 0 for a handle without a surface or without an Object; otherwise whether
// the action drew.
template <class Object, class Action>
int WithSurfaceAnd(SurfaceHandle handle, void* objectHandle, Action&& action) {
  return Guarded(0, [&] {
    auto surface = ObjectOf<ICompoundSurface>(handle);
    auto object = ObjectOf<Object>(objectHandle);
    // Both handles are resolved before the action runs. It gets the surface by reference but the
    // object as the pointer from ObjectOf, since the draw calls take the pointer.
    if (!surface || !object) {
      return 0;
    }
    return action(*surface, object) ? 1 : 0;
  });
}

// Sizes beyond the engine's signed 32-bit pixel counts make no surface.
bool FitsPixels(unsigned width, unsigned height) { return width <= INT32_MAX && height <= INT32_MAX; }

// A centre is a finite position on the globe; the poles themselves are
// positions too, though no Mercator view can centre on them (drawing then fails).
bool IsGeographicCenter(double longitude, double latitude) {
  // The longitude has no range limit, so 190 passes. A latitude of 90 passes and 90.001 does not;
  // infinities and NaN fail in either argument.
  return std::isfinite(longitude) && std::isfinite(latitude) && latitude >= -90.0 && latitude <= 90.0;
}

// Only the low byte of the route flags is meaningful.
uint8_t RouteFlags(int flags) { return static_cast<uint8_t>(flags & 0xFF); }

}  // namespace

extern "C" {

ZARVO_RENDER_API SurfaceHandle zarvoCreateSurface(unsigned width, unsigned height) {
  return Guarded<void*>(nullptr, [&] {
    // Logged before the size check, so refused sizes show up too. The casts match %d, which makes
    // a width of 4294967295 appear as -1.
    LogDebugMessage("zarvoCreateSurface width = '%d' & height = '%d'", static_cast<int>(width),
                    static_cast<int>(height));
    if (!FitsPixels(width, height)) {
      // The cast keeps the lambda's return type at void*. A bare nullptr would deduce a different
      // type from the return below, and the lambda would not compile.
      return static_cast<void*>(nullptr);
    }
    return NewSurfaceHandle(
        FactoryRegistry::CompoundSurfaces()->create(static_cast<int32_t>(width), static_cast<int32_t>(height)));
  });
}

ZARVO_RENDER_API SurfaceHandle zarvoCreateProxySurface(unsigned fbo, unsigned texture, unsigned width,
                                                       unsigned height) {
  return Guarded<void*>(nullptr, [&] {
    LogDebugMessage("zarvoCreateProxySurface width = '%d' & height = '%d'", static_cast<int>(width),
                    static_cast<int>(height));
    // The limit applies to a proxy as well, because its size goes through the same int32_t casts:
    // 2147483648 would turn negative.
    if (!FitsPixels(width, height)) {
      return static_cast<void*>(nullptr);
    }
    return NewSurfaceHandle(FactoryRegistry::CompoundSurfaces()->createProxy(
        fbo, texture, static_cast<int32_t>(width), static_cast<int32_t>(height)));
  });
}

ZARVO_RENDER_API int zarvoDeleteSurface(SurfaceHandle surface) {
  return Guarded(0, [&] { return DeleteHandle<ICompoundSurface>(surface, false); });
}

ZARVO_RENDER_API int zarvoAttachOpenglObjects(SurfaceHandle surface, unsigned fbo, unsigned texture) {
  return WithSurface(surface, [&](ICompoundSurface& s) { s.AttachOpenglObjects(fbo, texture); });
}

ZARVO_RENDER_API int zarvoSetSurfaceCenterPoint(SurfaceHandle surface, double longitude, double latitude) {
  return WithSurface(surface, [&](ICompoundSurface& s) {
    LogDebugMessage("zarvoSetSurfaceCenterPoint: x = '%f', y = '%f'", longitude, latitude);
    // Returning false makes WithSurface answer 0, and the surface keeps its former centre.
    if (!IsGeographicCenter(longitude, latitude)) {
      return false;
    }
    // The order flips here: the C function takes longitude then latitude, the surface takes
    // latitude then longitude. Both are doubles, so the compiler would not notice a mix-up.
    s.SetSurfaceCenterPoint(latitude, longitude);
    return true;
  });
}

ZARVO_RENDER_API int zarvoSetSurfaceRadius(SurfaceHandle surface, unsigned radius) {
  return WithSurface(surface, [&](ICompoundSurface& s) {
    // The engine counts pixels in signed 32 bits.
    if (radius > static_cast<unsigned>(INT32_MAX)) {
      return false;
    }
    // A double holds every 32-bit integer exactly, so the conversion loses nothing.
    s.SetSurfaceRadius(static_cast<double>(radius));
    return true;
  });
}

ZARVO_RENDER_API int zarvActivateSlideShowMode(SurfaceHandle surface, int flag) {
  return WithSurface(surface, [&](ICompoundSurface& s) { s.ActivateSlideShowMode(flag); });
}

ZARVO_RENDER_API int zarvoAssignDataMask(SurfaceHandle surface, BinaryResourceHandle mask) {
  // The mask handle is not a condition for success, unlike the object handles of the draw calls.
  // When it has no resource, the empty result of ObjectOf is passed on and the answer is still 1.
  return WithSurface(surface, [&](ICompoundSurface& s) { s.AssignDataMask(ObjectOf<IBinaryResource>(mask)); });
}

ZARVO_RENDER_API int zarvoSetFilter(SurfaceHandle surface, int filter) {
  return WithSurface(surface, [&](ICompoundSurface& s) { s.SetFilter(filter); });
}

ZARVO_RENDER_API int zarvoClearSurface(SurfaceHandle surface, int color) {
  return WithSurface(surface, [&](ICompoundSurface& s) { s.ClearSurface(ColorFromInt(color)); });
}

ZARVO_RENDER_API int zarvoFillSurface(SurfaceHandle surface, int color) {
  return WithSurface(surface, [&](ICompoundSurface& s) { s.FillSurface(ColorFromInt(color)); });
}

ZARVO_RENDER_API int zarvoDrawDepthData(SurfaceHandle surface, BinaryResourceHandle depth, StyleHandle style) {
  return Guarded(0, [&] {
    auto target = ObjectOf<ICompoundSurface>(surface);
    auto resource = ObjectOf<IBinaryResource>(depth);
    auto drawingStyle = ObjectOf<IStyle>(style);
    // Three handles are involved, more than WithSurfaceAnd resolves, so the checks are written
    // out. A single missing object returns 0 before any drawing starts.
    if (!target || !resource || !drawingStyle) {
      return 0;
    }
    return target->renderBinaryData(resource, drawingStyle) ? 1 : 0;
  });
}

ZARVO_RENDER_API int zarvoDrawMap(SurfaceHandle surface) {
  return WithSurface(surface, [](ICompoundSurface& s) { return s.RenderMap(); });
}

ZARVO_RENDER_API int zarvoDrawObjects(SurfaceHandle surface) {
  return WithSurface(surface, [](ICompoundSurface& s) { return s.RenderObjects(); });
}

ZARVO_RENDER_API int zarvoDrawRoutesCollection(SurfaceHandle surface, RouteCollectionHandle collection, int color,
                                               int flags) {
  // The interface is named explicitly because it cannot be deduced from an untyped handle; it
  // decides what ObjectOf looks for behind the second one.
  return WithSurfaceAnd<IRouteCollection>(surface, collection, [&](ICompoundSurface& s, const auto& routes) {
    // RouteFlags drops everything above the low byte, so flags of 0x102 reach the surface as 2.
    return s.DrawRoutesCollection(routes, ColorFromInt(color), RouteFlags(flags));
  });
}

ZARVO_RENDER_API int zarvoDrawSailRoute(SurfaceHandle surface, RouteHandle route, int color, int flags) {
  return WithSurfaceAnd<IRoute>(surface, route, [&](ICompoundSurface& s, const auto& sailRoute) {
    return s.DrawSailRoute(sailRoute, ColorFromInt(color), RouteFlags(flags));
  });
}

ZARVO_RENDER_API int zarvoDrawGeoCircle(SurfaceHandle surface, double latitude, double longitude, int radius,
                                        int color) {
  return WithSurface(surface, [&](ICompoundSurface& s) {
    return s.DrawGeoCircle(latitude, longitude, radius, ColorFromInt(color));
  });
}

// A ship is a geo circle with a fixed radius of 5 and a colour int of 0, so the result means the
// same as that of zarvoDrawGeoCircle.
ZARVO_RENDER_API int zarvoDrawShip(SurfaceHandle surface, double latitude, double longitude) {
  return WithSurface(surface,
                     [&](ICompoundSurface& s) { return s.DrawGeoCircle(latitude, longitude, 5, ColorFromInt(0)); });
}

// The [4] in the signature is not enforced, since an array parameter is a plain pointer. The
// caller has to supply four readable values; only a null pointer is caught.
ZARVO_RENDER_API int zarvoDrawGeoFrame(SurfaceHandle surface, const int32_t region[4], int color) {
  return Guarded(0, [&] {
    auto target = ObjectOf<ICompoundSurface>(surface);
    if (!target || region == nullptr) {
      return 0;
    }
    return target->DrawGeoFrame(region, ColorFromInt(color)) ? 1 : 0;
  });
}

ZARVO_RENDER_API int zarvoDrawFrame(SurfaceHandle surface, int x, int y, int width, int height, int color) {
  return WithSurface(surface,
                     [&](ICompoundSurface& s) { return s.DrawFrame(x, y, width, height, ColorFromInt(color)); });
}

ZARVO_RENDER_API int zarvoDrawText(SurfaceHandle surface, const char* text, int x, int y) {
  return WithSurface(surface, [&](ICompoundSurface& s) { return s.DrawText(text, x, y); });
}

ZARVO_RENDER_API int zarvoDrawLegend(SurfaceHandle surface, unsigned x, unsigned y) {
  return WithSurface(surface, [&](ICompoundSurface& s) { return s.DrawLegend(x, y); });
}

ZARVO_RENDER_API int zarvoDropImageOnSurface(SurfaceHandle surface, ImageHandle image, double latitude,
                                             double longitude) {
  // The image is looked up as an ISurface, while the target has to be an ICompoundSurface. The two
  // handles are therefore not interchangeable.
  return WithSurfaceAnd<ISurface>(surface, image, [&](ICompoundSurface& s, const auto& picture) {
    return s.DropImage(picture, latitude, longitude);
  });
}

// The legend handle comes first here, whereas zarvoDropImageOnSurface takes the target first.
ZARVO_RENDER_API int zarvoDropLegendOnSurface(LegendHandle legend, SurfaceHandle surface, unsigned x, unsigned y) {
  return Guarded(0, [&] {
    auto target = ObjectOf<ICompoundSurface>(surface);
    auto picture = ObjectOf<ISurface>(legend);
    if (!target || !picture) {
      return 0;
    }
    // The width and height come from the legend picture itself, so the caller chooses only the
    // position.
    return target->DropLegend(picture, x, y, picture->GetWidth(), picture->GetHeight()) ? 1 : 0;
  });
}

ZARVO_RENDER_API int zarvoExportSurfaceToFile(SurfaceHandle surface, const char* path, int flip) {
  return Guarded(0, [&] {
    // The numbered messages show how far an export got: 1 alone means a null handle, 1 and 2 a
    // handle without a surface, and all three that ExportToFile was reached.
    LogDebugMessage("zarvoExportSurfaceToFile 1");
    if (surface == nullptr) {
      return 0;
    }
    LogDebugMessage("zarvoExportSurfaceToFile 2");
    auto target = ObjectOf<ICompoundSurface>(surface);
    if (!target) {
      return 0;
    }
    LogDebugMessage("zarvoExportSurfaceToFile 3");
    // Any non-zero flip counts as true, so 2 and -1 act like 1.
    return target->ExportToFile(path, flip != 0) ? 1 : 0;
  });
}

ZARVO_RENDER_API int zarvoExportSurfaceToOpenGL(SurfaceHandle surface, int* fbo) {
  // The lambda returns nothing, so the answer is 1 even when fbo is null and no number was
  // written. A result of 0 leaves the output untouched.
  return WithSurface(surface, [&](ICompoundSurface& s) {
    if (fbo != nullptr) {
      *fbo = static_cast<int>(s.FrameBuffer());
    }
  });
}

ZARVO_RENDER_API int zarvoExportSurfaceToOpenGLTexture(SurfaceHandle surface, int* texture) {
  return WithSurface(surface, [&](ICompoundSurface& s) {
    // As with the frame buffer, a null pointer skips the write but not the success answer.
    if (texture != nullptr) {
      *texture = static_cast<int>(s.Texture());
    }
  });
}

ZARVO_RENDER_API int zarvoBlitSurface(SurfaceHandle surface, int unused, int x, int y, int width, int height) {
  // The parameter named unused is still handed to BlitSurface as its first argument, so its value
  // is not dropped here.
  return WithSurface(surface, [&](ICompoundSurface& s) { return s.BlitSurface(unused, x, y, width, height); });
}

ZARVO_RENDER_API int zarvoCropSurface(SurfaceHandle surface, unsigned fbo, unsigned texture, int x, int y, int width,
                                      int height, double scale) {
  // The frame buffer and texture are named by the caller, and the surface's own answer says
  // whether the crop was made. Only this crop takes a scale; zarvoCropMapObjectsSurface has none.
  return WithSurface(surface, [&](ICompoundSurface& s) { return s.Crop(fbo, texture, x, y, width, height, scale); });
}

ZARVO_RENDER_API int zarvoCropMapObjectsSurface(SurfaceHandle surface, unsigned fbo, unsigned texture, int x, int y,
                                                int width, int height) {
  return WithSurface(surface, [&](ICompoundSurface& s) { return s.CropMapObjects(fbo, texture, x, y, width, height); });
}

}  // extern "C"
