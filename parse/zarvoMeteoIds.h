#ifndef ZARVO_METEO_IDS_H
#define ZARVO_METEO_IDS_H

/* The meteo ids the system names, their meteo types and level types, and the
 * parts of an id (layout in zarvoParse.h): the one list the reader, the
 * rendering engine and the program take them from. */

#include <stdint.h>

/* Meteo types: GRIB2 discipline x 256 + parameter category. */
#define ZARVO_METEO_TYPE_TEMPERATURE 0u
#define ZARVO_METEO_TYPE_MOISTURE 1u
#define ZARVO_METEO_TYPE_MOMENTUM 2u
#define ZARVO_METEO_TYPE_MASS 3u
#define ZARVO_METEO_TYPE_CLOUD 6u
#define ZARVO_METEO_TYPE_WAVES 2560u
#define ZARVO_METEO_TYPE_CURRENTS 2561u
#define ZARVO_METEO_TYPE_ICE 2562u

/* Level types (GRIB2 code table 4.5). */
#define ZARVO_LEVEL_GROUND_OR_WATER_SURFACE 1u
#define ZARVO_LEVEL_MEAN_SEA 101u
#define ZARVO_LEVEL_HEIGHT_ABOVE_GROUND 103u

/* Masks of a meteo id: its meteo type and parameter at any level; the same
 * also at any level value and any of the sixteen level types that share the
 * high nibble. */
#define ZARVO_METEO_ID_ANY_LEVEL_MASK (~UINT64_C(0xFFFFFF))
#define ZARVO_METEO_ID_LEVEL_GROUP_MASK (~UINT64_C(0xFFFFF))
/* No meteo id. */
#define ZARVO_NO_METEO_ID (~UINT64_C(0))

/* Atmosphere. */
#define ZARVO_METEO_ID_WIND_U_10M UINT64_C(0x20267000a)
#define ZARVO_METEO_ID_WIND_V_10M UINT64_C(0x20367000a)
#define ZARVO_METEO_ID_WIND_U_SURFACE UINT64_C(0x202010000)
#define ZARVO_METEO_ID_WIND_V_SURFACE UINT64_C(0x203010000)
#define ZARVO_METEO_ID_TOTAL_PRECIPITATION UINT64_C(0x108010000)
#define ZARVO_METEO_ID_PRECIPITATION_RATE UINT64_C(0x107010000)
#define ZARVO_METEO_ID_PRESSURE_MSL UINT64_C(0x301650000)
#define ZARVO_METEO_ID_PRESSURE_SURFACE UINT64_C(0x300010000)
#define ZARVO_METEO_ID_TEMPERATURE_2M UINT64_C(0x670002)
#define ZARVO_METEO_ID_DEW_POINT_2M UINT64_C(0x6670002)
#define ZARVO_METEO_ID_RELATIVE_HUMIDITY_2M UINT64_C(0x101670002)
#define ZARVO_METEO_ID_TOTAL_CLOUD_COVER UINT64_C(0x6010a0000)
/* Total cloud cover of the entire atmosphere as one layer, as NCEP codes it. */
#define ZARVO_METEO_ID_TOTAL_CLOUD_COVER_LAYER UINT64_C(0x601c80000)
/* Total cloud cover at any level (with ZARVO_METEO_ID_ANY_LEVEL_MASK). */
#define ZARVO_METEO_ID_TOTAL_CLOUD_COVER_ANY_LEVEL UINT64_C(0x601000000)
#define ZARVO_METEO_ID_VISIBILITY UINT64_C(0x130066000a)

/* Sea. The temperature of the ground or water surface is the sea-surface
 * temperature over the sea; ocean products code it in their own discipline. */
#define ZARVO_METEO_ID_SURFACE_TEMPERATURE UINT64_C(0x10000)
#define ZARVO_METEO_ID_OCEAN_SURFACE_TEMPERATURE UINT64_C(0xa0300010000)
#define ZARVO_METEO_ID_ICE_COVER UINT64_C(0xa0200010000)
#define ZARVO_METEO_ID_SALINITY UINT64_C(0xa0403a00005)
#define ZARVO_METEO_ID_WAVE_DIRECTION UINT64_C(0xa000a010000)
#define ZARVO_METEO_ID_WAVE_HEIGHT UINT64_C(0xa0003010000)
#define ZARVO_METEO_ID_WAVE_PERIOD UINT64_C(0xa000b010000)
#define ZARVO_METEO_ID_WIND_WAVE_DIRECTION UINT64_C(0xa0004010000)
#define ZARVO_METEO_ID_WIND_WAVE_HEIGHT UINT64_C(0xa0005010000)
#define ZARVO_METEO_ID_WIND_WAVE_PERIOD UINT64_C(0xa0006010000)
#define ZARVO_METEO_ID_SWELL_DIRECTION UINT64_C(0xa0007f10000)
#define ZARVO_METEO_ID_SWELL_HEIGHT UINT64_C(0xa0008f10000)
#define ZARVO_METEO_ID_SWELL_PERIOD UINT64_C(0xa0009f10000)
/* Ocean currents at the sea surface and 5 m down. */
#define ZARVO_METEO_ID_CURRENT_U UINT64_C(0xa0102a00000)
#define ZARVO_METEO_ID_CURRENT_V UINT64_C(0xa0103a00000)
#define ZARVO_METEO_ID_CURRENT_U_5M UINT64_C(0xa0102a00005)
#define ZARVO_METEO_ID_CURRENT_V_5M UINT64_C(0xa0103a00005)
/* Tidal currents: direction and speed at the surface, and what a tidal
 * forecast is asked for. */
#define ZARVO_METEO_ID_TIDAL_DIRECTION UINT64_C(0xa0100010000)
#define ZARVO_METEO_ID_TIDAL_SPEED UINT64_C(0xa0101010000)
#define ZARVO_METEO_ID_TIDAL_U UINT64_C(0xa0102010000)
#define ZARVO_METEO_ID_TIDAL_V UINT64_C(0xa0103010000)
#define ZARVO_METEO_ID_TIDAL_HEIGHT UINT64_C(0xa0301010000)

/* Buoy observations: no GRIB field. */
#define ZARVO_METEO_ID_BUOY UINT64_C(0x7777777777777777)

/* The parts of a meteo id. */
static inline uint32_t zarvoMeteoIdType(uint64_t meteoId) { return (uint32_t)((meteoId >> 32) & 0xFFFFu); }
static inline uint32_t zarvoMeteoIdParameter(uint64_t meteoId) { return (uint32_t)((meteoId >> 24) & 0xFFu); }
static inline uint32_t zarvoMeteoIdLevelType(uint64_t meteoId) { return (uint32_t)((meteoId >> 16) & 0xFFu); }
static inline uint32_t zarvoMeteoIdLevelValue(uint64_t meteoId) { return (uint32_t)(meteoId & 0xFFFFu); }

#endif
