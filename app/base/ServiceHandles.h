#pragma once

#include <QString>
#include <memory>
#include <type_traits>

#include "request/zarvoRequest.h"

namespace skelvane {

// Handles of the forecast-data client with shared ownership: a login that
// replaces the session's pair never frees what a running download still uses.
using SharedCredentials = std::shared_ptr<std::remove_pointer_t<CredentialsHandle>>;
using SharedResourceToken = std::shared_ptr<std::remove_pointer_t<ResourceTokenHandle>>;

inline SharedCredentials shareCredentials(CredentialsHandle handle) {
  return handle ? SharedCredentials(handle, zarvoDestroyCredentials) : nullptr;
}

inline SharedResourceToken shareResourceToken(ResourceTokenHandle handle) {
  return handle ? SharedResourceToken(handle, zarvoDestoryResourceToken) : nullptr;
}

// The endpoint of the forecast-data service (setting "dataServiceEndpoint").
QString dataServiceEndpoint();

}  // namespace skelvane
