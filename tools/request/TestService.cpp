/*
 * Runs a gSOAP server inside the test process that answers catalogue, forecast and rapid-grid
 * requests from data the test has set, and spoils forecast downloads on demand. start() binds a
 * socket and runs serveLoop(), which hands each accepted connection to its own thread; there the
 * generated dispatcher calls the cloud__ functions, which find the service through soap->user. The
 * handlers read the settings and record the request under mutex_, then leave a Stream in
 * thread-local storage. The DIME hooks read that Stream while gSOAP sends the answer, after the
 * handler has returned. stop() joins the threads before it frees the gSOAP context they came from.
 */
#include "tools/request/TestService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <zlib.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "tools/request/ServiceStatus.h"
#include "zarvoH.h"

namespace zarvo {
namespace testservice {

namespace {

// Upper bound of both stalls, so a connection thread ends even if the client waits forever.
constexpr int kLongestStallMilliseconds = 20000;

// Returns an empty vector for malformed text as well as for empty text; decrypt() treats both as a
// failure.
std::vector<uint8_t> base64Decode(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0) return {};
  std::vector<uint8_t> out(text.size() / 4 * 3);
  const int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) return {};
  // EVP_DecodeBlock writes three bytes per four characters and counts padding as zero bytes, so
  // those are cut off here. "TWE=" decodes to 3 bytes, has one '=', and ends as the 2 bytes "Ma".
  size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  out.resize(static_cast<size_t>(length) - padding);
  return out;
}

// Takes the text between the first `open` and the next `close` after it, or nothing if either is
// absent.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  const auto start = text.find(open);
  if (start == std::string::npos) return {};
  const auto end = text.find(close, start + open.size());
  if (end == std::string::npos) return {};
  return text.substr(start + open.size(), end - start - open.size());
}

// The envelope carries its fields as base64 inside tags: for `login`, "<login>TWE=</login>" yields
// "Ma".
std::string decodedField(const std::string& envelope, const std::string& name) {
  const auto bytes = base64Decode(between(envelope, "<" + name + ">", "</" + name + ">"));
  return std::string(bytes.begin(), bytes.end());
}

// Checks without waiting and without consuming anything: MSG_PEEK leaves a waiting byte for gSOAP
// to read. A readable socket that delivers 0 bytes means the peer has closed its side.
bool clientHungUp(struct soap* soap) {
  pollfd descriptor{soap->socket, POLLIN, 0};
  if (::poll(&descriptor, 1, 0) <= 0) return false;
  char byte = 0;
  return ::recv(soap->socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace

// One attachment being sent, read by the DIME streaming hooks.
struct TestService::Stream {
  // Lets a stalled read notice that the service is being stopped.
  TestService* service = nullptr;
  std::vector<uint8_t> bytes;
  // Position of the next byte to send; it never passes sendLimit.
  size_t offset = 0;
  size_t sendLimit = 0;  // bytes sent before the fault (if any) strikes
  Fault fault = Fault::None;
  size_t trickleBytes = 4096;
  int tricklePauseMilliseconds = 20;
};

namespace {

// The handle is the Stream that attachStream() stored as the data pointer, so there is nothing to
// open.
void* streamOpen(struct soap*, void* handle, const char*, const char*, const char*) { return handle; }

// Called repeatedly by gSOAP while it sends the attachment; each call copies the next slice and
// returns its length. Returning 0 says that no more bytes will come, even if the declared size has
// not been reached.
size_t streamRead(struct soap* soap, void* handle, char* buffer, size_t length) {
  auto* stream = static_cast<TestService::Stream*>(handle);
  if (!stream) return 0;
  if (stream->offset >= stream->sendLimit) {
    if (stream->fault == Fault::StallInAttachment) {
      // Checked every 10 ms, so the stall ends early when the client leaves or stop() clears the
      // running flag; otherwise stop() would wait here for up to 20 seconds.
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestStallMilliseconds);
      while (std::chrono::steady_clock::now() < end && stream->service->running() && !clientHungUp(soap))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  // With 10000 bytes to send and a 4096-byte buffer the slices are 4096, 4096 and 1808. Trickle
  // lowers them further to trickleBytes and sleeps before each one.
  size_t slice = std::min(length, stream->sendLimit - stream->offset);
  if (stream->fault == Fault::Trickle) {
    slice = std::min(slice, stream->trickleBytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(stream->tricklePauseMilliseconds));
  }
  std::memcpy(buffer, stream->bytes.data() + stream->offset, slice);
  stream->offset += slice;
  return slice;
}

// Nothing to release: the Stream belongs to currentStream, not to the hook.
void streamClose(struct soap*, void*) {}

SeenRequest requestSeen(struct soap* soap, const char* operation) {
  SeenRequest seen;
  seen.operation = operation;
  seen.soapAction = soap->action ? soap->action : "";
  return seen;
}

void copyRegion(const cloud__MaskedRegion& region, SeenRequest& seen) {
  seen.top = region.top;
  seen.bottom = region.bottom;
  seen.left = region.left;
  seen.right = region.right;
}

// A refusal travels as a normal response with a status code, hence SOAP_OK. It is a template
// because the forecast and rapid-grid responses are different generated types.
template <typename Response>
int refuseCredentials(struct soap* soap, Response& response) {
  response.statusCode = kStatusInvalidCredentials;
  response.statusMessage = soap_strdup(soap, "Invalid credentials");
  return SOAP_OK;
}

// The attachment's bytes are read from the stream by the DIME hooks; the
// declared size may differ from what the stream holds.
void attachStream(struct soap* soap, cloud__DIMEData& data, TestService::Stream& stream, size_t declared,
                  const char* id) {
  // This is not a pointer to the payload but a handle, which streamRead() casts back to a Stream.
  // It works because start() installs the hooks; without them gSOAP would send the Stream object's
  // own memory.
  data.__ptr = reinterpret_cast<unsigned char*>(&stream);
  data.__size = static_cast<int>(declared);
  data.id = soap_strdup(soap, id);
  data.type = soap_strdup(soap, "application/octet-stream");
}

// The attachment a connection is sending: each connection is served on a
// thread of its own, and the DIME hooks read it while the answer goes out.
thread_local std::unique_ptr<TestService::Stream> currentStream;

// Replaces the thread's previous Stream, if any. The new one has a sendLimit of 0, so the caller
// must set the limit as well as the bytes or nothing is sent.
TestService::Stream& newStream(TestService* service) {
  currentStream = std::make_unique<TestService::Stream>();
  currentStream->service = service;
  return *currentStream;
}

}  // namespace

std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes) {
  // compressBound() gives the worst-case size for the buffer; compress2() then overwrites `size`
  // with the length really used. A failure yields an empty vector.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 6) != Z_OK) return {};
  out.resize(size);
  return out;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  // Opened at the end so that tellg() gives the file size. A missing file and an empty one both
  // return an empty vector.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Trims the buffer to what was really read, in case the file shrank or the read failed.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

TestService::TestService() = default;

// The threads must be joined before the members go: destroying a joinable std::thread terminates
// the process.
TestService::~TestService() { stop(); }

// Meaningful after a successful start(), which fills in port_.
std::string TestService::endpoint() const { return "http://127.0.0.1:" + std::to_string(port_) + "/zarvoCloud"; }

bool TestService::start(uint16_t port) {
  // Ends an earlier run first, so start() also serves as a restart. The settings made through the
  // setters are kept.
  stop();
  soap_ = soap_new();
  if (!soap_) return false;
  // soap_copy() passes this pointer on to every connection, which is how the cloud__ functions
  // find their service.
  soap_->user = this;
  // Allows a port to be bound again shortly after an earlier run used it.
  soap_->bind_flags = SO_REUSEADDR;
  soap_->accept_timeout = -100000;  // 100 ms, so that stop() is prompt
  soap_->recv_timeout = 10;
  soap_->send_timeout = 10;
  // A client that hangs up mid-answer then causes a send error instead of a SIGPIPE, which would
  // kill the test process.
  soap_->socket_flags = MSG_NOSIGNAL;
  soap_->fdimereadopen = streamOpen;
  soap_->fdimeread = streamRead;
  soap_->fdimereadclose = streamClose;
  if (!soap_valid_socket(soap_bind(soap_, "127.0.0.1", port, 16))) {
    soap_free(soap_);
    soap_ = nullptr;
    return false;
  }
  // With `port` 0 the system has picked the port, so the real number is read back from the socket.
  // It is stored before the serving thread starts.
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  ::getsockname(soap_->master, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  running_ = true;
  thread_ = std::thread([this] { serveLoop(); });
  return true;
}

// The order matters. Clearing the flag ends the accept loop and any stall; joining the accept
// thread guarantees that no connection is added any more; then all connections are joined, and
// last the context is freed. A second call finds nothing left to do.
void TestService::stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
  reapConnections(true);
  // gSOAP wants this order: soap_destroy() for managed objects, soap_end() for its other temporary
  // data, soap_free() for the context itself.
  if (soap_) {
    soap_destroy(soap_);
    soap_end(soap_);
    soap_free(soap_);
    soap_ = nullptr;
  }
}

// Runs on thread_. While it runs, this thread alone touches connections_, which is why the list
// has no lock; stop() uses it after the join.
void TestService::serveLoop() {
  while (running_) {
    reapConnections(false);
    // An accept timeout also lands here, and the loop goes round to test running_ and reap
    // finished threads.
    if (!soap_valid_socket(soap_accept(soap_))) continue;
    struct soap* connection = soap_copy(soap_);
    // The copy now owns the accepted socket; the listening context must forget it so that the two
    // do not both use or close it.
    soap_->socket = SOAP_INVALID_SOCKET;  // now the copy's
    if (!connection) continue;
    // Shared by the list entry and the thread, so the flag outlives whichever of them lets go
    // first.
    auto done = std::make_shared<std::atomic<bool>>(false);
    connections_.push_back({std::thread([connection, done] {
                              zarvo::soap_serve(connection);
                              soap_destroy(connection);
                              soap_end(connection);
                              soap_free(connection);
                              // Released after soap_serve() has returned, since the DIME hooks
                              // read the Stream until the answer is out.
                              currentStream.reset();
                              *done = true;
                            }),
                            done});
  }
}

// Joins finished connections, or every one if `all` is set, in which case it waits for those still
// being served. A thread sets its flag as its last step, so joining a finished one hardly blocks.
void TestService::reapConnections(bool all) {
  for (auto connection = connections_.begin(); connection != connections_.end();) {
    if (all || *connection->done) {
      connection->thread.join();
      connection = connections_.erase(connection);
    } else {
      ++connection;
    }
  }
}

void TestService::setPrivateKeyPem(const std::string& pem) {
  std::lock_guard<std::mutex> lock(mutex_);
  privateKeyPem_ = pem;
}

void TestService::addAccount(const std::string& login, const std::string& password) {
  std::lock_guard<std::mutex> lock(mutex_);
  accounts_[login] = password;
}

void TestService::setCatalogue(std::vector<CatalogueItem> items, int32_t statusCode, const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  catalogue_ = std::move(items);
  catalogueStatus_ = statusCode;
  catalogueMessage_ = message;
}

void TestService::setForecast(std::vector<uint8_t> bytes, const std::string& attachmentName) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Compressed once here rather than at each download, and before the move below empties `bytes`.
  compressedForecast_ = Compress(bytes);
  forecast_ = std::move(bytes);
  attachmentName_ = attachmentName;
}

void TestService::setForecastProvider(ForecastProvider provider) {
  std::lock_guard<std::mutex> lock(mutex_);
  provider_ = std::move(provider);
}

void TestService::setFault(Fault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  fault_ = fault;
  // Setting a fault makes it permanent again, so setFaultCount() has to be called after
  // setFault(), not before.
  faultCount_ = -1;
}

void TestService::setFaultCount(int downloads) {
  std::lock_guard<std::mutex> lock(mutex_);
  faultCount_ = downloads;
}

// Uses up one strike and returns the fault for this download. With a count of 2 the next two
// downloads get the fault and the third gets None; a negative count is never lowered. The caller
// must hold mutex_.
Fault TestService::takeFault() {
  if (faultCount_ == 0) return Fault::None;
  if (faultCount_ > 0) --faultCount_;
  return fault_;
}

// Copies the served file, so the caller may move the bytes out. The caller must hold mutex_.
ForecastAnswer TestService::fixedForecast() const {
  ForecastAnswer answer;
  answer.bytes = forecast_;
  answer.attachmentName = attachmentName_;
  return answer;
}

void TestService::setServiceError(int32_t code, const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  errorCode_ = code;
  errorMessage_ = message;
}

void TestService::setRapidGrid(RapidGridAnswer grid, int32_t statusCode, const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  rapid_ = std::move(grid);
  rapidStatus_ = statusCode;
  rapidMessage_ = message;
}

void TestService::setTrickle(size_t sliceBytes, int pauseMilliseconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  sliceBytes_ = sliceBytes;
  pauseMilliseconds_ = pauseMilliseconds;
}

// Returns a copy, because another connection may replace seen_ at any moment.
SeenRequest TestService::lastRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

// Decrypts with the RSA key from setPrivateKeyPem(). Bad base64, a missing key or a failed
// decryption all give an empty string, which checkCredentials() takes as a refusal. The caller
// must hold mutex_, since the BIO reads privateKeyPem_ in place.
std::string TestService::decrypt(const std::string& base64) const {
  const auto cipher = base64Decode(base64);
  if (cipher.empty()) return {};
  std::unique_ptr<BIO, decltype(&BIO_free)> source(
      BIO_new_mem_buf(privateKeyPem_.data(), static_cast<int>(privateKeyPem_.size())), BIO_free);
  if (!source) return {};
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(source.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  if (!key) return {};
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                      EVP_PKEY_CTX_free);
  if (!context || EVP_PKEY_decrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0)
    return {};
  size_t length = 0;
  // The first call, without an output buffer, gives an upper bound for the length; the second
  // stores the true length, to which the text is then cut.
  if (EVP_PKEY_decrypt(context.get(), nullptr, &length, cipher.data(), cipher.size()) <= 0) return {};
  std::string plain(length, '\0');
  if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(&plain[0]), &length, cipher.data(),
                       cipher.size()) <= 0) {
    // Clears OpenSSL's error queue for this thread, so a later call does not report this failure
    // as its own.
    ERR_clear_error();
    return {};
  }
  plain.resize(length);
  return plain;
}

// Fills in `seen` as far as it gets, so a test can look at the key version and envelope of a
// refused login too. The caller must hold mutex_, which guards the key and the accounts.
bool TestService::checkCredentials(const char* key, int32_t version, SeenRequest& seen) {
  seen.keyVersion = version;
  if (!key) return false;
  seen.envelope = decrypt(key);
  if (seen.envelope.empty()) return false;
  const auto account = accounts_.find(decodedField(seen.envelope, "login"));
  return account != accounts_.end() && account->second == decodedField(seen.envelope, "password");
}

// Returns true if the whole time passed with the service still running, and false if the client
// hung up or stop() was called. Call it without mutex_, or every setter and handler waits as well.
bool TestService::pause(struct soap* soap, int milliseconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (running_ && std::chrono::steady_clock::now() < end) {
    if (clientHungUp(soap)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return running_;
}

int TestService::onGetData(struct soap* soap, void* credentialsObject, void* parametersObject, int options,
                           void* responseObject) {
  auto* credentials = static_cast<cloud__Credentials*>(credentialsObject);
  auto* parameters = static_cast<cloud__DataRequest*>(parametersObject);
  auto& response = *static_cast<cloud__DataResponse*>(responseObject);
  // Counted before any check, so refused requests are included.
  ++requests_;
  std::unique_lock<std::mutex> lock(mutex_);
  SeenRequest seen = requestSeen(soap, "getData");
  seen.requestOptions = options;
  seen.credentialsValid = credentials && checkCredentials(credentials->key, credentials->version, seen);
  if (parameters) {
    seen.resourceId = parameters->resourceID;
    seen.mdacl = parameters->mdacl;
    if (parameters->timePoints.__ptr)
      seen.timePoints.assign(parameters->timePoints.__ptr, parameters->timePoints.__ptr + parameters->timePoints.__size);
    copyRegion(parameters->dataRegion, seen);
  }
  // Stored before the credential check, so lastRequest() also shows requests that were refused.
  seen_ = seen;
  if (!seen.credentialsValid) return refuseCredentials(soap, response);
  // Taken after the credential check: a refused login does not use up a strike, while a
  // status-only request does.
  const Fault fault = takeFault();
  if (fault == Fault::ServiceError) {
    response.statusCode = errorCode_;
    response.statusMessage = soap_strdup(soap, errorMessage_.c_str());
    return SOAP_OK;
  }
  ForecastAnswer answer;
  std::vector<uint8_t> compressed;
  if (provider_) {
    // The provider runs without the lock, so it may take its time or call the setters. Provider
    // and catalogue item are copied first, because either can be replaced meanwhile. If two items
    // share the requested id, the last one is used.
    const ForecastProvider provider = provider_;
    const CatalogueItem* resource = nullptr;
    for (const auto& item : catalogue_)
      if (item.id == seen.resourceId) resource = &item;
    const CatalogueItem resourceCopy = resource ? *resource : CatalogueItem{};
    lock.unlock();
    answer = provider(seen, resource ? &resourceCopy : nullptr);
    // setForecast() prepared a compressed copy of the fixed file only; a provider's bytes are
    // compressed here, and just when option 2 asks for it.
    if (answer.statusCode == 0 && options == 2) compressed = Compress(answer.bytes);
    lock.lock();
  } else {
    answer = fixedForecast();
    compressed = compressedForecast_;
  }
  if (answer.statusCode != 0) {
    response.statusCode = answer.statusCode;
    response.statusMessage = soap_strdup(soap, answer.statusMessage.c_str());
    return SOAP_OK;
  }
  if (options == 1) return SOAP_OK;  // status only: no attachment

  Stream& stream = newStream(this);
  stream.fault = fault;
  stream.trickleBytes = sliceBytes_;
  stream.tricklePauseMilliseconds = pauseMilliseconds_;
  stream.bytes = options == 2 ? std::move(compressed) : std::move(answer.bytes);
  // Flips bits in 32 bytes from the middle on, keeping the length: of 1000 bytes, 500 to 531
  // change. The size test keeps the range inside the data, since 65 bytes give 32 to 63.
  if (fault == Fault::BadZlib && stream.bytes.size() > 64) {
    for (size_t i = stream.bytes.size() / 2; i < stream.bytes.size() / 2 + 32; ++i) stream.bytes[i] ^= 0x5a;
  }
  if (fault == Fault::TruncatedZlib) stream.bytes.resize(stream.bytes.size() / 2);
  // What is declared and what is sent are set apart from here on. For 1000 bytes, CutConnection
  // declares 1000 and sends 500, while WrongSize declares 2000 and sends 1000. TruncatedZlib was
  // shortened above, so its declared size matches what is sent and the damage shows on
  // decompression.
  size_t declared = stream.bytes.size();
  stream.sendLimit = stream.bytes.size();
  if (fault == Fault::CutConnection || fault == Fault::StallInAttachment) stream.sendLimit = stream.bytes.size() / 2;
  if (fault == Fault::WrongSize) declared = stream.bytes.size() + 1000;
  if (fault == Fault::EmptyAttachment) {
    stream.bytes.clear();
    stream.sendLimit = 0;
    declared = 0;
  }
  // Still fits the signed 32-bit size field that attachStream() casts to.
  if (fault == Fault::HugeSize) declared = 2000000000u;
  const std::string name = answer.attachmentName;
  // From here on the handler uses its own copies and the thread's Stream, so a long stall does not
  // block other connections or the setters.
  lock.unlock();

  if (fault == Fault::StallBeforeAttachment && !pause(soap, kLongestStallMilliseconds)) return SOAP_EOF;
  response.statusCode = 0;
  attachStream(soap, response.cloudData, stream, declared, "forecast");
  // The attachment name travels as a DIME option, built in memory of the soap context, so it
  // outlasts the local string.
  response.cloudData.options = soap_dime_option(soap, 0, name.c_str());
  soap_set_dime(soap);
  return SOAP_OK;
}

int TestService::onGetDataResourceInfo(struct soap* soap, void* credentialsObject, void* responseObject) {
  auto* credentials = static_cast<cloud__Credentials*>(credentialsObject);
  auto& response = *static_cast<cloud__k3DataResourceInfoResponse*>(responseObject);
  ++requests_;
  std::lock_guard<std::mutex> lock(mutex_);
  SeenRequest seen = requestSeen(soap, "getDataResourceInfo");
  seen.credentialsValid = credentials && checkCredentials(credentials->key, credentials->version, seen);
  seen_ = seen;
  // A fixed clock, 2025-12-16 00:00 UTC in Unix seconds, keeps the answers the same on every run.
  response.serverTime = 1765843200;
  // A refused login is a fault, not a status: the client then has no
  // catalogue at all, which is how the program tells a failed login.
  if (!seen.credentialsValid) return soap_sender_fault(soap, "Invalid credentials", nullptr);
  response.statusCode = catalogueStatus_;
  if (!catalogueMessage_.empty()) response.statusMessage = soap_strdup(soap, catalogueMessage_.c_str());
  const int count = static_cast<int>(catalogue_.size());
  response.dataResourceList.__size = count;
  // The lists are allocated from the soap context, so they live until the connection thread has
  // sent the answer and cleans up.
  response.dataResourceList.__ptr = soap_new_cloud__DataResourceInfo(soap, count);
  for (int i = 0; i < count; ++i) {
    const CatalogueItem& item = catalogue_[static_cast<size_t>(i)];
    cloud__DataResourceInfo& out = response.dataResourceList.__ptr[i];
    out.ID = item.id;
    out.attributes = item.attributes;
    out.dataList.__size = static_cast<int>(item.meteoIds.size());
    // One spare element keeps the allocation from being empty when the item has no ids; __size
    // still holds the true count. The coverage list below does the same.
    out.dataList.__ptr = static_cast<LONG64*>(soap_malloc(soap, sizeof(LONG64) * (item.meteoIds.size() + 1)));
    for (size_t k = 0; k < item.meteoIds.size(); ++k) out.dataList.__ptr[k] = item.meteoIds[k];
    out.lastUpdateTime = item.lastUpdateTime;
    out.timeStep = item.timeStep;
    out.timeFrames = item.timeFrames;
    out.fromLat = item.fromLat;
    out.fromLon = item.fromLon;
    out.toLat = item.toLat;
    out.toLon = item.toLon;
    out.latStep = item.latStep;
    out.lonStep = item.lonStep;
    out.coverage.__size = static_cast<int>(item.coverage.size());
    out.coverage.__ptr = soap_new_cloud__GeoPoint(soap, static_cast<int>(item.coverage.size()) + 1);
    for (size_t k = 0; k < item.coverage.size(); ++k) {
      out.coverage.__ptr[k].lat = item.coverage[k].first;
      out.coverage.__ptr[k].lon = item.coverage[k].second;
    }
    out.description = item.hasDescription ? soap_strdup(soap, item.description.c_str()) : nullptr;
    out.dacl = item.dacl;
  }
  return SOAP_OK;
}

// Unlike the other two operations, this one receives login and password as plain fields and needs
// no private key. Faults set with setFault() do not apply here, as the new Stream keeps
// Fault::None.
int TestService::onGetRapidData(struct soap* soap, void* userDataObject, int dataType, int64_t timeStamp,
                                void* regionObject, void* responseObject) {
  auto* userData = static_cast<cloud__UserData*>(userDataObject);
  auto* region = static_cast<cloud__MaskedRegion*>(regionObject);
  auto& response = *static_cast<cloud__k3RapidDataResponse*>(responseObject);
  ++requests_;
  std::lock_guard<std::mutex> lock(mutex_);
  SeenRequest seen = requestSeen(soap, "getRapidData");
  seen.rapidDataType = dataType;
  seen.rapidTimeStamp = timeStamp;
  if (userData) {
    // Absent strings arrive as null and are recorded as empty, because a std::string cannot be
    // built from null.
    seen.rapidLogin = userData->login ? userData->login : "";
    seen.rapidPassword = userData->password ? userData->password : "";
    seen.rapidUserAgent = userData->userAgent ? userData->userAgent : "";
  }
  if (region) copyRegion(*region, seen);
  const auto account = accounts_.find(seen.rapidLogin);
  seen.credentialsValid = account != accounts_.end() && account->second == seen.rapidPassword;
  seen_ = seen;
  if (!seen.credentialsValid) return refuseCredentials(soap, response);
  response.statusCode = rapidStatus_;
  if (!rapidMessage_.empty()) response.statusMessage = soap_strdup(soap, rapidMessage_.c_str());
  // A non-zero status is answered without grid fields or attachment.
  if (rapidStatus_ != 0) return SOAP_OK;
  response.dataType = dataType;
  response.dataTimeStamp = timeStamp;
  response.gridReferencePointLat = rapid_.referenceLat;
  response.gridReferencePointLon = rapid_.referenceLon;
  response.gridWidth = rapid_.width;
  response.gridHeight = rapid_.height;
  response.gridBytes = rapid_.bytesPerValue;
  response.gridResolution = rapid_.resolution;
  response.gridResolutionUnit = rapid_.resolutionUnit;
  Stream& stream = newStream(this);
  // Copied, because the bytes are sent after the lock is released and setRapidGrid() may replace
  // the grid by then.
  stream.bytes = rapid_.values;
  stream.sendLimit = rapid_.values.size();
  attachStream(soap, response.cloudData, stream, rapid_.values.size(), "grid");
  soap_set_dime(soap);
  return SOAP_OK;
}

}  // namespace testservice

// The operations the generated dispatcher calls.
int cloud__getData(struct soap* soap, cloud__Credentials* credentials, cloud__DataRequest* parameters,
                   int nRequestOptions, cloud__DataResponse& response) {
  // The handlers take untyped pointers so that TestService.h does not need the generated gSOAP
  // types; the casts back are at the top of each handler and must match the types passed here.
  return static_cast<testservice::TestService*>(soap->user)
      ->onGetData(soap, credentials, parameters, nRequestOptions, &response);
}

int cloud__getDataResourceInfo(struct soap* soap, cloud__Credentials* credentials,
                               cloud__k3DataResourceInfoResponse& response) {
  return static_cast<testservice::TestService*>(soap->user)->onGetDataResourceInfo(soap, credentials, &response);
}

int cloud__getRapidData(struct soap* soap, cloud__UserData* userData, int dataType, LONG64 dataTimeStamp,
                        cloud__MaskedRegion* dataRegion, cloud__k3RapidDataResponse& response) {
  return static_cast<testservice::TestService*>(soap->user)
      ->onGetRapidData(soap, userData, dataType, dataTimeStamp, dataRegion, &response);
}

}  // namespace zarvo
