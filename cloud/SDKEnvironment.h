/*
 * Gives callers a single place to get the client library's factories. Each getter returns a shared
 * pointer to the same factory object every time, so state kept in a factory is seen by all who use
 * it.
 */
#ifndef ZARVO_CLOUD_SDK_ENVIRONMENT_H
#define ZARVO_CLOUD_SDK_ENVIRONMENT_H

#include <memory>

#include "cloud/Client.h"
#include "cloud/Credentials.h"
#include "cloud/DataRequest.h"
#include "cloud/RDAS.h"
#include "cloud/Settings.h"

namespace zarvo {

// The process-wide home of the client library's factories; each library
// that links the client library has its own.
class SDKEnvironment {
 public:
  static SDKEnvironment& instance();

  std::shared_ptr<IClientFactory> getClientFactory() const { return clientFactory_; }
  std::shared_ptr<ICredentialsFactory> getCredentialsFactory() const { return credentialsFactory_; }
  std::shared_ptr<IDataRequestFactory> getDataRequestFactory() const { return dataRequestFactory_; }
  std::shared_ptr<ISettingsFactory> getSettingsFactory() const { return settingsFactory_; }
  std::shared_ptr<IRDASFactory> getRDASFactory() const { return rdasFactory_; }

 private:
  // Private, so outside code goes through instance() instead of building a second set.
  SDKEnvironment();

  std::shared_ptr<IClientFactory> clientFactory_;
  std::shared_ptr<ICredentialsFactory> credentialsFactory_;
  std::shared_ptr<IDataRequestFactory> dataRequestFactory_;
  // Holds the defaults that ClientFactoryImpl::createClient() copies into each new client's
  // settings.
  std::shared_ptr<ISettingsFactory> settingsFactory_;
  std::shared_ptr<IRDASFactory> rdasFactory_;
};

}  // namespace zarvo

#endif
