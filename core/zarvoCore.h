#ifndef ZARVO_CORE_H
#define ZARVO_CORE_H

/* C interface of the depth and route core: the global depth mask and the
 * altimetry raster behind opaque handles. Every function accepts a null
 * handle and then returns its failure value (0) or does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define ZARVO_CORE_API __attribute__((visibility("default")))
#else
#define ZARVO_CORE_API
#endif

/* A shared reference to one raster resource; owned by the caller from the
 * open call until the matching close call. */
typedef void* BinaryResourceHandle;

/* Opens the depth raster (7501 x 18000 cells of 0.02 degree from 75 N to 75 S)
 * stored with 1 or 32 bits per cell. Returns null for a null path and for a
 * file that is missing, unreadable or not of the expected size. */
ZARVO_CORE_API BinaryResourceHandle zarvoOpenDepthData(const char* path, int bitsPerCell);

/* Opens an altimetry raster of half-precision values at 1/240 degree.
 * Returns null for a null path and for a missing or unreadable file. */
ZARVO_CORE_API BinaryResourceHandle zarvoOpenAltimetryData(const char* path);

/* The value at a position in degrees; 0 outside the raster or for a null
 * handle. A set bit of the 1-bit depth mask (water) reads as 10.0. The two
 * names are one routine and accept either kind of handle. */
ZARVO_CORE_API double zarvoGetDepth(BinaryResourceHandle handle, double latitude, double longitude);
ZARVO_CORE_API double zarvoGetAltimetryData(BinaryResourceHandle handle, double latitude, double longitude);

/* The bearing in degrees (0, 360] derived from the local slope of the values,
 * 0 where they are flat or for a null handle. One routine under two names. */
ZARVO_CORE_API double zarvoGetFloodDirection(BinaryResourceHandle handle, double latitude, double longitude);
ZARVO_CORE_API double zarvoGetFloodDirectionByAltimetry(BinaryResourceHandle handle, double latitude,
                                                         double longitude);

/* Release the handle; a null handle is ignored. */
ZARVO_CORE_API void zarvoCloseDepthData(BinaryResourceHandle handle);
ZARVO_CORE_API void zarvoCloseAltimetryData(BinaryResourceHandle handle);

#ifdef __cplusplus
}
#endif

#endif
