/*
 * Asks AppConfig for the endpoint on every call, keeping no copy.
 */
#include "base/ServiceHandles.h"

#include "base/AppConfig.h"

namespace skelvane {

QString dataServiceEndpoint() { return AppConfig::value(QStringLiteral("dataServiceEndpoint")); }

}  // namespace skelvane
