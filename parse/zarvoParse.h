#ifndef ZARVO_PARSE_H
#define ZARVO_PARSE_H

/* C interface of the GRIB reader: open a GRIB edition 1 or 2 file of regular
 * latitude/longitude grids, walk its time steps (compounds, one per distinct
 * valid time), choose fields by meteo id and read interpolated values.
 *
 * A meteo id names one field independently of the GRIB edition:
 *   bits 32-47 meteo type (discipline x 256 + parameter category),
 *   bits 24-31 parameter number, bits 16-23 level type (first fixed surface),
 *   bits 0-15 level value. All bits set ((uint64_t)-1) means none.
 *
 * Every function accepts a null handle (except zarvoGetMeteoType, which takes
 * none) and then returns its failure value. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define ZARVO_PARSE_API __attribute__((visibility("default")))
#else
#define ZARVO_PARSE_API
#endif

/* Grid bounds in thousandths of a degree, as the message header gives them. */
typedef struct GribRegion {
  int32_t north;
  int32_t east;
  int32_t south;
  int32_t west;
} GribRegion;

/* A valid time, UTC. */
typedef struct CompoundTime {
  uint16_t year;
  uint16_t month; /* 1-12 */
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
} CompoundTime;

/* An opened, indexed GRIB file with its compound iterator and meteo-id cursor. */
typedef void* GribHandle;

/* Lifetime. zarvoOpenGribFile returns null when the file cannot be opened or
 * holds no usable message; on success compound 0 is current. */
ZARVO_PARSE_API GribHandle zarvoOpenGribFile(const char* path);
ZARVO_PARSE_API void zarvoCloseGribFile(GribHandle handle);
/* A second handle on the file `handle` has opened, sharing its index and its
 * decoded messages but with a compound of its own (the same one to start
 * with): two threads may each move and read their own handle at once. Each
 * handle is closed on its own; the file stays open while one of them does.
 * Null when `handle` is null or holds no file. */
ZARVO_PARSE_API GribHandle zarvoShareGribFile(GribHandle handle);

/* Compound navigation: 1 when the move made a compound current, else 0 and
 * nothing changes. */
ZARVO_PARSE_API int32_t zarvoGetNumOfCompounds(GribHandle handle);
ZARVO_PARSE_API int32_t zarvoGetCurrentCompoundIndex(GribHandle handle);
ZARVO_PARSE_API int32_t zarvoFirstCompound(GribHandle handle);
ZARVO_PARSE_API int32_t zarvoLastCompound(GribHandle handle);
ZARVO_PARSE_API int32_t zarvoNextCompound(GribHandle handle);
ZARVO_PARSE_API int32_t zarvoPrevCompound(GribHandle handle);
ZARVO_PARSE_API int32_t zarvoGoToCompound(GribHandle handle, int32_t index);

/* The current compound. */
ZARVO_PARSE_API CompoundTime zarvoGetCurrentCompoundTime(GribHandle handle);
/* The compound time converted as if it were local time (mktime), seconds
 * dropped; a two-digit year means 20yy. */
ZARVO_PARSE_API int64_t zarvoGetCurrentCompoundTimePoint(GribHandle handle);
ZARVO_PARSE_API GribRegion zarvoGetCurrentCompoundRegion(GribHandle handle);
ZARVO_PARSE_API int32_t zarvoIsMeteoIdPresentInCurrentCompound(GribHandle handle, uint64_t meteoId);
/* Interpolated value at a position in degrees; 0.0 when there is no such
 * field or the position lies outside its grid; 9.999e20 where the nearest
 * grid point has no value. */
ZARVO_PARSE_API float zarvoGetMeteoValueAt(GribHandle handle, float latitude, float longitude, uint64_t meteoId);

/* The file's meteo-id list (each id once, in the order of first appearance)
 * and its cursor (-1 on a fresh handle). */
ZARVO_PARSE_API int32_t zarvoGetMeteoIdCount(GribHandle handle);
ZARVO_PARSE_API uint64_t zarvoGetMeteoIdByIndex(GribHandle handle, int32_t index);
ZARVO_PARSE_API int32_t zarvoFirstMeteoId(GribHandle handle);
ZARVO_PARSE_API int32_t zarvoLastMeteoId(GribHandle handle);
ZARVO_PARSE_API int32_t zarvoNextMeteoId(GribHandle handle);
ZARVO_PARSE_API int32_t zarvoPreviousMeteoId(GribHandle handle);
ZARVO_PARSE_API uint64_t zarvoGetCurrentMeteoId(GribHandle handle);
ZARVO_PARSE_API int32_t zarvoIsMeteoIdPresentInFile(GribHandle handle, uint64_t meteoId);

/* Selection by meteo type. */
ZARVO_PARSE_API int32_t zarvoGetMeteoIdByType(GribHandle handle, uint32_t meteoType, uint64_t* out);
ZARVO_PARSE_API int32_t zarvoGetDualMeteoIdByType(GribHandle handle, uint32_t meteoType, uint64_t* out1,
                                                  uint64_t* out2);
/* The air temperature 2 m above ground (ZARVO_METEO_ID_TEMPERATURE_2M of
 * zarvoMeteoIds.h) when the file holds it, whatever else it holds at 2 m
 * (maximum, minimum, dew point) and in whichever order; else none. */
ZARVO_PARSE_API uint64_t zarvoGetAirTemperatureMeteoId(GribHandle handle);
ZARVO_PARSE_API uint64_t zarvoGetSSTMeteoId(GribHandle handle);
ZARVO_PARSE_API uint32_t zarvoGetMeteoType(uint64_t meteoId);

#ifdef __cplusplus
}
#endif

#endif
