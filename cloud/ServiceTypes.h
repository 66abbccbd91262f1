#ifndef ZARVO_CLOUD_SERVICE_TYPES_H
#define ZARVO_CLOUD_SERVICE_TYPES_H

/* Plain C values shared by the client library and the C interfaces of
 * zarvoRequest and zarvoRDAS. The public headers repeat these definitions
 * under the same guards so that each installs on its own. */

#include <stdint.h>

#ifndef ZARVO_SERVICE_REGION_DEFINED
#define ZARVO_SERVICE_REGION_DEFINED
/* Thousandths of a degree. */
typedef struct ServiceRegion {
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t left;
} ServiceRegion;
#endif

#ifndef ZARVO_REQUEST_TYPES_DEFINED
#define ZARVO_REQUEST_TYPES_DEFINED
typedef enum RequestOptions {
  SaveAttachment = 0,
  StatusOnly = 1,
  CompressedAttachment = 2
} RequestOptions;

typedef void (*DataDownloadCallback)(uint32_t received, uint32_t total, void* userData);
#ifndef __cplusplus
#include <stdbool.h>
#endif
typedef bool (*MarineModeSource)(uint8_t* buffer, int32_t* size);
#endif

#endif
