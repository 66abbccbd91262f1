/* zarvoBuoy: buoy and station observations read from the placemarks of a KML
 * file.
 *
 * Open a file, walk its placemarks with the find functions and read the
 * current placemark through the getters. Text comes out copied into a caller
 * buffer only when its length (without the NUL) is less than the buffer size;
 * otherwise nothing is written and the function yields 0. Each function has
 * its own result for a null handle; see each declaration.
 *
 * Threads: moves, searches, count and close are serialised per handle; the
 * getters are not, and the first read of a placemark's observations parses
 * them without a lock, so a caller that reads from several threads orders
 * those calls itself. Handles are independent of each other. */
#ifndef ZARVO_BUOY_H
#define ZARVO_BUOY_H

#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define ZARVO_BUOY_API __attribute__((visibility("default")))
#else
#define ZARVO_BUOY_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Buoy type codes (zarvoGetBuoyType), chosen by the station's icon. */
#define ZARVO_BUOY_FIXED_STATION 2 /* also any unknown icon */
#define ZARVO_BUOY_MOORED_BUOY 3
#define ZARVO_BUOY_OIL_RIG 4
#define ZARVO_BUOY_SHIP 5
#define ZARVO_BUOY_TAO_BUOY 6
#define ZARVO_BUOY_TSUNAMI_BUOY 7 /* its raw data is the address of its image */

/* Buoy parameter type codes (zarvoGetBuoyParameter), chosen by the name. */
#define ZARVO_BUOY_PARAMETER_OTHER 0
#define ZARVO_BUOY_PARAMETER_WIND 1 /* value: speed, value2: direction in degrees */
#define ZARVO_BUOY_PARAMETER_PRESSURE 2
#define ZARVO_BUOY_PARAMETER_AIR_TEMPERATURE 8
#define ZARVO_BUOY_PARAMETER_WAVE_HEIGHT 16
#define ZARVO_BUOY_PARAMETER_WAVE_PERIOD 17
#define ZARVO_BUOY_PARAMETER_WAVE_DIRECTION 18 /* value: degrees */
#define ZARVO_BUOY_PARAMETER_WATER_TEMPERATURE 32
#define ZARVO_BUOY_PARAMETER_TIDE 64
#define ZARVO_BUOY_PARAMETER_VISIBILITY 128
#define ZARVO_BUOY_PARAMETER_DEW_POINT 256

typedef struct BuoyFileHandle BuoyFileHandle;

/* Opens a KML file; null when it is missing, unreadable, empty or not
 * well-formed XML. A file without placemarks opens; otherwise the first
 * placemark is current. */
ZARVO_BUOY_API BuoyFileHandle* zarvoOpenBuoyFile(const char* path);
/* Frees the handle; a null handle is ignored. */
ZARVO_BUOY_API void zarvoCloseBuoyFile(BuoyFileHandle* handle);

/* Number of placemarks; -1 for a null handle. */
ZARVO_BUOY_API int32_t zarvoGetBuoysCount(BuoyFileHandle* handle);

/* Moves: 1 when the current placemark moved, else 0 (also for a null handle).
 * A failed move leaves the current placemark as it was. */
ZARVO_BUOY_API int32_t zarvoFindFirstBuoy(BuoyFileHandle* handle);
ZARVO_BUOY_API int32_t zarvoFindNextBuoy(BuoyFileHandle* handle);
ZARVO_BUOY_API int32_t zarvoFindPreviousBuoy(BuoyFileHandle* handle);
ZARVO_BUOY_API int32_t zarvoFindLastBuoy(BuoyFileHandle* handle);
ZARVO_BUOY_API int32_t zarvoFindBuoyByIndex(BuoyFileHandle* handle, int32_t index);

/* Index of the first placemark whose name has exactly these bytes, -1 when
 * none (also for a null name); 0 for a null handle. Does not move. */
ZARVO_BUOY_API int32_t zarvoFindBuoyByName(BuoyFileHandle* handle, const char* name);
/* Index of the nearest placemark in plain squared degrees (the query
 * longitude is brought into -180 to 180 first; no wrap across the 180th
 * meridian); 0 for an empty file or a null handle. Does not move. */
ZARVO_BUOY_API int32_t zarvoFindBuoyByLocation(BuoyFileHandle* handle, float latitude,
                                               float longitude);

/* Getters of the current placemark. */

/* 1 when the name was copied, else 0 (also for a null handle). */
ZARVO_BUOY_API int32_t zarvoGetBuoyName(BuoyFileHandle* handle, char* buffer, int32_t size);
/* The same as zarvoGetBuoyName: the name serves as identifier. */
ZARVO_BUOY_API int32_t zarvoGetBuoyID(BuoyFileHandle* handle, char* buffer, int32_t size);
/* 1 when the cleaned description was copied, else 0; -1 for a null handle. */
ZARVO_BUOY_API int32_t zarvoGetBuoyRawData(BuoyFileHandle* handle, char* buffer, int32_t size);
/* 1 and both written when there is a current placemark, else 0. */
ZARVO_BUOY_API int32_t zarvoGetBuoyLatLon(BuoyFileHandle* handle, float* latitude,
                                          float* longitude);
/* Buoy type code; 0 without a current placemark; -1 for a null handle. */
ZARVO_BUOY_API int32_t zarvoGetBuoyType(BuoyFileHandle* handle);
/* Observation time in seconds since 1970-01-01 UTC; 0 when the description
 * gives none; -1 without a current placemark or for a null handle.
 * Only 32 bits are kept: times after 2038-01-19 03:14:07 UTC come out
 * negative (read as unsigned 32 bits they hold until 2106). */
ZARVO_BUOY_API int32_t zarvoGetBuoyUpdateTime(BuoyFileHandle* handle);
/* Number of observation lines; -1 without a current placemark or for a null
 * handle. */
ZARVO_BUOY_API int32_t zarvoGetBuoyParametersCount(BuoyFileHandle* handle);
/* Parses observation line index: 1 when it was parsed and its name fits
 * nameSize (name, type, value and value2 are then written), else 0 and
 * nothing written. Lines longer than 1024 characters are refused. */
ZARVO_BUOY_API int32_t zarvoGetBuoyParameter(BuoyFileHandle* handle, int32_t index, float* value,
                                             float* value2, int32_t* type, char* name,
                                             int32_t nameSize);

#ifdef __cplusplus
}
#endif

#endif
