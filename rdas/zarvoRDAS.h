#ifndef ZARVO_RDAS_H
#define ZARVO_RDAS_H

/* C interface of the rapid-data client: one gridded field of 4-byte values
 * for a region, a time stamp and a data type. The rapid-data account comes
 * from the configuration ("rdasLogin", "rdasPassword" in skelvane.conf). */

#include <stdint.h>

#include "zarvoServiceTypes.h"

#define ZARVO_RDAS_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZarvoRDASClientRecord* RDASClientHandle;
typedef struct ZarvoRDASRequestRecord* RDASRequestHandle;
typedef struct ZarvoRDASResponseRecord* RDASResponseHandle;

ZARVO_RDAS_API RDASClientHandle zarvoCreateRDASClient(const char* endpoint);
ZARVO_RDAS_API RDASRequestHandle zarvoCreateRDASRequest(int64_t timeStamp, int32_t dataType,
                                                        const ServiceRegion* region);
ZARVO_RDAS_API int32_t zarvoDownloadRDASData(RDASClientHandle client, RDASRequestHandle request,
                                             RDASResponseHandle* response);
ZARVO_RDAS_API int32_t zarvoGetResponseDataGrain(RDASResponseHandle response, uint8_t* grain);
ZARVO_RDAS_API int32_t zarvoGetResponseDataRegion(RDASResponseHandle response, ServiceRegion* region);
ZARVO_RDAS_API int32_t zarvoGetResponseDataResolution(RDASResponseHandle response, double* resolution);
ZARVO_RDAS_API int32_t zarvoGetResponseDataSize(RDASResponseHandle response, int32_t* size);
ZARVO_RDAS_API int32_t zarvoGetResponseError(RDASResponseHandle response, int32_t* error);
/* Hands the value buffer (from malloc; release it with free) to the caller
 * when *data is null on entry. */
ZARVO_RDAS_API int32_t zarvoTakeResponseDataOwnership(RDASResponseHandle response, void** data, int32_t* count);
ZARVO_RDAS_API int32_t zarvoDestroyRDASClient(RDASClientHandle client);
ZARVO_RDAS_API int32_t zarvoDestroyRDASRequest(RDASRequestHandle request);
ZARVO_RDAS_API int32_t zarvoDestroyRDASResponse(RDASResponseHandle response);
/* Not implemented: they return 0. */
ZARVO_RDAS_API int32_t zarvoCloneResponseData(void);
ZARVO_RDAS_API int32_t zarvoGetResponseErrorMessage(void);

#ifdef __cplusplus
}
#endif

#endif
