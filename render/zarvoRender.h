#ifndef ZARVO_RENDER_H
#define ZARVO_RENDER_H

/* C interface of the rendering engine: draws GRIB fields, isolines, legends,
 * routes, frames and texts into OpenGL framebuffers.
 *
 * Every engine object crosses this interface as an opaque handle that the
 * caller owns from the create call until the matching delete call. A null
 * handle, and a handle that holds no object, is accepted everywhere; every
 * function but the delete functions then returns its failure value (0 or a
 * null handle). No exception leaves the library.
 *
 * Colours are 32-bit integers whose bytes in memory are red, green, blue,
 * alpha. Positions are latitude and longitude in decimal degrees; regions are
 * four int32 values in thousandths of a degree: north, east, south, west.
 * Pixel positions count from the top-left corner of the view, y downwards.
 * Drawing calls run on the thread whose OpenGL context is current and return
 * once the graphics processor has finished. */

#include <stdbool.h>
#include <stdint.h>

#if defined(__GNUC__)
#define ZARVO_RENDER_API __attribute__((visibility("default")))
#else
#define ZARVO_RENDER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* SurfaceHandle;
typedef void* StyleHandle;
typedef void* ColorScaleHandle;
typedef void* GeoConverterHandle;
typedef void* ImageHandle;
typedef void* LegendHandle;
/* Borrowed from other libraries for the duration of a call. */
typedef void* GribHandle;            /* the handle zarvoOpenGribFile returned */
typedef void* BinaryResourceHandle;  /* a depth or altimetry raster of zarvoCore */
typedef void* RouteHandle;
typedef void* RouteCollectionHandle;

/* Environment and module settings. */

/* Prepares OpenGL on the calling thread: loads the entry points in the
 * current context. When that fails and the caller does not own its context
 * (externalContext false), a hidden 1 x 1 window of the engine's own is made
 * current instead. Returns 1 when OpenGL is ready, else 0. */
ZARVO_RENDER_API int zarvoInitDisplayMode(bool externalContext);
/* Releases the engine's hidden window, if any. Returns 1 (0 on a failed lock). */
ZARVO_RENDER_API int zarvoDeinitDisplayMode(void);
/* The font file of the surfaces and legends made afterwards, and the folder of
 * the tile store (a prefix ending with a separator). A path of 1024 bytes or
 * more is refused and the setting kept. Both return 0. */
ZARVO_RENDER_API int zarvoSetFontPath(const char* path);
ZARVO_RENDER_API int zarvoSetTilePath(const char* folder);

/* Surfaces. */

/* A surface with its own framebuffer (framebuffer 0 of the current context
 * after zarvoInitDisplayMode(true)), or a proxy over the caller's framebuffer
 * object and colour texture. Radius 512 pixels and centre (0, 0) at first. */
ZARVO_RENDER_API SurfaceHandle zarvoCreateSurface(unsigned width, unsigned height);
ZARVO_RENDER_API SurfaceHandle zarvoCreateProxySurface(unsigned fbo, unsigned texture, unsigned width,
                                                       unsigned height);
ZARVO_RENDER_API int zarvoDeleteSurface(SurfaceHandle surface);
ZARVO_RENDER_API int zarvoAttachOpenglObjects(SurfaceHandle surface, unsigned fbo, unsigned texture);
/* Longitude first. A centre that is not a finite position with a latitude in
 * -90..90 is refused (0) and the view kept. */
ZARVO_RENDER_API int zarvoSetSurfaceCenterPoint(SurfaceHandle surface, double longitude, double latitude);
/* The world is four radii wide; chart zoom z is radius 2^(z + 6). A radius
 * above INT32_MAX is refused (0) and the view kept. */
ZARVO_RENDER_API int zarvoSetSurfaceRadius(SurfaceHandle surface, unsigned radius);
ZARVO_RENDER_API int zarvActivateSlideShowMode(SurfaceHandle surface, int flag);
/* Colour fields drawn afterwards are masked by the raster; null removes the mask. */
ZARVO_RENDER_API int zarvoAssignDataMask(SurfaceHandle surface, BinaryResourceHandle mask);
ZARVO_RENDER_API int zarvoSetFilter(SurfaceHandle surface, int filter);
ZARVO_RENDER_API int zarvoClearSurface(SurfaceHandle surface, int color);
ZARVO_RENDER_API int zarvoFillSurface(SurfaceHandle surface, int color);

/* Drawing onto a surface. The style may be null: the field's default style
 * is used then. A meteo id of all ones ((uint64_t)-1) means none. Every
 * drawing function returns 1 when it drew and 0 when nothing was drawn: a
 * missing handle, a view the projection cannot show (a centre at a pole, a
 * radius of 0 or above 2^28), nothing to draw with (no style, font or tile
 * store) or nothing to draw (no isoline or route point, an empty text). */

ZARVO_RENDER_API int zarvoDrawSingleMeteoData(SurfaceHandle surface, GribHandle file, uint64_t meteoId,
                                              StyleHandle style);
/* Draws the current time step's field (two ids: the u and v components of a
 * vector field) as a colour field, wind barbs or arrows by the style's view
 * style. 1 when drawn, 0 when a handle or a field is missing or the grid is
 * unusable. */
ZARVO_RENDER_API int zarvoDrawDualMeteoData(SurfaceHandle surface, GribHandle file, uint64_t meteoId1,
                                            uint64_t meteoId2, StyleHandle style);
/* Isobars (meteo type 3), isotherms (0) or wave-height lines (2560) of the
 * current time step, one every `step` (Pa, K or m), labelled in the style's
 * unit. 0 for another type, a step that is not finite and positive or too
 * small to reach the next level, or nothing to draw. */
ZARVO_RENDER_API int zarvoDrawIsolines(SurfaceHandle surface, GribHandle file, uint64_t meteoId,
                                       StyleHandle style, double step);
ZARVO_RENDER_API int zarvoDrawTimeStamp(SurfaceHandle surface, GribHandle file, uint64_t meteoId);
ZARVO_RENDER_API int zarvoDrawDepthData(SurfaceHandle surface, BinaryResourceHandle depth, StyleHandle style);
/* Chart tiles under and objects over the weather, from the tile store that
 * zarvoSetTilePath named before the surface was made. */
ZARVO_RENDER_API int zarvoDrawMap(SurfaceHandle surface);
ZARVO_RENDER_API int zarvoDrawObjects(SurfaceHandle surface);
/* flags: bit 0 marks the points, bit 1 draws the lines. */
ZARVO_RENDER_API int zarvoDrawRoutesCollection(SurfaceHandle surface, RouteCollectionHandle collection, int color,
                                               int flags);
ZARVO_RENDER_API int zarvoDrawSailRoute(SurfaceHandle surface, RouteHandle route, int color, int flags);
ZARVO_RENDER_API int zarvoDrawGeoCircle(SurfaceHandle surface, double latitude, double longitude, int radius,
                                        int color);
/* A black circle of radius 5 pixels. */
ZARVO_RENDER_API int zarvoDrawShip(SurfaceHandle surface, double latitude, double longitude);
ZARVO_RENDER_API int zarvoDrawGeoFrame(SurfaceHandle surface, const int32_t region[4], int color);
ZARVO_RENDER_API int zarvoDrawFrame(SurfaceHandle surface, int x, int y, int width, int height, int color);
ZARVO_RENDER_API int zarvoDrawText(SurfaceHandle surface, const char* text, int x, int y);
/* The legend of the style last drawn with, boxes only. */
ZARVO_RENDER_API int zarvoDrawLegend(SurfaceHandle surface, unsigned x, unsigned y);
/* The image centred on the position, blended. */
ZARVO_RENDER_API int zarvoDropImageOnSurface(SurfaceHandle surface, ImageHandle image, double latitude,
                                             double longitude);
ZARVO_RENDER_API int zarvoDropLegendOnSurface(LegendHandle legend, SurfaceHandle surface, unsigned x, unsigned y);

/* Reading a surface out. */

/* A BMP picture of the surface; 0 when the file cannot be written. */
ZARVO_RENDER_API int zarvoExportSurfaceToFile(SurfaceHandle surface, const char* path, int flip);
ZARVO_RENDER_API int zarvoExportSurfaceToOpenGL(SurfaceHandle surface, int* fbo);
ZARVO_RENDER_API int zarvoExportSurfaceToOpenGLTexture(SurfaceHandle surface, int* texture);
/* Copies the surface into the rectangle (x, y, width, height) of framebuffer 0;
 * the second argument is not used. 0 when nothing was copied: a rectangle
 * without area or wholly left of or below the framebuffer's origin. */
ZARVO_RENDER_API int zarvoBlitSurface(SurfaceHandle surface, int unused, int x, int y, int width, int height);
/* The crops copy a region of the surface (or of its chart layers) into the
 * caller's framebuffer; 0 when the region lies wholly outside the surface or
 * there is nothing to copy. */
ZARVO_RENDER_API int zarvoCropSurface(SurfaceHandle surface, unsigned fbo, unsigned texture, int x, int y, int width,
                                      int height, double scale);
ZARVO_RENDER_API int zarvoCropMapObjectsSurface(SurfaceHandle surface, unsigned fbo, unsigned texture, int x, int y,
                                                int width, int height);

/* Styles. */

ZARVO_RENDER_API StyleHandle zarvoCreateStyle(void);
ZARVO_RENDER_API int zarvoDeleteStyle(StyleHandle style);
/* The style keeps its own reference: the scale handle may be deleted after. */
ZARVO_RENDER_API int zarvoAssignColorScale(StyleHandle style, ColorScaleHandle scale);
/* 1 colour field, 2 wind barbs, 3 direction arrows. */
ZARVO_RENDER_API int zarvoSetViewStyle(StyleHandle style, int viewStyle);
ZARVO_RENDER_API int zarvoSetSymbolColor(StyleHandle style, int color);
ZARVO_RENDER_API int zarvoSetIsolineColor(StyleHandle style, int color);
ZARVO_RENDER_API int zarvoSetIsolineLabelBackgroundColor(StyleHandle style, int color);
ZARVO_RENDER_API int zarvoSetIsolineLabelFrameColor(StyleHandle style, int color);
ZARVO_RENDER_API int zarvoSetIsolineLabelTextColor(StyleHandle style, int color);
ZARVO_RENDER_API int zarvoSetIsolineLabelVisibility(StyleHandle style, int visible);
ZARVO_RENDER_API int zarvoSetMeteoUnit(StyleHandle style, unsigned unit);
ZARVO_RENDER_API unsigned zarvoGetMeteoUnit(StyleHandle style);
ZARVO_RENDER_API int zarvoSetBaseMeteoUnit(StyleHandle style, unsigned unit);
/* What the field's quantity can be, in the field's own units (a share 0 to 1,
 * per cent 0 to 100; infinities for no bound): a colour field drawn with the
 * style shows its values between grid points held within them, where the
 * interpolation overshoots. 0 for a null style or lowest above highest. */
ZARVO_RENDER_API int zarvoSetValueBounds(StyleHandle style, double lowest, double highest);
/* The colour of the scale step holding the value (given in the style's meteo
 * unit); 0 for a null style, an unknown unit or an empty scale. */
ZARVO_RENDER_API int zarvoGetValueColor(StyleHandle style, double value);

/* Colour scales: stops in the order added, expected ascending. */

ZARVO_RENDER_API ColorScaleHandle zarvoCreateColorScale(void);
/* The built-in scale of the field; the handle holds nothing when there is none. */
ZARVO_RENDER_API ColorScaleHandle zarvoCreateDefaultColorScale(uint64_t meteoId);
ZARVO_RENDER_API int zarvoDeleteColorScale(ColorScaleHandle scale);
ZARVO_RENDER_API int zarvoAddScaleEntry(ColorScaleHandle scale, double value, uint8_t red, uint8_t green,
                                        uint8_t blue, uint8_t alpha);
ZARVO_RENDER_API int zarvoClearColorScale(ColorScaleHandle scale);
ZARVO_RENDER_API int zarvoGetScaleEntriesCount(ColorScaleHandle scale);
/* 0 and the outputs untouched for an index outside 0..count-1. */
ZARVO_RENDER_API int zarvoGetScaleEntry(ColorScaleHandle scale, int index, double* value, uint8_t rgba[4]);

/* Units. */

ZARVO_RENDER_API unsigned zarvoGetDefaultMeteoUnit(uint64_t meteoId);
/* The value, given in the base unit of the target unit's quantity, in the
 * target unit; 0.0 for an unknown target unit. */
ZARVO_RENDER_API double zarvoConvertValueToTargetMeteoUnit(double value, unsigned baseUnit, unsigned targetUnit);

/* Geo converters: spherical Mercator of one view. Latitude first. */

ZARVO_RENDER_API GeoConverterHandle zarvoCreateGeoConverter(unsigned width, unsigned height, int radius,
                                                            double centerLatitude, double centerLongitude);
ZARVO_RENDER_API int zarvoDeleteGeoConverter(GeoConverterHandle converter);
/* 1 when the point lies in the view. */
ZARVO_RENDER_API int zarvoGeo2Screen(GeoConverterHandle converter, double latitude, double longitude, int* x, int* y);
ZARVO_RENDER_API int zarvoScreen2Geo(GeoConverterHandle converter, int x, int y, double* latitude,
                                     double* longitude);

/* Images and legends. */

/* An image from width x height RGBA8 pixels (rows bottom first); null when
 * length is below width x height x 4. */
ZARVO_RENDER_API ImageHandle zarvoCreateImage(unsigned width, unsigned height, const uint8_t* rgba, unsigned length);
/* A square image of the larger side with the source drawn rotated by the angle. */
ZARVO_RENDER_API ImageHandle zarvoCreateRotatedImage(ImageHandle image, double angle);
ZARVO_RENDER_API int zarvoDeleteImage(ImageHandle image);
/* The style's colour scale as boxes with their values and the unit caption. */
ZARVO_RENDER_API LegendHandle zarvoCreateLegendObject(StyleHandle style, unsigned boxWidth, int rowHeight);
ZARVO_RENDER_API int zarvoDeleteLegendObject(LegendHandle legend);
ZARVO_RENDER_API int zarvoGetLegendWidth(LegendHandle legend);
ZARVO_RENDER_API int zarvoGetLegendHeight(LegendHandle legend);
ZARVO_RENDER_API int zarvoDropLegendOnOpenGL(LegendHandle legend, unsigned fbo, unsigned texture, int width,
                                             int height, unsigned x, unsigned y);

#ifdef __cplusplus
}
#endif

#endif
