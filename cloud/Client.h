#ifndef ZARVO_CLOUD_CLIENT_H
#define ZARVO_CLOUD_CLIENT_H

#include <cstdint>
#include <memory>
#include <string>

#include "cloud/Credentials.h"
#include "cloud/DataRequest.h"
#include "cloud/ResourceInfo.h"
#include "zarvoServiceTypes.h"
#include "cloud/Settings.h"

namespace zarvo {

// Clients live only in shared pointers, hence no virtual destructor here.
class IClient {
 public:
  virtual std::shared_ptr<ISettings> settings() = 0;
  virtual bool checkCredentials() = 0;
  virtual std::shared_ptr<IResourceInfo> getResourceInfo() = 0;
  // `longestPath` is the longest saved path the caller can take: an
  // attachment whose path would be longer is refused before anything is
  // written.
  virtual bool download(std::shared_ptr<IResourceInfo> catalogue, std::shared_ptr<IDataRequest> request,
                        size_t longestPath, std::string& outPath) = 0;
  virtual bool terminate() = 0;
  virtual bool activateMarineMode(MarineModeSource source, void* userData) = 0;
  virtual bool deactivateMarineMode() = 0;
  virtual int32_t statusCode() const = 0;
  virtual std::string statusMessage() const = 0;

 protected:
  ~IClient() = default;
};

class IDownloadEventHandler {
 public:
  virtual void started() = 0;
  virtual void progress() = 0;
  virtual void finished() = 0;
  virtual bool isTerminated() const = 0;

 protected:
  ~IDownloadEventHandler() = default;
};

class IClientFactory {
 public:
  virtual ~IClientFactory() = default;
  virtual std::shared_ptr<IClient> createClient(const std::string& endpoint,
                                                std::shared_ptr<ICredentials> credentials) = 0;
};

class ClientFactoryImpl : public IClientFactory {
 public:
  std::shared_ptr<IClient> createClient(const std::string& endpoint,
                                        std::shared_ptr<ICredentials> credentials) override;
};

}  // namespace zarvo

#endif
