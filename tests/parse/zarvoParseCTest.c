/* The zarvoParse C interface, driven from C over the reader fixtures: every
 * function's results and failure values, cursor and navigation edges. */

#define _POSIX_C_SOURCE 200809L

#include "zarvoParse.h"
#include "zarvoMeteoIds.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Raised by CHECK and read once by main, which turns it into the exit status. */
static int failures = 0;

/* A failed condition is reported and counted, and the test goes on, so code that cannot continue
   needs its own return. The do/while makes the macro a single statement. Conditions joined with &&
   run left to right, which lets one CHECK move a cursor and then read its position. */
#define CHECK(cond)                                                    \
  do {                                                                 \
    if (!(cond)) {                                                     \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                      \
    }                                                                  \
  } while (0)

/* The "no id" value, all 64 bits set. Zero would not do as a marker for a type or a parameter,
   since kAirTemperature has 0 for both. */
#define NONE ((uint64_t)-1)

/* An id holds the type from bit 32 up, the parameter in bits 24 to 31, the level type in bits 16
   to 23 and the level value in the low 16 bits. So kWindU, 0x20267000A, is type 2, parameter 2,
   level type 0x67, level value 10. */
static const uint64_t kWaveDirection = 0xA0004010000ull;
static const uint64_t kWaveHeight = 0xA0003010000ull;
static const uint64_t kPressure = 0x301650000ull;
static const uint64_t kAirTemperature = 0x670002ull;
static const uint64_t kSeaTemperature = 0xA0300010000ull;
static const uint64_t kWindU = 0x20267000Aull;
static const uint64_t kWindV = 0x20367000Aull;
static const uint64_t kPrecipitation = 0x108010000ull;

/* The path lives in one static buffer that the next call overwrites, so pass the result straight
   to zarvoOpenGribFile and do not keep it. */
static char* Fixture(const char* name) {
  static char path[4096];
  snprintf(path, sizeof path, "%s/%s", ZARVO_READER_FIXTURES, name);
  return path;
}

/* Pins down the failure value of each call for a NULL handle. WindPairs relies on these results
   when a fixture does not open. */
static void NullHandle(void) {
  /* Neither value is NONE, so the checks below can tell that the outputs were really overwritten
     on failure. */
  uint64_t a = 1, b = 2;
  CompoundTime t = zarvoGetCurrentCompoundTime(NULL);
  GribRegion r = zarvoGetCurrentCompoundRegion(NULL);
  CHECK(zarvoGetNumOfCompounds(NULL) == 0);
  CHECK(zarvoGetCurrentCompoundIndex(NULL) == -1);
  CHECK(zarvoFirstCompound(NULL) == 0 && zarvoLastCompound(NULL) == 0);
  CHECK(zarvoNextCompound(NULL) == 0 && zarvoPrevCompound(NULL) == 0);
  CHECK(zarvoGoToCompound(NULL, 0) == 0);
  CHECK(t.year == 0 && t.month == 0 && t.day == 0 && t.hour == 0 && t.minute == 0 && t.second == 0);
  CHECK(r.north == 0 && r.east == 0 && r.south == 0 && r.west == 0);
  CHECK(zarvoIsMeteoIdPresentInCurrentCompound(NULL, kPressure) == 0);
  CHECK(zarvoGetMeteoValueAt(NULL, 45.0f, 0.0f, kPressure) == 0.0f);
  CHECK(zarvoGetMeteoIdCount(NULL) == 0);
  CHECK(zarvoGetMeteoIdByIndex(NULL, 0) == NONE);
  CHECK(zarvoFirstMeteoId(NULL) == 0 && zarvoLastMeteoId(NULL) == 0);
  CHECK(zarvoNextMeteoId(NULL) == 0 && zarvoPreviousMeteoId(NULL) == 0);
  CHECK(zarvoGetCurrentMeteoId(NULL) == NONE);
  CHECK(zarvoIsMeteoIdPresentInFile(NULL, kPressure) == 0);
  CHECK(zarvoGetMeteoIdByType(NULL, 3, &a) == 0 && a == NONE);
  CHECK(zarvoGetDualMeteoIdByType(NULL, 2, &a, &b) == 0 && a == NONE && b == NONE);
  CHECK(zarvoGetAirTemperatureMeteoId(NULL) == NONE);
  CHECK(zarvoGetSSTMeteoId(NULL) == NONE);
  zarvoCloseGribFile(NULL);
}

static void OpenFailures(void) {
  /* A writable array, because mkstemp replaces the X characters in place with the name it creates. */
  char junk[] = "/tmp/zarvo_parse_c_test_XXXXXX";
  int fd = mkstemp(junk);
  FILE* f = fdopen(fd, "wb");
  int i;
  for (i = 0; i < 41; ++i) {
    fputc('x', f);
  }
  /* Flushes the bytes to disk before the file is opened by name below, and closes fd as well. */
  fclose(f);
  CHECK(zarvoOpenGribFile(NULL) == NULL);
  CHECK(zarvoOpenGribFile("") == NULL);
  CHECK(zarvoOpenGribFile("/nonexistent/file.grb2") == NULL);
  CHECK(zarvoOpenGribFile(junk) == NULL);
  CHECK(zarvoOpenGribFile(ZARVO_READER_FIXTURES) == NULL); /* a folder */
  CHECK(zarvoOpenGribFile(Fixture("only_polar.grb2")) == NULL);
  remove(junk);
}

/* Expects a freshly opened handle, at compound 0, and leaves it at compound 0 for the tests that
   follow. */
static void Navigation(GribHandle h) {
  CompoundTime t;
  CHECK(zarvoGetNumOfCompounds(h) == 7);
  CHECK(zarvoGetCurrentCompoundIndex(h) == 0);
  CHECK(zarvoPrevCompound(h) == 0 && zarvoGetCurrentCompoundIndex(h) == 0);
  /* Six moves succeed from index 0; the seventh returns 0 and stays on the last compound, index 6,
     whose time is 06:00 plus 12 hours. */
  while (zarvoNextCompound(h)) {
  }
  CHECK(zarvoGetCurrentCompoundIndex(h) == 6);
  t = zarvoGetCurrentCompoundTime(h);
  CHECK(t.year == 2024 && t.month == 1 && t.day == 15 && t.hour == 18 && t.minute == 0 && t.second == 0);
  /* Both neighbours of the valid range 0 to 6 are refused, and a refused jump must not move the
     cursor. */
  CHECK(zarvoGoToCompound(h, -1) == 0 && zarvoGoToCompound(h, 7) == 0);
  CHECK(zarvoGetCurrentCompoundIndex(h) == 6);
  CHECK(zarvoFirstCompound(h) == 1 && zarvoGetCurrentCompoundIndex(h) == 0);
  CHECK(zarvoLastCompound(h) == 1 && zarvoGetCurrentCompoundIndex(h) == 6);
  CHECK(zarvoPrevCompound(h) == 1 && zarvoGetCurrentCompoundIndex(h) == 5);
  /* The steps are 0 1 2 3 6 9 12 hours from 06:00: compound 4 is 12:00. */
  CHECK(zarvoGoToCompound(h, 4) == 1);
  t = zarvoGetCurrentCompoundTime(h);
  CHECK(t.day == 15 && t.hour == 12);
  CHECK(zarvoIsMeteoIdPresentInCurrentCompound(h, kPrecipitation) == 1);
  CHECK(zarvoFirstCompound(h) == 1);
  CHECK(zarvoIsMeteoIdPresentInCurrentCompound(h, kPrecipitation) == 0);
  CHECK(zarvoIsMeteoIdPresentInCurrentCompound(h, kPressure) == 1);
}

/* Must run before anything else moves the id cursor of this handle, since it checks the unset
   state that only a new handle has. */
static void MeteoIdCursor(GribHandle h) {
  /* The order matters: it is the index order, and the cursor checks below use its first and last
     entries. */
  const uint64_t expected[] = {kWaveDirection, kWaveHeight,  kPressure, kAirTemperature,
                               kSeaTemperature, kWindU, kWindV, kPrecipitation};
  int i;
  CHECK(zarvoGetMeteoIdCount(h) == 8);
  for (i = 0; i < 8; ++i) {
    CHECK(zarvoGetMeteoIdByIndex(h, i) == expected[i]);
    CHECK(zarvoIsMeteoIdPresentInFile(h, expected[i]) == 1);
  }
  CHECK(zarvoGetMeteoIdByIndex(h, -1) == NONE && zarvoGetMeteoIdByIndex(h, 8) == NONE);
  /* Adding 1 changes only the level value, from 0 to 1, so presence is decided on the whole id and
     not on type and parameter alone. */
  CHECK(zarvoIsMeteoIdPresentInFile(h, kPressure + 1) == 0);
  CHECK(zarvoGetCurrentMeteoId(h) == NONE);
  CHECK(zarvoPreviousMeteoId(h) == 0 && zarvoGetCurrentMeteoId(h) == NONE);
  CHECK(zarvoNextMeteoId(h) == 1 && zarvoGetCurrentMeteoId(h) == expected[0]);
  /* Once set, the cursor stops at the first id and does not fall back to NONE. */
  CHECK(zarvoPreviousMeteoId(h) == 0 && zarvoGetCurrentMeteoId(h) == expected[0]);
  CHECK(zarvoLastMeteoId(h) == 1 && zarvoGetCurrentMeteoId(h) == expected[7]);
  CHECK(zarvoNextMeteoId(h) == 0 && zarvoGetCurrentMeteoId(h) == expected[7]);
  CHECK(zarvoPreviousMeteoId(h) == 1 && zarvoGetCurrentMeteoId(h) == expected[6]);
  CHECK(zarvoFirstMeteoId(h) == 1 && zarvoGetCurrentMeteoId(h) == expected[0]);
  /* The cursor is independent of the compounds. */
  CHECK(zarvoNextCompound(h) == 1 && zarvoGetCurrentMeteoId(h) == expected[0]);
  CHECK(zarvoFirstCompound(h) == 1);
}

static void Selection(GribHandle h) {
  uint64_t a = 0, b = 0;
  /* The output pointer may be NULL when only the presence of the type is of interest. */
  CHECK(zarvoGetMeteoIdByType(h, 0, NULL) == 1);
  CHECK(zarvoGetMeteoIdByType(h, 0, &a) == 1 && a == kAirTemperature);
  CHECK(zarvoGetMeteoIdByType(h, 3, &a) == 1 && a == kPressure);
  /* Wave direction and wave height both have type 2560 (0xA00); the one with the lower index is
     returned. */
  CHECK(zarvoGetMeteoIdByType(h, 2560, &a) == 1 && a == kWaveDirection);
  /* The low 16 bits of 65539 are 3, so a type cut to 16 bits would wrongly find the pressure. */
  CHECK(zarvoGetMeteoIdByType(h, 65536 + 3, &a) == 0 && a == NONE);
  CHECK(zarvoGetMeteoIdByType(h, 6, &a) == 0 && a == NONE);
  CHECK(zarvoGetDualMeteoIdByType(h, 2, &a, &b) == 1 && a == kWindU && b == kWindV);
  /* Without room for the second id the call still returns 1 but sets the first to NONE, so the
     return value alone does not show that an id was written. */
  CHECK(zarvoGetDualMeteoIdByType(h, 2, &a, NULL) == 1 && a == NONE);
  CHECK(zarvoGetDualMeteoIdByType(h, 2561, &a, &b) == 0 && a == NONE && b == NONE);
  CHECK(zarvoGetAirTemperatureMeteoId(h) == kAirTemperature);
  /* The file's sea temperature has type 2563 and does not count here; Grib1File shows an id that
     does. */
  CHECK(zarvoGetSSTMeteoId(h) == NONE);
  CHECK(zarvoGetMeteoType(0xA0102A00005ull) == 2561);
  /* The named ids and their parts, as C sees them. */
  CHECK(ZARVO_METEO_ID_TEMPERATURE_2M == kAirTemperature && ZARVO_METEO_ID_PRESSURE_MSL == kPressure);
  CHECK(zarvoMeteoIdType(ZARVO_METEO_ID_CURRENT_U_5M) == ZARVO_METEO_TYPE_CURRENTS);
  CHECK(zarvoMeteoIdParameter(kPressure) == 1 && zarvoMeteoIdLevelType(kPressure) == ZARVO_LEVEL_MEAN_SEA);
  CHECK(zarvoMeteoIdLevelType(kAirTemperature) == ZARVO_LEVEL_HEIGHT_ABOVE_GROUND &&
        zarvoMeteoIdLevelValue(kAirTemperature) == 2);
  CHECK(zarvoGetMeteoType(kPressure) == 3);
}

/* Needs the handle at compound 0, where precipitation is absent. */
static void RegionAndValues(GribHandle h) {
  GribRegion r = zarvoGetCurrentCompoundRegion(h);
  float v;
  /* As stored: La1 60, Lo2 20, La2 30, Lo1 340 degrees. */
  CHECK(r.north == 60000 && r.east == 20000 && r.south == 30000 && r.west == 340000);
  v = zarvoGetMeteoValueAt(h, 45.0f, 0.0f, kPressure);
  CHECK(v > 95000.0f && v < 108000.0f);
  /* The grid crosses 0 E: -20 and 340 are the same column. */
  CHECK(zarvoGetMeteoValueAt(h, 50.0f, -20.0f, kPressure) == zarvoGetMeteoValueAt(h, 50.0f, 340.0f, kPressure));
  /* One thousandth of a degree beyond the north edge is already outside. The 0 returned is the
     failure value, which a caller cannot tell from a stored zero. */
  CHECK(zarvoGetMeteoValueAt(h, 60.001f, 0.0f, kPressure) == 0.0f);
  CHECK(zarvoGetMeteoValueAt(h, 45.0f, 25.0f, kPressure) == 0.0f);
  CHECK(zarvoGetMeteoValueAt(h, 45.0f, 0.0f, kPrecipitation) == 0.0f); /* not in compound 0 */
  CHECK(zarvoGetMeteoValueAt(h, 45.0f, 0.0f, 0x12345ull) == 0.0f);
}

/* Changes the time zone of the whole process and leaves it at UTC. Each setenv is followed by
   tzset so that the C library takes up the new zone. */
static void TimePoint(GribHandle h) {
  int64_t utc;
  setenv("TZ", "UTC", 1);
  tzset();
  CHECK(zarvoFirstCompound(h) == 1);
  utc = zarvoGetCurrentCompoundTimePoint(h);
  CHECK(utc == 1705298400); /* 2024-01-15 06:00 */
  /* The UTC fields are converted as local time. */
  setenv("TZ", "EST5", 1);
  tzset();
  /* EST5 is five hours behind UTC, so 06:00 read as local time is 11:00 UTC, 18000 seconds later. */
  CHECK(zarvoGetCurrentCompoundTimePoint(h) == utc + 5 * 3600);
  setenv("TZ", "UTC", 1);
  tzset();
  /* Failure value: an all-zero time, normalised to 30 November 1999. */
  CHECK(zarvoGetCurrentCompoundTimePoint(NULL) == 943920000);
}

static void Grib1File(void) {
  GribHandle h = zarvoOpenGribFile(Fixture("forecast_steps.grb1"));
  GribRegion r;
  CompoundTime t;
  CHECK(h != NULL);
  if (h == NULL) {
    return;
  }
  /* Steps 0 3 6 h in hours, 12 and 24 h in 3-hour units, from 28 Feb 2024 18:00. */
  CHECK(zarvoGetNumOfCompounds(h) == 5);
  CHECK(zarvoGoToCompound(h, 2) == 1);
  t = zarvoGetCurrentCompoundTime(h);
  /* Six hours after 18:00 on 28 February is midnight on the 29th, as 2024 is a leap year; the last
     step, 24 hours on, is 18:00 that day. */
  CHECK(t.year == 2024 && t.month == 2 && t.day == 29 && t.hour == 0);
  CHECK(zarvoLastCompound(h) == 1);
  t = zarvoGetCurrentCompoundTime(h);
  CHECK(t.month == 2 && t.day == 29 && t.hour == 18);
  r = zarvoGetCurrentCompoundRegion(h);
  /* North is smaller than south here: the fields keep the grid's latitudes as stored, unsorted, so
     a caller must not assume which is larger. Values at 45 N, between the two, are still found. */
  CHECK(r.north == 40000 && r.south == 50000 && r.west == 350000 && r.east == 5000);
  /* Negative coordinates round to the nearest thousandth like positive ones:
   * 3 W is the grid point at 357 E, not a thousandth east of it. */
  CHECK(zarvoGetMeteoValueAt(h, 45.0f, -3.0f, kWindU) == zarvoGetMeteoValueAt(h, 45.0f, 357.0f, kWindU));
  CHECK(zarvoGetMeteoValueAt(h, 45.0f, -3.0f, kPressure) > 90000.0f);
  /* Type 0 and parameter 0 like the air temperature, but level type 1 and level value 0. */
  CHECK(zarvoGetSSTMeteoId(h) == 0x10000ull);
  CHECK(zarvoGetAirTemperatureMeteoId(h) == kAirTemperature);
  CHECK(zarvoIsMeteoIdPresentInFile(h, 0x301650000ull) == 1);
  zarvoCloseGribFile(h);
}

static void MixedEditions(void) {
  GribHandle h = zarvoOpenGribFile(Fixture("mixed_editions.grb"));
  CompoundTime t;
  CHECK(h != NULL);
  if (h == NULL) {
    return;
  }
  CHECK(zarvoGetNumOfCompounds(h) == 2);
  t = zarvoGetCurrentCompoundTime(h);
  CHECK(t.year == 2024 && t.month == 3 && t.day == 1 && t.hour == 0);
  /* The same pressure id has to work in both compounds, at 00:00 and at 03:00. */
  CHECK(zarvoGetMeteoValueAt(h, 38.0f, 3.0f, kPressure) > 90000.0f);
  CHECK(zarvoNextCompound(h) == 1);
  t = zarvoGetCurrentCompoundTime(h);
  CHECK(t.hour == 3);
  CHECK(zarvoGetMeteoValueAt(h, 38.0f, 3.0f, kPressure) > 90000.0f);
  zarvoCloseGribFile(h);
}

static void WindPairs(void) {
  uint64_t a = 0, b = 0;
  GribHandle h = zarvoOpenGribFile(Fixture("v_before_u.grb2"));
  /* No early return is needed: with a NULL handle the calls below give their failure values and
     the checks fail without a crash. */
  CHECK(h != NULL);
  /* The pair comes in the file's order, so the first id is not always U; the parameter, 2 for U
     and 3 for V, tells them apart. */
  CHECK(zarvoGetDualMeteoIdByType(h, 2, &a, &b) == 1 && a == kWindV && b == kWindU);
  zarvoCloseGribFile(h);
  h = zarvoOpenGribFile(Fixture("unpaired_wind.grb2"));
  CHECK(h != NULL);
  CHECK(zarvoGetMeteoIdCount(h) == 3);
  /* Both variables still hold the ids of the first file, so NONE shows that a failed search clears
     them. */
  CHECK(zarvoGetDualMeteoIdByType(h, 2, &a, &b) == 0 && a == NONE && b == NONE);
  zarvoCloseGribFile(h);
}

int main(void) {
  GribHandle h;
  NullHandle();
  OpenFailures();
  h = zarvoOpenGribFile(Fixture("forecast_steps.grb2"));
  CHECK(h != NULL);
  /* The five tests share one handle and its cursors, so their order matters. */
  if (h != NULL) {
    Navigation(h);
    MeteoIdCursor(h);
    Selection(h);
    RegionAndValues(h);
    TimePoint(h);
    zarvoCloseGribFile(h);
  }
  Grib1File();
  MixedEditions();
  WindPairs();
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    /* A fixed 1 and not the count, because an exit status keeps only eight bits and 256 failures
       would read as success. */
    return 1;
  }
  printf("all checks passed\n");
  return 0;
}
