#ifndef ZARVO_TOOLS_REQUEST_TEST_SERVICE_H
#define ZARVO_TOOLS_REQUEST_TEST_SERVICE_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct soap;

namespace zarvo {
namespace testservice {

// How the local service misbehaves on the next forecast download.
enum class Fault {
  None,
  StallBeforeAttachment,  // answers only after a long pause
  StallInAttachment,      // sends part of the attachment, then stops sending
  Trickle,                // sends the attachment in small, slow pieces
  CutConnection,          // closes the connection halfway through the attachment
  WrongSize,              // declares more bytes than it sends, then closes
  HugeSize,               // declares an attachment far beyond any sane size
  BadZlib,                // a corrupt compressed stream
  TruncatedZlib,          // a compressed stream that ends early
  ServiceError,           // a non-zero status with a message
  EmptyAttachment,        // an attachment of size 0
};

struct CatalogueItem {
  int32_t id = 0;
  int32_t attributes = 0;
  std::vector<int64_t> meteoIds;
  int64_t lastUpdateTime = 0;
  int32_t timeStep = 0;
  int32_t timeFrames = 0;
  int32_t fromLat = 0, fromLon = 0, toLat = 0, toLon = 0;
  int32_t latStep = 0, lonStep = 0;
  std::vector<std::pair<int32_t, int32_t>> coverage;
  bool hasDescription = true;
  std::string description;
  uint64_t dacl = 0;
};

struct RapidGridAnswer {
  int32_t referenceLat = 0, referenceLon = 0, width = 0, height = 0;
  int32_t bytesPerValue = 4, resolution = 0, resolutionUnit = 0;
  std::vector<uint8_t> values;
};

// What a download is answered with: a file and the name it travels under, or
// a refusal (a non-zero status code and its message).
struct ForecastAnswer {
  int32_t statusCode = 0;
  std::string statusMessage;
  std::vector<uint8_t> bytes;
  std::string attachmentName;
};

// What the service saw of the last request it answered.
struct SeenRequest {
  std::string operation;
  std::string envelope;  // decrypted credential text, empty when none
  int32_t keyVersion = 0;
  bool credentialsValid = false;
  int32_t resourceId = 0;
  uint64_t mdacl = 0;
  std::vector<int64_t> timePoints;
  int32_t top = 0, bottom = 0, left = 0, right = 0;
  int32_t requestOptions = -1;
  std::string soapAction;
  int32_t rapidDataType = 0;
  int64_t rapidTimeStamp = 0;
  std::string rapidLogin, rapidPassword, rapidUserAgent;
};

// Answers a download request of the catalogue resource (null when the
// catalogue has no resource of the requested id).
using ForecastProvider = std::function<ForecastAnswer(const SeenRequest& request, const CatalogueItem* resource)>;

// A gSOAP service generated from the same schema as the client, listening on
// 127.0.0.1 only, answering each connection on a thread of its own.
class TestService {
 public:
  TestService();
  ~TestService();
  TestService(const TestService&) = delete;
  TestService& operator=(const TestService&) = delete;

  // Binds to 127.0.0.1 on `port` (0: any free port) and starts serving.
  bool start(uint16_t port = 0);
  void stop();
  uint16_t port() const { return port_; }
  bool running() const { return running_; }
  std::string endpoint() const;

  void setPrivateKeyPem(const std::string& pem);
  void addAccount(const std::string& login, const std::string& password);
  void setCatalogue(std::vector<CatalogueItem> items, int32_t statusCode = 0, const std::string& message = {});
  // The file served by cloud:getData, and the DIME name it carries.
  void setForecast(std::vector<uint8_t> bytes, const std::string& attachmentName);
  // Answers downloads through `provider` in place of the one fixed file.
  void setForecastProvider(ForecastProvider provider);
  void setFault(Fault fault);
  // The fault strikes only the next `downloads` downloads (negative: every
  // download until another fault is set).
  void setFaultCount(int downloads);
  void setServiceError(int32_t code, const std::string& message);
  void setRapidGrid(RapidGridAnswer grid, int32_t statusCode = 0, const std::string& message = {});
  // Bytes per slice and pause for Trickle; pause for the stalls.
  void setTrickle(size_t sliceBytes, int pauseMilliseconds);

  SeenRequest lastRequest() const;
  int requestCount() const { return requests_; }

  // Called by the generated dispatcher's operations.
  int onGetData(struct soap* soap, void* credentials, void* parameters, int options, void* response);
  int onGetDataResourceInfo(struct soap* soap, void* credentials, void* response);
  int onGetRapidData(struct soap* soap, void* userData, int dataType, int64_t timeStamp, void* region,
                     void* response);

  struct Stream;

 private:
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void serveLoop();
  void reapConnections(bool all);
  bool checkCredentials(const char* key, int32_t version, SeenRequest& seen);
  std::string decrypt(const std::string& base64) const;
  bool pause(struct soap* soap, int milliseconds) const;
  Fault takeFault();
  ForecastAnswer fixedForecast() const;

  struct soap* soap_ = nullptr;
  std::thread thread_;
  std::list<Connection> connections_;
  std::atomic<bool> running_{false};
  uint16_t port_ = 0;
  std::atomic<int> requests_{0};

  mutable std::mutex mutex_;
  std::string privateKeyPem_;
  std::map<std::string, std::string> accounts_;
  std::vector<CatalogueItem> catalogue_;
  int32_t catalogueStatus_ = 0;
  std::string catalogueMessage_;
  std::vector<uint8_t> forecast_;
  std::vector<uint8_t> compressedForecast_;
  std::string attachmentName_ = "forecast.grb2";
  Fault fault_ = Fault::None;
  int faultCount_ = -1;
  ForecastProvider provider_;
  int32_t errorCode_ = 0;
  std::string errorMessage_;
  RapidGridAnswer rapid_;
  int32_t rapidStatus_ = 0;
  std::string rapidMessage_;
  size_t sliceBytes_ = 4096;
  int pauseMilliseconds_ = 20;
  SeenRequest seen_;
  friend struct Stream;
};

// zlib format (with header) at level 6.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace testservice
}  // namespace zarvo

#endif
