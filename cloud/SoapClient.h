/*
 * Declares a client that fetches the forecast catalogue and downloads forecast data over one gSOAP
 * session. It is also a download event handler, so the hooks of that session can poll the stop
 * flag that terminate() sets. An atomic claim on the session keeps two exchanges from overlapping.
 */
#ifndef ZARVO_CLOUD_SOAP_CLIENT_H
#define ZARVO_CLOUD_SOAP_CLIENT_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "cloud/Client.h"
#include "cloud/SoapEnvironment.h"

namespace zarvo {

// Event handlers are passed as shared_ptr, which shared_from_this() can supply, but only while a
// shared_ptr already owns the client.
class SoapClient final : public IClient,
                         public IDownloadEventHandler,
                         public std::enable_shared_from_this<SoapClient> {
 public:
  SoapClient(std::string endpoint, std::shared_ptr<ICredentials> credentials, std::shared_ptr<ISettings> settings);
  virtual ~SoapClient();
  SoapClient(const SoapClient&) = delete;
  SoapClient& operator=(const SoapClient&) = delete;

  std::shared_ptr<ISettings> settings() override { return settings_; }
  bool checkCredentials() override { return true; }
  std::shared_ptr<IResourceInfo> getResourceInfo() override;
  bool download(std::shared_ptr<IResourceInfo> catalogue, std::shared_ptr<IDataRequest> request,
                size_t longestPath, std::string& outPath) override;
  // Returns the flag's former value: false for the first request, true if a stop was already
  // pending.
  bool terminate() override { return stop_.exchange(true); }
  bool activateMarineMode(MarineModeSource source, void* userData) override;
  bool deactivateMarineMode() override;
  int32_t statusCode() const override;
  std::string statusMessage() const override;

  // The three notifications need no work here; a transfer is stopped through isTerminated(), which
  // the hooks ask right after started() and progress().
  void started() override {}
  void progress() override {}
  void finished() override {}
  bool isTerminated() const override { return stop_; }

  // The plain envelope text before encryption (exposed for its tests).
  std::string credentialsEnvelope(ISettings& settings, int64_t userTime, int64_t salt) const;
  std::string credentialsKey(ISettings& settings) const;
  static uint64_t computeMdacl(const IResourceInfo* catalogue, const IDataRequest& request);

 private:
  void setStatus(int32_t code, const std::string& message);
  bool runDownload(const IDataRequest& request, uint64_t mask, size_t longestPath, std::string& outPath);
  std::shared_ptr<IResourceInfo> runCatalogueRequest();

  const std::string endpoint_;
  std::shared_ptr<ICredentials> credentials_;
  std::shared_ptr<ISettings> settings_;
  // Mutable so that const members can lock it too.
  mutable std::mutex statusMutex_;
  int32_t statusCode_ = 0;
  std::string statusMessage_;
  std::atomic<bool> stop_{false};
  // Claimed atomically by the exchange that runs, so that two threads can
  // never share the session's gSOAP context.
  std::atomic<bool> busy_{false};
  // An open session holds a shared_ptr to its event handler until close() drops the handle.
  SoapEnvironment session_;
  bool marineMode_ = false;
  MarineModeSource marineSource_ = nullptr;
  void* marineUserData_ = nullptr;
};

}  // namespace zarvo

#endif
