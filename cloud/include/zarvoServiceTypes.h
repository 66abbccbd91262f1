#ifndef ZARVO_SERVICE_TYPES_H
#define ZARVO_SERVICE_TYPES_H

/* Plain C values of the forecast-data and rapid-data services, shared by the
 * client library and the public headers zarvoRequest.h and zarvoRDAS.h (it is
 * installed beside each of them). */

#include <stdint.h>

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Thousandths of a degree. */
typedef struct ServiceRegion {
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t left;
} ServiceRegion;

typedef enum RequestOptions {
  SaveAttachment = 0,
  StatusOnly = 1,
  CompressedAttachment = 2
} RequestOptions;

typedef void (*DataDownloadCallback)(uint32_t received, uint32_t total, void* userData);
typedef bool (*MarineModeSource)(uint8_t* buffer, int32_t* size);

#ifdef __cplusplus
}
#endif

#endif
