/*
 * Runs downloads and catalogue requests against the cloud service through gSOAP. Both public calls
 * claim the client, open the session, encrypt a fresh credential envelope, make the SOAP call and
 * close the session again. A download first turns the requested meteo ids into a bit mask using
 * the catalogue, then handles the attachment according to the request options. A catalogue request
 * can go through a stream buffer instead of the network when marine mode is on. Results come back
 * as return values, and the reason for a failed call is kept in the status fields.
 */
#include "cloud/SoapClient.h"

#include <cstdlib>
#include <ctime>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "cloud/AttachmentFile.h"
#include "cloud/SDKEnvironment.h"
#include "cloud/TransferFailure.h"
#include "cloud/ZarvoStreamBuffer.h"
#include "common/LogDebugMessage.h"
#include "zarvoH.h"

namespace zarvo {

namespace {

constexpr const char* kEnvelopeTemplate =
    "<cloud:UserData><login>{login}</login><password>{password}</password><userAgent>{userAgent}</userAgent>"
    "<userTime>{userTime}</userTime><salt>{salt}</salt></cloud:UserData>";

// The service expects an explicitly empty SOAPAction header.
constexpr const char* kNoAction = "";

void replaceFirst(std::string& text, const std::string& placeholder, const std::string& value) {
  const auto at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

// Holds the busy flag for the length of a scope without ever waiting. exchange() sets the flag and
// reports its old value in one step, so of two simultaneous callers just one sees false and wins.
// The loser must not clear the flag in its destructor, or it would release the winner's claim.
class BusyClaim {
 public:
  explicit BusyClaim(std::atomic<bool>& flag) : flag_(flag), claimed_(!flag.exchange(true)) {}
  ~BusyClaim() {
    if (claimed_) flag_ = false;
  }
  BusyClaim(const BusyClaim&) = delete;
  BusyClaim& operator=(const BusyClaim&) = delete;
  bool claimed() const { return claimed_; }

 private:
  std::atomic<bool>& flag_;
  bool claimed_;
};

// Finds the attachment whose address equals the data pointer in the response. If none matches, the
// last attachment received is used, and null is returned when there are none.
const DownloadAttachment* answerAttachment(const SoapHandle& context, const cloud__DIMEData& data) {
  for (const auto& attachment : context.attachments) {
    if (static_cast<const void*>(attachment.get()) == static_cast<const void*>(data.__ptr)) return attachment.get();
  }
  return context.attachments.empty() ? nullptr : context.attachments.back().get();
}

}  // namespace

SoapClient::SoapClient(std::string endpoint, std::shared_ptr<ICredentials> credentials,
                       std::shared_ptr<ISettings> settings)
    : endpoint_(std::move(endpoint)), credentials_(std::move(credentials)), settings_(std::move(settings)) {}

SoapClient::~SoapClient() { session_.close(); }

void SoapClient::setStatus(int32_t code, const std::string& message) {
  // Code and message change under one lock. Both can be read from another thread while a request
  // is running.
  std::lock_guard<std::mutex> lock(statusMutex_);
  statusCode_ = code;
  statusMessage_ = message;
}

int32_t SoapClient::statusCode() const {
  std::lock_guard<std::mutex> lock(statusMutex_);
  return statusCode_;
}

std::string SoapClient::statusMessage() const {
  std::lock_guard<std::mutex> lock(statusMutex_);
  return statusMessage_;
}

// Affects catalogue requests; runDownload() does not look at the mode and needs an endpoint either
// way.
bool SoapClient::activateMarineMode(MarineModeSource source, void* userData) {
  marineMode_ = true;
  marineSource_ = source;
  marineUserData_ = userData;
  return true;
}

bool SoapClient::deactivateMarineMode() {
  marineMode_ = false;
  return true;
}

std::string SoapClient::credentialsEnvelope(ISettings& settings, int64_t userTime, int64_t salt) const {
  std::string text = kEnvelopeTemplate;
  // Base64 text contains no braces or angle brackets, so a login or password can neither be taken
  // for a later placeholder nor break the XML.
  replaceFirst(text, "{login}", Base64Encode(credentials_->login()));
  replaceFirst(text, "{password}", Base64Encode(credentials_->password()));
  replaceFirst(text, "{userAgent}", Base64Encode(settings.userAgent()));
  replaceFirst(text, "{userTime}", std::to_string(userTime));
  replaceFirst(text, "{salt}", std::to_string(salt));
  return text;
}

std::string SoapClient::credentialsKey(ISettings& settings) const {
  const time_t now = std::time(nullptr);
  std::srand(static_cast<unsigned>(now));
  const int salt = std::rand();
  const std::string envelope = credentialsEnvelope(settings, static_cast<int64_t>(now), salt);
  const auto encoder = settings.cryptoEncoder();
  // An empty result means there is no usable key, and both callers report it as "Credential
  // encryption failed".
  if (!encoder) return {};
  return encoder->encode(reinterpret_cast<const uint8_t*>(envelope.data()), envelope.size());
}

// Builds the access mask for a download: bit i is set when the id at position i of the catalogue
// entry is among the requested ids. With entry ids 10, 20, 30 and a request for 30 and 10, bits 0
// and 2 are set and the mask is 5. The order of the request does not matter. A result of 0 means
// no catalogue, no matching resource or no id in common, and download() then refuses the request.
uint64_t SoapClient::computeMdacl(const IResourceInfo* catalogue, const IDataRequest& request) {
  if (!catalogue) return 0;
  std::shared_ptr<IResourceInfoEntry> match;
  for (int32_t i = 0; i < catalogue->entryCount(); ++i) {
    auto entry = catalogue->entry(i);
    // The loop goes on after a match, so the last entry with this id is used.
    if (entry && entry->id() == request.resourceId()) match = entry;
  }
  if (!match) return 0;
  uint64_t mask = 0;
  const uint64_t* ids = request.meteoIds();
  for (int32_t i = 0; i < match->meteoIdCount(); ++i) {
    const uint64_t id = match->meteoId(i);
    for (size_t k = 0; ids && k < request.meteoIdCount(); ++k) {
      if (ids[k] == id) {
        // Shifting a 64-bit value by 64 or more is undefined, so the position wraps: position 65
        // sets bit 1.
        mask |= 1ull << (static_cast<uint32_t>(i) % 64);
        break;
      }
    }
  }
  return mask;
}

bool SoapClient::download(std::shared_ptr<IResourceInfo> catalogue, std::shared_ptr<IDataRequest> request,
                          size_t longestPath, std::string& outPath) {
  // Shared with getResourceInfo(), so one client runs a single request at a time and a second call
  // returns at once. The refusals before setStatus() leave the status of the previous request in
  // place.
  BusyClaim claim(busy_);
  if (!claim.claimed() || session_.isActive(false)) return false;
  if (!request) return false;
  const uint64_t mask = computeMdacl(catalogue.get(), *request);
  if (mask == 0) return false;
  if (!settings_ || !credentials_) return false;
  session_.open();
  setStatus(0, "Success");
  bool result = false;
  if (session_.isActive(true)) result = runDownload(*request, mask, longestPath, outPath);
  // A stop belongs to the download that ran, however late it came: one that
  // landed after the transfer had completed must not fail the next download.
  stop_ = false;
  session_.setEventHandler(nullptr);
  session_.close();
  return result;
}

bool SoapClient::runDownload(const IDataRequest& request, uint64_t mask, size_t longestPath, std::string& outPath) {
  // gSOAP treats an empty endpoint as "use standard input and output".
  if (endpoint_.empty()) {
    setStatus(-1, "Unknown error");
    return false;
  }
  std::string key = credentialsKey(*settings_);
  if (key.empty()) {
    LogDebugMessage("Download failed: the credential envelope could not be encrypted");
    setStatus(-1, "Credential encryption failed");
    return false;
  }
  SoapHandle* context = session_.context();
  cloud__Credentials credentials;
  // The field takes a pointer into key, so key has to outlive the SOAP call.
  credentials.key = &key[0];
  credentials.version = 1;

  // The request's time points are copied because the SOAP structure gets a pointer to this
  // vector's own storage, which must last until the call returns.
  std::vector<int64_t> times(request.timePoints(), request.timePoints() + request.timePointCount());
  cloud__DataRequest parameters;
  parameters.resourceID = request.resourceId();
  parameters.mdacl = mask;
  parameters.timePoints.__ptr = times.empty() ? nullptr : times.data();
  parameters.timePoints.__size = static_cast<int>(times.size());
  const ServiceRegion region = request.region();
  parameters.dataRegion.top = region.top;
  parameters.dataRegion.bottom = region.bottom;
  parameters.dataRegion.left = region.left;
  parameters.dataRegion.right = region.right;

  session_.setSettings(settings_);
  session_.setLongestPath(longestPath);
  // Requires the client to be owned by a shared_ptr, as createClient() arranges. download()
  // removes the handler again after this method returns, on failure as well as success.
  session_.setEventHandler(shared_from_this());
  cloud__DataResponse response;
  const int error = soap_call_cloud__getData(context, endpoint_.c_str(), kNoAction, &credentials, &parameters,
                                             request.requestOptions(), response);
  if (error != SOAP_OK) {
    // A requested stop takes precedence over the transport error it causes. Otherwise a message
    // left by a hook is preferred to the general description of the error code.
    const bool stopped = stop_.exchange(false);
    const std::string reason =
        context->hookFailure.empty() ? DescribeTransferFailure(*context, error) : context->hookFailure;
    setStatus(-1, stopped ? "Download terminated" : reason);
    LogDebugMessage("Download failed error: '%d'", error);
    return false;
  }
  // The transfer worked but the service refused the request, so its own code and message are
  // passed on.
  if (response.statusCode != 0) {
    setStatus(response.statusCode, response.statusMessage ? response.statusMessage : "");
    LogDebugMessage("result error %i", 0);
    return false;
  }
  LogDebugMessage("result 1 %i", 0);
  LogDebugMessage("Download successfull data size: '%d'", response.cloudData.__size);
  const DownloadAttachment* attachment = answerAttachment(*context, response.cloudData);
  std::string failure;
  bool result = false;
  switch (request.requestOptions()) {
    case SaveAttachment:
      result = saveAttachmentData(attachment, outPath, failure);
      LogDebugMessage("result 2 %i", result ? 1 : 0);
      break;
    case StatusOnly:
      // Leaves outPath untouched and the status at "Success", as no file is wanted.
      return true;
    case CompressedAttachment:
      result = processCompressedData(attachment, outPath, failure);
      LogDebugMessage("result 3 %i", result ? 1 : 0);
      break;
    default:
      failure = "Unsupported request options";
      break;
  }
  // Replaces the "Success" set before the transfer; a handler that gives no reason falls back to
  // "Unknown error".
  if (!result) setStatus(-1, failure.empty() ? "Unknown error" : failure);
  return result;
}

std::shared_ptr<IResourceInfo> SoapClient::getResourceInfo() {
  BusyClaim claim(busy_);
  if (!claim.claimed() || session_.isActive(false)) return {};
  if (!settings_ || !credentials_) return {};
  session_.open();
  std::shared_ptr<IResourceInfo> result;
  if (session_.isActive(true)) result = runCatalogueRequest();
  session_.close();
  return result;
}

std::shared_ptr<IResourceInfo> SoapClient::runCatalogueRequest() {
  ResourceInfoFactory factory;
  std::string key = credentialsKey(*settings_);
  if (key.empty()) {
    LogDebugMessage("Catalogue request failed: the credential envelope could not be encrypted");
    setStatus(-1, "Credential encryption failed");
    return {};
  }
  SoapHandle* context = session_.context();
  cloud__Credentials credentials;
  credentials.key = &key[0];
  credentials.version = 1;
  session_.setSettings(settings_);

  ZarvoStreamBuffer buffer(marineSource_);
  std::ostream output(&buffer);
  std::istream input(&buffer);
  // Read once, so that setting and clearing the streams below agree even if the mode changes
  // during the call.
  const bool marine = marineMode_;
  if (!marine && endpoint_.empty()) {
    setStatus(-1, "Unknown error");
    return {};
  }
  if (marine) {
    // These point to local objects, so they must be cleared before the method returns. Keep early
    // returns out of the stretch between here and the reset.
    context->os = &output;
    context->is = &input;
  }
  setStatus(0, "Success");
  cloud__k3DataResourceInfoResponse answer;
  // In marine mode the message goes to the stream buffer: no endpoint, so
  // no connection and no HTTP framing.
  const char* endpoint = marine ? "" : endpoint_.c_str();
  const int error = soap_call_cloud__getDataResourceInfo(context, endpoint, kNoAction, &credentials, answer);
  std::shared_ptr<IResourceInfo> result;
  if (error != SOAP_OK) {
    setStatus(-1, marine ? std::string("Unknown error") : DescribeTransferFailure(*context, error));
    LogDebugMessage("Catalogue request failed error: '%d'", error);
  } else {
    // The catalogue is built even when the service reports a nonzero status, so a non-null result
    // does not by itself mean status 0.
    if (answer.statusCode != 0) setStatus(answer.statusCode, answer.statusMessage ? answer.statusMessage : "");
    result = factory.create(answer);
  }
  if (marine) {
    output.flush();
    context->os = nullptr;
    context->is = nullptr;
  }
  return result;
}

std::shared_ptr<IClient> ClientFactoryImpl::createClient(const std::string& endpoint,
                                                         std::shared_ptr<ICredentials> credentials) {
  // Every client gets its own settings, copied from the defaults in force now; changing a default
  // later does not affect it.
  auto settings = SDKEnvironment::instance().getSettingsFactory()->createSettings();
  return std::make_shared<SoapClient>(endpoint, std::move(credentials), std::move(settings));
}

}  // namespace zarvo
