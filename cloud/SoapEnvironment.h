#ifndef ZARVO_CLOUD_SOAP_ENVIRONMENT_H
#define ZARVO_CLOUD_SOAP_ENVIRONMENT_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cloud/Client.h"
#include "cloud/Settings.h"
#include "stdsoap2.h"

namespace zarvo {

// Limits on what the service may declare: one attachment (and its inflated
// form) is held in memory or written in one piece, so sizes beyond these are
// refused instead of being trusted.
constexpr uint64_t kMaxAttachmentSize = 1ull << 30;
constexpr uint64_t kMaxInflatedSize = 2ull << 30;
constexpr size_t kMaxAttachmentsPerAnswer = 16;

// One DIME attachment received by the running download.
struct DownloadAttachment {
  std::string path;
  std::vector<uint8_t> data;
  uint32_t size = 0;
  uint32_t received = 0;
};

class SoapEnvironment;

// The gSOAP context plus what the attachment hooks need to reach through it.
class SoapHandle : public soap {
 public:
  explicit SoapHandle(SoapEnvironment* owner);
  virtual ~SoapHandle();
  SoapHandle(const SoapHandle&) = delete;
  SoapHandle& operator=(const SoapHandle&) = delete;

  std::shared_ptr<ISettings> settings;
  std::shared_ptr<IDownloadEventHandler> eventHandler;
  SoapEnvironment* environment;
  std::vector<std::unique_ptr<DownloadAttachment>> attachments;
  // Longest attachment path the caller can take.
  size_t longestPath = SIZE_MAX;
  // Why a hook refused the transfer; empty when none did.
  std::string hookFailure;
  size_t (*socketRecv)(struct soap*, char*, size_t) = nullptr;
};

class SoapEnvironment {
 public:
  SoapEnvironment();
  ~SoapEnvironment();
  SoapEnvironment(const SoapEnvironment&) = delete;
  SoapEnvironment& operator=(const SoapEnvironment&) = delete;

  void open();
  void close();
  bool isActive(bool locked);
  void setSettings(std::shared_ptr<ISettings> settings);
  void setEventHandler(std::shared_ptr<IDownloadEventHandler> handler);
  void setLongestPath(size_t longestPath);
  SoapHandle* context() { return handle_.get(); }

  // Full path for the attachment's file name, read from the `length` bytes of
  // its DIME options field, inside `folder`; empty when the field is short or
  // unterminated or the name unusable (empty, "." or ".."). The folder is used
  // as given: callers end it with a separator; empty means the system
  // temporary folder.
  static std::string DownloadFilePath(const std::string& folder, const char* options, size_t length);

  static void* attachmentOpen(struct soap* soap, const char* id, const char* type, const char* options);
  static int attachmentWrite(struct soap* soap, void* handle, const char* buffer, size_t length);
  static void attachmentClose(struct soap* soap, void* handle);

 private:
  std::atomic<bool> open_{false};
  std::recursive_mutex mutex_;
  std::unique_ptr<SoapHandle> handle_;
};

// Context settings shared by every exchange of the library.
void ConfigureSoapContext(struct soap* soap);

}  // namespace zarvo

#endif
