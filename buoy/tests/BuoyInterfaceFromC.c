/* Uses the library's header as a C program would: this file is compiled as
 * C11 with the project's warnings, so the header must stay plain C. */
#include "buoy/zarvoBuoy.h"

#include <stddef.h>
#include <string.h>

int32_t BuoyCountNamesFromC(const char* path, char* lastName, int32_t size) {
  BuoyFileHandle* handle = zarvoOpenBuoyFile(path);
  int32_t walked = 0;
  if (handle == NULL) {
    return -1;
  }
  if (zarvoFindFirstBuoy(handle) == 1) {
    do {
      char name[64];
      float latitude = 0.0f;
      float longitude = 0.0f;
      memset(name, 0, sizeof name);
      if (zarvoGetBuoyName(handle, name, (int32_t)sizeof name) == 1 &&
          zarvoGetBuoyLatLon(handle, &latitude, &longitude) == 1 &&
          zarvoGetBuoyType(handle) >= ZARVO_BUOY_FIXED_STATION) {
        ++walked;
        if (strlen(name) < (size_t)size) {
          strcpy(lastName, name);
        }
      }
    } while (zarvoFindNextBuoy(handle) == 1);
  }
  if (walked != zarvoGetBuoysCount(handle)) {
    walked = -2;
  }
  zarvoCloseBuoyFile(handle);
  return walked;
}
