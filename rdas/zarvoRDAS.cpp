/*
 * Wraps the C++ rapid-data objects in small heap records so that C callers can hold them as opaque
 * handles. A caller creates a client and a request, passes both to the download, reads the
 * response through the getters and destroys each handle when done. Status results are 1 for
 * success and 0 for failure, and a bad argument gives the same 0 as a caught exception. Creating,
 * downloading and reading catch everything, because an exception must not unwind into C code.
 */
#include "rdas/zarvoRDAS.h"

#include <memory>

#include "cloud/SDKEnvironment.h"

struct ZarvoRDASClientRecord {
  std::shared_ptr<zarvo::IRDASClient> object;
};
struct ZarvoRDASRequestRecord {
  std::shared_ptr<zarvo::IRDASRequest> object;
};
struct ZarvoRDASResponseRecord {
  std::shared_ptr<zarvo::IRDASResponse> object;
};

namespace {

using zarvo::SDKEnvironment;

template <typename Record>
bool hasObject(const Record* record) {
  // The record is tested before its pointer is read, so a null handle and an empty record are both
  // refused.
  return record && record->object;
}

template <typename Record>
int32_t destroy(Record* record) {
  // Null is reported as 0 and nothing is freed. Otherwise only this record's share of the object
  // is dropped, and the handle dangles afterwards, so it must be destroyed just once.
  if (!record) return 0;
  delete record;
  return 1;
}

}  // namespace

extern "C" {

RDASClientHandle zarvoCreateRDASClient(const char* endpoint) {
  try {
    if (!endpoint) return nullptr;
    auto client = SDKEnvironment::instance().getRDASFactory()->createClient(endpoint);
    // An empty result becomes a null handle, so the caller needs only one test for failure.
    return client ? new ZarvoRDASClientRecord{client} : nullptr;
  } catch (...) {
    return nullptr;
  }
}

RDASRequestHandle zarvoCreateRDASRequest(int64_t timeStamp, int32_t dataType, const ServiceRegion* region) {
  try {
    if (!region) return nullptr;
    auto request = SDKEnvironment::instance().getRDASFactory()->createRequest(*region, timeStamp, dataType);
    return request ? new ZarvoRDASRequestRecord{request} : nullptr;
  } catch (...) {
    return nullptr;
  }
}

int32_t zarvoDownloadRDASData(RDASClientHandle client, RDASRequestHandle request, RDASResponseHandle* response) {
  try {
    if (!hasObject(client) || !hasObject(request) || !response) return 0;
    auto answer = client->object->download(request->object);
    // On this and the earlier failures *response is left untouched, so a caller that sets it to
    // null first can tell them from an error answer.
    if (!answer) return 0;
    *response = new ZarvoRDASResponseRecord{answer};
    // An error answer also returns 0, but *response is already set: the caller can read the code
    // with zarvoGetResponseError and still has to destroy the handle.
    return answer->isError() ? 0 : 1;
  } catch (...) {
    return 0;
  }
}

int32_t zarvoGetResponseDataGrain(RDASResponseHandle response, uint8_t* grain) {
  try {
    // The mask below keeps the low 8 bits of the grain, so 0x102 would come out as 0x02.
    if (!hasObject(response) || !grain) return 0;
    *grain = static_cast<uint8_t>(response->object->getGrain() & 0xff);
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t zarvoGetResponseDataRegion(RDASResponseHandle response, ServiceRegion* region) {
  try {
    if (!hasObject(response) || !region) return 0;
    *region = response->object->getRegion();
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t zarvoGetResponseDataResolution(RDASResponseHandle response, double* resolution) {
  try {
    if (!hasObject(response) || !resolution) return 0;
    *resolution = response->object->getResolution();
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t zarvoGetResponseDataSize(RDASResponseHandle response, int32_t* size) {
  try {
    if (!hasObject(response) || !size) return 0;
    *size = response->object->getDataSize();
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t zarvoGetResponseError(RDASResponseHandle response, int32_t* error) {
  try {
    if (!hasObject(response) || !error) return 0;
    *error = response->object->getError();
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t zarvoTakeResponseDataOwnership(RDASResponseHandle response, void** data, int32_t* count) {
  try {
    // A non-null *data is refused, so a buffer the caller still holds is not overwritten and lost.
    if (!hasObject(response) || !data || *data || !count) return 0;
    *count = response->object->getDataSize();
    *data = response->object->takeData();
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t zarvoDestroyRDASClient(RDASClientHandle client) { return destroy(client); }

int32_t zarvoDestroyRDASRequest(RDASRequestHandle request) { return destroy(request); }

int32_t zarvoDestroyRDASResponse(RDASResponseHandle response) { return destroy(response); }

int32_t zarvoCloneResponseData(void) { return 0; }

int32_t zarvoGetResponseErrorMessage(void) { return 0; }

}  // extern "C"
