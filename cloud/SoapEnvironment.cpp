#include "cloud/SoapEnvironment.h"

#include <openssl/crypto.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <new>

#include "cloud/DimeOptions.h"
#include "common/LogDebugMessage.h"

namespace zarvo {

namespace {

constexpr int kReceiveTimeoutSeconds = 90;
constexpr int kSendTimeoutSeconds = 90;
constexpr int kConnectTimeoutSeconds = 15;
constexpr int kPollSliceMilliseconds = 100;
constexpr const char* kPathTooLong = "Path buffer too small";

SoapHandle* handleOf(struct soap* soap) { return static_cast<SoapHandle*>(soap); }

bool stopRequested(const SoapHandle* handle) { return handle->eventHandler && handle->eventHandler->isTerminated(); }

// Short enough for a caller's message buffer of 255 bytes with a folder of
// usual length.
std::string attachmentTooLarge(uint64_t declared, std::string folder) {
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return "Attachment too large (" + std::to_string(declared) + " bytes, over " +
         std::to_string(kMaxAttachmentSize >> 30) + " GiB): nothing was saved in \"" + folder +
         "\". Ask for a smaller region, fewer steps or fields.";
}

int failTransfer(struct soap* soap, const std::string& reason) {
  SoapHandle* handle = handleOf(soap);
  if (!reason.empty() && handle->hookFailure.empty()) handle->hookFailure = reason;
  soap->error = SOAP_EOF;
  soap->errnum = errno;
  return SOAP_EOF;
}

// Waits for data in short slices so that a stop request ends a stalled
// exchange at once instead of after the whole receive time-out.
size_t pollingRecv(struct soap* soap, char* buffer, size_t length) {
  SoapHandle* handle = handleOf(soap);
  if (soap_valid_socket(soap->socket) && !soap->ssl) {
    const int seconds = soap->recv_timeout > 0 ? soap->recv_timeout : kReceiveTimeoutSeconds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      if (stopRequested(handle)) return 0;
      pollfd descriptor{soap->socket, POLLIN, 0};
      const int ready = ::poll(&descriptor, 1, kPollSliceMilliseconds);
      if (ready > 0 || (ready < 0 && errno != EINTR)) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        soap->errnum = ETIMEDOUT;
        return 0;
      }
    }
  }
  return handle->socketRecv(soap, buffer, length);
}

std::string temporaryFolder() {
  std::error_code error;
  std::string folder = std::filesystem::temp_directory_path(error).string();
  if (error || folder.empty()) folder = "/tmp";
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

// The name without any folder part the service may have put before it.
std::string lastPathComponent(const std::string& name) {
  const auto cut = name.find_last_of("/\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// gSOAP hands the attachment hook a received options field without its
// length but always followed by a NUL, which ends the name at the latest.
// (A field shorter than the option's 4-byte header cannot be told from a
// longer one through the hook; gSOAP's own DIME code reads those 4 bytes the
// same way.)
constexpr size_t kReceivedOptionsLength = kMaxDimeOptionsLength + 1;

}  // namespace

void ConfigureSoapContext(struct soap* soap) {
  soap->recv_timeout = kReceiveTimeoutSeconds;
  soap->send_timeout = kSendTimeoutSeconds;
  soap->connect_timeout = kConnectTimeoutSeconds;
  soap->z_level = 9;
  // A peer that hangs up must not raise SIGPIPE in the host process.
  soap->socket_flags = MSG_NOSIGNAL;
  // Element names are matched by their local part: the service qualifies
  // some child elements (statusCode) although the schema leaves them
  // unqualified, and reading them as missing would turn an error into 0.
  soap_set_imode(soap, SOAP_XML_IGNORENS);
}

SoapHandle::SoapHandle(SoapEnvironment* owner) : soap(SOAP_IO_DEFAULT), environment(owner) {
  ConfigureSoapContext(this);
  socketRecv = frecv;
  frecv = pollingRecv;
}

SoapHandle::~SoapHandle() {
  soap_destroy(this);
  soap_end(this);
}

SoapEnvironment::SoapEnvironment() = default;

SoapEnvironment::~SoapEnvironment() { close(); }

void SoapEnvironment::open() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (open_) return;
  handle_ = std::make_unique<SoapHandle>(this);
  handle_->fdimewriteopen = attachmentOpen;
  handle_->fdimewrite = attachmentWrite;
  handle_->fdimewriteclose = attachmentClose;
  open_ = true;
}

void SoapEnvironment::close() {
  const bool wasOpen = open_.exchange(false);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!wasOpen) return;
  handle_.reset();
  // The exchange ran on the caller's thread, and OpenSSL keeps per-thread
  // state for it (the random generator of the credential padding) that it
  // frees only when that thread ends. A pool thread of the host may end after
  // OpenSSL's exit-time clean-up has removed the keys of that state, which
  // then stays behind; so nothing of ours is left on the thread.
  OPENSSL_thread_stop();
}

bool SoapEnvironment::isActive(bool locked) {
  if (!locked) return open_;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return open_ && handle_;
}

void SoapEnvironment::setSettings(std::shared_ptr<ISettings> settings) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (handle_) handle_->settings = std::move(settings);
}

void SoapEnvironment::setEventHandler(std::shared_ptr<IDownloadEventHandler> handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (handle_) handle_->eventHandler = std::move(handler);
}

void SoapEnvironment::setLongestPath(size_t longestPath) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (handle_) handle_->longestPath = longestPath;
}

std::string SoapEnvironment::DownloadFilePath(const std::string& folder, const char* options, size_t length) {
  const std::string base = folder.empty() ? temporaryFolder() : folder;
  LogDebugMessage("SoapEnvironment::DownloadFilePath downloadFilePath: '%s'", base.c_str());
  const std::string name = lastPathComponent(DimeOptionName(options, length));
  if (name.empty() || name == "." || name == "..") return {};
  const std::string path = base + name;
  LogDebugMessage("SoapEnvironment::DownloadFilePath downloadFilePath 2: '%s'", path.c_str());
  return path;
}

void* SoapEnvironment::attachmentOpen(struct soap* soap, const char*, const char*, const char* options) {
  SoapHandle* handle = handleOf(soap);
  try {
    if (handle->eventHandler) {
      handle->eventHandler->started();
      if (handle->eventHandler->isTerminated()) {
        failTransfer(soap, std::string());
        return nullptr;
      }
    }
    const uint64_t declared = soap->dime.size;
    if (declared > kMaxAttachmentSize) {
      failTransfer(soap, attachmentTooLarge(declared, handle->settings ? handle->settings->downloadFolder() : ""));
      return nullptr;
    }
    if (handle->attachments.size() >= kMaxAttachmentsPerAnswer) {
      failTransfer(soap, "Too many attachments");
      return nullptr;
    }
    auto attachment = std::make_unique<DownloadAttachment>();
    attachment->size = static_cast<uint32_t>(declared);
    if (attachment->size > 0) {
      const std::string folder = handle->settings ? handle->settings->downloadFolder() : std::string();
      attachment->path = DownloadFilePath(folder, options, kReceivedOptionsLength);
      if (attachment->path.empty()) {
        failTransfer(soap, "Invalid attachment name");
        return nullptr;
      }
      if (attachment->path.size() > handle->longestPath) {
        failTransfer(soap, kPathTooLong);
        return nullptr;
      }
      attachment->data.reserve(attachment->size);
      if (handle->settings && handle->settings->dataDownloadCallback())
        handle->settings->dataDownloadCallback()(0, attachment->size, handle->settings->dataDownloadUserData());
    }
    handle->attachments.push_back(std::move(attachment));
    return handle->attachments.back().get();
  } catch (const std::bad_alloc&) {
    failTransfer(soap, "Out of memory");
  } catch (...) {
    failTransfer(soap, "Unknown error");
  }
  return nullptr;
}

int SoapEnvironment::attachmentWrite(struct soap* soap, void* record, const char* buffer, size_t length) {
  SoapHandle* handle = handleOf(soap);
  try {
    if (handle->eventHandler) {
      handle->eventHandler->progress();
      if (handle->eventHandler->isTerminated()) return failTransfer(soap, std::string());
    }
    SoapEnvironment* environment = handle->environment;
    std::lock_guard<std::recursive_mutex> lock(environment->mutex_);
    auto* attachment = static_cast<DownloadAttachment*>(record);
    bool written = false;
    if (attachment && buffer &&
        static_cast<uint64_t>(attachment->received) + length <= static_cast<uint64_t>(attachment->size)) {
      attachment->data.insert(attachment->data.end(), buffer, buffer + length);
      attachment->received += static_cast<uint32_t>(length);
      written = true;
      if (handle->settings && handle->settings->dataDownloadCallback())
        handle->settings->dataDownloadCallback()(attachment->received, attachment->size,
                                                 handle->settings->dataDownloadUserData());
    }
    if (!environment->open_) return SOAP_EOF;
    if (!written) return failTransfer(soap, "Attachment larger than declared");
    return SOAP_OK;
  } catch (const std::bad_alloc&) {
    return failTransfer(soap, "Out of memory");
  } catch (...) {
    return failTransfer(soap, "Unknown error");
  }
}

void SoapEnvironment::attachmentClose(struct soap* soap, void*) {
  SoapHandle* handle = handleOf(soap);
  try {
    if (handle->eventHandler) handle->eventHandler->finished();
  } catch (...) {
  }
}

}  // namespace zarvo
