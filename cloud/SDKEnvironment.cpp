/*
 * Builds one set of factories on the first instance() call; the function-local static makes that
 * construction thread-safe and keeps the set until static destruction.
 */
#include "cloud/SDKEnvironment.h"

namespace zarvo {

SDKEnvironment::SDKEnvironment() {
  credentialsFactory_ = std::make_shared<CredentialsFactoryImpl>();
  dataRequestFactory_ = std::make_shared<DataRequestFactoryImpl>();
  settingsFactory_ = std::make_shared<SettingsFactoryImpl>();
  clientFactory_ = std::make_shared<ClientFactoryImpl>();
  rdasFactory_ = std::make_shared<RDASFactory>();
}

SDKEnvironment& SDKEnvironment::instance() {
  static SDKEnvironment environment;
  return environment;
}

}  // namespace zarvo
