/*
 * Wraps the C++ client objects in a flat C interface. Each create function asks a factory of the
 * shared SDKEnvironment, or an object behind an existing handle, for a shared object and boxes it
 * in a heap record, whose pointer is the handle; the matching destroy function deletes that
 * record. The usual path is credentials, client, resource token, data request, then download.
 * Calls that reach into those objects check their handles first and catch C++ exceptions, which
 * must not cross into C callers, so a failure shows only as null, 0, -1, UINT64_MAX or no effect.
 */
#include "request/zarvoRequest.h"

#include <cstring>
#include <string>

#include "cloud/SDKEnvironment.h"
#include "common/SharedHandle.h"

using zarvo::ObjectOf;
using zarvo::SharedHandle;

// A separate struct per handle gives each its own pointer type, so passing, say, a token where a
// client is expected does not compile. The names must match the struct tags declared in the
// header.
struct ZarvoClientRecord : SharedHandle<zarvo::IClient> {};
struct ZarvoCredentialsRecord : SharedHandle<zarvo::ICredentials> {};
struct ZarvoDataRequestRecord : SharedHandle<zarvo::IDataRequest> {};
struct ZarvoResourceTokenRecord : SharedHandle<zarvo::IResourceInfo> {};
struct ZarvoResourceEntryRecord : SharedHandle<zarvo::IResourceInfoEntry> {};

namespace {

using zarvo::SDKEnvironment;

// Copies `text` with its terminator when it fits, zero-filling the buffer first.
bool copyWhenFits(const std::string& text, char* buffer, size_t length) {
  // One byte is needed beyond the text for the terminator: "Success" has 7 characters, so a length
  // of 8 is accepted and 7 is refused. A refusal leaves the buffer untouched.
  if (!buffer || length == 0 || text.size() >= length) return false;
  // This fill also supplies the terminator, since the copy below moves only the characters.
  std::memset(buffer, 0, length);
  std::memcpy(buffer, text.data(), text.size());
  return true;
}

constexpr const char* kPathBufferTooSmall = "Path buffer too small";

// A null object yields a null handle rather than an empty record, so callers need to test only the
// handle. The record takes over the given reference and gives it up when deleted.
template <typename Record, typename T>
Record* makeRecord(std::shared_ptr<T> object) {
  if (!object) return nullptr;
  auto* record = new Record;
  record->object = std::move(object);
  return record;
}

}  // namespace

extern "C" {

// Null is ignored and keeps the current default. With no return value, a failure goes unreported.
void zarvoSetDefaultDownloadFolder(const char* folder) {
  try {
    if (folder) SDKEnvironment::instance().getSettingsFactory()->setDefaultDownloadFolder(folder);
  } catch (...) {
  }
}

void zarvoSetDefaultUserAgent(const char* userAgent) {
  try {
    if (userAgent) SDKEnvironment::instance().getSettingsFactory()->setDefaultUserAgent(userAgent);
  } catch (...) {
  }
}

CredentialsHandle zarvoCreateCredentials(const char* login, const char* password) {
  try {
    if (!login || !password) return nullptr;
    return makeRecord<ZarvoCredentialsRecord>(
        SDKEnvironment::instance().getCredentialsFactory()->createCredentials(login, password));
  } catch (...) {
    return nullptr;
  }
}

// Drops only this record's reference; the object itself lives on while another shared pointer
// holds it. Null is accepted, as delete ignores it.
void zarvoDestroyCredentials(CredentialsHandle credentials) { delete credentials; }

ClientHandle zarvoCreateClient(const char* endpoint, CredentialsHandle credentials) {
  try {
    if (!endpoint || !ObjectOf(credentials)) return nullptr;
    return makeRecord<ZarvoClientRecord>(
        SDKEnvironment::instance().getClientFactory()->createClient(endpoint, credentials->object));
  } catch (...) {
    return nullptr;
  }
}

// The result tells whether there was a handle to destroy: 0 for null, 1 otherwise.
int32_t zarvoDestroyClient(ClientHandle client) {
  if (!client) return 0;
  try {
    delete client;
  } catch (...) {
  }
  return 1;
}

void zarvoSetDownloadFolder(ClientHandle client, const char* folder) {
  try {
    if (ObjectOf(client) && folder && client->object->settings()) client->object->settings()->setDownloadFolder(folder);
  } catch (...) {
  }
}

void zarvoSetUserAgent(ClientHandle client, const char* userAgent) {
  try {
    if (ObjectOf(client) && userAgent && client->object->settings())
      client->object->settings()->setUserAgent(userAgent);
  } catch (...) {
  }
}

// Unlike the folder and user agent setters, this passes a null callback on instead of ignoring it.
// userData is handed over unread.
void zarvoSetDataDownloadCallback(ClientHandle client, DataDownloadCallback callback, void* userData) {
  try {
    if (ObjectOf(client) && client->object->settings())
      client->object->settings()->setDataDownloadCallback(callback, userData);
  } catch (...) {
  }
}

int32_t zarvoCheckCredentials(ClientHandle client) {
  try {
    return ObjectOf(client) && client->object->checkCredentials() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

void zarvoTerminateDownload(ClientHandle client) {
  try {
    if (ObjectOf(client)) client->object->terminate();
  } catch (...) {
  }
}

// A null userData is refused with 0, just like a null source, so a source that needs no context
// must still be given some non-null pointer.
int32_t zarvoActivateMarineMode(ClientHandle client, MarineModeSource source, void* userData) {
  try {
    if (!ObjectOf(client) || !source || !userData) return 0;
    return client->object->activateMarineMode(source, userData) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int32_t zarvoDectivateMarineMode(ClientHandle client) {
  try {
    if (!ObjectOf(client)) return 0;
    return client->object->deactivateMarineMode() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

ResourceTokenHandle zarvoCreateResourceToken(ClientHandle client) {
  try {
    if (!ObjectOf(client)) return nullptr;
    return makeRecord<ZarvoResourceTokenRecord>(client->object->getResourceInfo());
  } catch (...) {
    return nullptr;
  }
}

void zarvoDestoryResourceToken(ResourceTokenHandle token) { delete token; }

// 0 stands for an empty catalogue, a null token and a failure alike.
int32_t zarvoResourceEntriesCount(ResourceTokenHandle token) {
  try {
    return ObjectOf(token) ? token->object->entryCount() : 0;
  } catch (...) {
    return 0;
  }
}

ResourceEntryHandle zarvoCreateResourceEntry(ResourceTokenHandle token, uint32_t index) {
  try {
    if (!ObjectOf(token)) return nullptr;
    const int32_t count = token->object->entryCount();
    // The sign is tested before the cast because a count of -1 would become 4294967295 and let
    // nearly every index through. With a count of 3, indexes 0 to 2 pass; whatever passes is below
    // an int32_t count, so casting it back loses nothing.
    if (count <= 0 || index >= static_cast<uint32_t>(count)) return nullptr;
    return makeRecord<ZarvoResourceEntryRecord>(token->object->entry(static_cast<int32_t>(index)));
  } catch (...) {
    return nullptr;
  }
}

void zarvoDestoryResourceEntry(ResourceEntryHandle entry) { delete entry; }

// -1 reports a missing entry or an exception, as in the other int32_t getters below that return a
// step or a count.
int32_t zarvoGetResourceEntryId(ResourceEntryHandle entry) {
  try {
    return ObjectOf(entry) ? entry->object->id() : -1;
  } catch (...) {
    return -1;
  }
}

// The failure value is UINT64_MAX, which leaves 0 usable as a real result.
uint64_t zarvoGetResourceEntryDACL(ResourceEntryHandle entry) {
  try {
    return ObjectOf(entry) ? entry->object->dacl() : UINT64_MAX;
  } catch (...) {
    return UINT64_MAX;
  }
}

// 0 means either not interactive or failed; the two cannot be told apart.
int32_t zarvoIsResourceEntryInteractive(ResourceEntryHandle entry) {
  try {
    return ObjectOf(entry) && entry->object->isInteractive() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int32_t zarvoGetResourceEntryDescription(ResourceEntryHandle entry, char* buffer, int32_t length) {
  try {
    // Non-positive lengths are stopped here, since -1 cast to size_t would pass for an enormous
    // buffer.
    if (!ObjectOf(entry) || length <= 0) return 0;
    return copyWhenFits(entry->object->description(), buffer, static_cast<size_t>(length)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int32_t zarvoGetResourceEntryTimeStep(ResourceEntryHandle entry) {
  try {
    return ObjectOf(entry) ? entry->object->timeStep() : -1;
  } catch (...) {
    return -1;
  }
}

int32_t zarvoGetResourceEntryFramesCount(ResourceEntryHandle entry) {
  try {
    return ObjectOf(entry) ? entry->object->timeFrames() : -1;
  } catch (...) {
    return -1;
  }
}

ServiceRegion zarvoGetResourceEntryRegion(ResourceEntryHandle entry) {
  try {
    if (ObjectOf(entry)) return entry->object->region();
  } catch (...) {
  }
  // Reached for a missing entry and after an exception; the caller cannot tell this from an entry
  // whose region really is all zeros.
  return ServiceRegion{0, 0, 0, 0};
}

int32_t zarvoGetResourceEntryLatitudeStep(ResourceEntryHandle entry) {
  try {
    return ObjectOf(entry) ? entry->object->latitudeStep() : -1;
  } catch (...) {
    return -1;
  }
}

int32_t zarvoGetResourceEntryLongitudeStep(ResourceEntryHandle entry) {
  try {
    return ObjectOf(entry) ? entry->object->longitudeStep() : -1;
  } catch (...) {
    return -1;
  }
}

int32_t zarvoGetResourceEntryMeteoIdsCount(ResourceEntryHandle entry) {
  try {
    return ObjectOf(entry) ? entry->object->meteoIdCount() : -1;
  } catch (...) {
    return -1;
  }
}

uint64_t zarvoGetResourceEntryMeteoId(ResourceEntryHandle entry, int32_t index) {
  try {
    // Valid indexes run from 0 to the count less one; others give the same UINT64_MAX as a
    // failure.
    if (!ObjectOf(entry) || index < 0 || index >= entry->object->meteoIdCount()) return UINT64_MAX;
    return entry->object->meteoId(index);
  } catch (...) {
    return UINT64_MAX;
  }
}

DataRequestHandle zarvoCreateDataRequest(int32_t options, int32_t resourceId, const ServiceRegion* region) {
  try {
    // The region is dereferenced for the factory, so it is mandatory; options and resourceId are
    // passed on unchecked.
    if (!region) return nullptr;
    return makeRecord<ZarvoDataRequestRecord>(
        SDKEnvironment::instance().getDataRequestFactory()->createDataRequest(options, resourceId, *region));
  } catch (...) {
    return nullptr;
  }
}

void zarvoDestroyDataRequest(DataRequestHandle request) { delete request; }

void zarvoAddMeteoId(DataRequestHandle request, uint64_t meteoId) {
  try {
    if (ObjectOf(request)) request->object->addMeteoId(meteoId);
  } catch (...) {
  }
}

void zarvoAddTimePoint(DataRequestHandle request, int64_t time) {
  try {
    if (ObjectOf(request)) request->object->addTimePoint(time);
  } catch (...) {
  }
}

void zarvoAddTimePeriod(DataRequestHandle request, int32_t from, int64_t to, int32_t step) {
  try {
    if (ObjectOf(request)) request->object->addTimePeriod(from, to, step);
  } catch (...) {
  }
}

int32_t zarvoDownloadForecastData(ClientHandle client, ResourceTokenHandle catalogue, DataRequestHandle request,
                                  char* path, uint32_t pathLength, char* message, uint32_t messageLength) {
  int32_t result = 0;
  try {
    // This early return leaves both the path and message buffers as they were.
    if (!ObjectOf(client) || !catalogue || !request) return 0;
    // A path that would not fit the caller's buffer is refused before its
    // file is written: the caller could never find it.
    const size_t longestPath = path && pathLength != 0 ? pathLength - 1 : 0;
    std::string savedPath;
    // The limit is in characters without the terminator: a pathLength of 260 allows 259, and a
    // missing or zero-length buffer gives 0.
    const bool downloaded = client->object->download(catalogue->object, request->object, longestPath, savedPath);
    std::string status = client->object->statusMessage();
    if (downloaded) {
      // Success is reported only once the path is in the caller's buffer; otherwise the result
      // stays 0 and the status is replaced by the reason.
      if (copyWhenFits(savedPath, path, pathLength)) {
        result = 1;
      } else {
        status = kPathBufferTooSmall;
      }
    }
    // A message that does not fit is dropped whole, not cut, and does not change the result.
    if (message && messageLength != 0) copyWhenFits(status, message, messageLength);
  } catch (...) {
  }
  return result;
}

}  // extern "C"
