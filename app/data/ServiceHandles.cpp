/*
 * Reads the data service's address from the application configuration.
 */
#include "data/ServiceHandles.h"

#include "shell/AppConfig.h"

namespace skelvane {

QString dataServiceEndpoint() { return AppConfig::value(QStringLiteral("dataServiceEndpoint")); }

}  // namespace skelvane
