#ifndef ZARVO_TOOLS_REQUEST_SERVICE_STATUS_H
#define ZARVO_TOOLS_REQUEST_SERVICE_STATUS_H

#include <cstdint>

namespace zarvo {
namespace testservice {

// Status codes of the local service's refusals (0 is success).
enum ServiceStatus : int32_t {
  kStatusInvalidCredentials = 2,
  kStatusUnknownResource = 4,
  kStatusNothingRequested = 5,
  kStatusOutsideForecast = 6,
  kStatusOutsideRegion = 7,
};

}  // namespace testservice
}  // namespace zarvo

#endif
