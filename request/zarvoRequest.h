#ifndef ZARVO_REQUEST_H
#define ZARVO_REQUEST_H

/* C interface of the forecast-data service client: login, catalogue, data
 * requests and forecast downloads. Every call blocks until the service has
 * answered; the library starts no threads. The service's RSA public key is
 * read from the configuration file "skelvane.conf" (path overridable by the
 * environment variable SKELVANE_CONFIG): "servicePublicKeyFile" names a PEM
 * file, or "servicePublicKey" holds the PEM text with "\n" escapes. */

#include <stdint.h>

#include "zarvoServiceTypes.h"

#define ZARVO_REQUEST_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZarvoClientRecord* ClientHandle;
typedef struct ZarvoCredentialsRecord* CredentialsHandle;
typedef struct ZarvoDataRequestRecord* DataRequestHandle;
typedef struct ZarvoResourceTokenRecord* ResourceTokenHandle;
typedef struct ZarvoResourceEntryRecord* ResourceEntryHandle;

/* Process defaults, copied by clients created afterwards. */
ZARVO_REQUEST_API void zarvoSetDefaultDownloadFolder(const char* folder);
ZARVO_REQUEST_API void zarvoSetDefaultUserAgent(const char* userAgent);

/* Credentials. */
ZARVO_REQUEST_API CredentialsHandle zarvoCreateCredentials(const char* login, const char* password);
ZARVO_REQUEST_API void zarvoDestroyCredentials(CredentialsHandle credentials);

/* Client. */
ZARVO_REQUEST_API ClientHandle zarvoCreateClient(const char* endpoint, CredentialsHandle credentials);
ZARVO_REQUEST_API int32_t zarvoDestroyClient(ClientHandle client);
ZARVO_REQUEST_API void zarvoSetDownloadFolder(ClientHandle client, const char* folder);
ZARVO_REQUEST_API void zarvoSetUserAgent(ClientHandle client, const char* userAgent);
ZARVO_REQUEST_API void zarvoSetDataDownloadCallback(ClientHandle client, DataDownloadCallback callback,
                                                    void* userData);
ZARVO_REQUEST_API int32_t zarvoCheckCredentials(ClientHandle client);
ZARVO_REQUEST_API void zarvoTerminateDownload(ClientHandle client);
ZARVO_REQUEST_API int32_t zarvoActivateMarineMode(ClientHandle client, MarineModeSource source, void* userData);
ZARVO_REQUEST_API int32_t zarvoDectivateMarineMode(ClientHandle client);

/* Catalogue. */
ZARVO_REQUEST_API ResourceTokenHandle zarvoCreateResourceToken(ClientHandle client);
ZARVO_REQUEST_API void zarvoDestoryResourceToken(ResourceTokenHandle token);
ZARVO_REQUEST_API int32_t zarvoResourceEntriesCount(ResourceTokenHandle token);
ZARVO_REQUEST_API ResourceEntryHandle zarvoCreateResourceEntry(ResourceTokenHandle token, uint32_t index);
ZARVO_REQUEST_API void zarvoDestoryResourceEntry(ResourceEntryHandle entry);
ZARVO_REQUEST_API int32_t zarvoGetResourceEntryId(ResourceEntryHandle entry);
ZARVO_REQUEST_API uint64_t zarvoGetResourceEntryDACL(ResourceEntryHandle entry);
ZARVO_REQUEST_API int32_t zarvoIsResourceEntryInteractive(ResourceEntryHandle entry);
ZARVO_REQUEST_API int32_t zarvoGetResourceEntryDescription(ResourceEntryHandle entry, char* buffer, int32_t length);
ZARVO_REQUEST_API int32_t zarvoGetResourceEntryTimeStep(ResourceEntryHandle entry);
ZARVO_REQUEST_API int32_t zarvoGetResourceEntryFramesCount(ResourceEntryHandle entry);
ZARVO_REQUEST_API ServiceRegion zarvoGetResourceEntryRegion(ResourceEntryHandle entry);
ZARVO_REQUEST_API int32_t zarvoGetResourceEntryLatitudeStep(ResourceEntryHandle entry);
ZARVO_REQUEST_API int32_t zarvoGetResourceEntryLongitudeStep(ResourceEntryHandle entry);
ZARVO_REQUEST_API int32_t zarvoGetResourceEntryMeteoIdsCount(ResourceEntryHandle entry);
ZARVO_REQUEST_API uint64_t zarvoGetResourceEntryMeteoId(ResourceEntryHandle entry, int32_t index);

/* Data request. */
ZARVO_REQUEST_API DataRequestHandle zarvoCreateDataRequest(int32_t options, int32_t resourceId,
                                                           const ServiceRegion* region);
ZARVO_REQUEST_API void zarvoDestroyDataRequest(DataRequestHandle request);
ZARVO_REQUEST_API void zarvoAddMeteoId(DataRequestHandle request, uint64_t meteoId);
ZARVO_REQUEST_API void zarvoAddTimePoint(DataRequestHandle request, int64_t time);
ZARVO_REQUEST_API void zarvoAddTimePeriod(DataRequestHandle request, int32_t from, int64_t to, int32_t step);

/* Download: 1 and the saved file's path when it succeeded and the path fits.
 * A download whose path does not fit the path buffer fails with "Path buffer
 * too small" and its file is removed. The status message ("Success",
 * "Download terminated", the service's text or the reason of a local
 * failure) is copied when it fits. */
ZARVO_REQUEST_API int32_t zarvoDownloadForecastData(ClientHandle client, ResourceTokenHandle catalogue,
                                                    DataRequestHandle request, char* path, uint32_t pathLength,
                                                    char* message, uint32_t messageLength);

#ifdef __cplusplus
}
#endif

#endif
