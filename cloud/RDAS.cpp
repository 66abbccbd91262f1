/*
 * Fetches one grid of values over SOAP and returns it as a response object. download fills the
 * request structures, makes the call in a context of its own and copies the values out before that
 * context releases its memory. RapidGridOf turns the answer's reference point, size and cell into
 * a region. Failures come back as error responses, built by the factory that SDKEnvironment
 * supplies, and not as null pointers.
 */
#include "cloud/RDAS.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "cloud/SDKEnvironment.h"
#include "cloud/ServiceConfig.h"
#include "cloud/SoapEnvironment.h"
#include "zarvoH.h"

namespace zarvo {

namespace {

constexpr const char* kRapidUserAgent = "Zarvo SDK RDAS user agent";

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int64_t nearest(double value) { return static_cast<int64_t>(std::llround(value)); }

int32_t clampToInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// A gSOAP context for one exchange, ended and finished when it goes.
class RapidContext : public soap {
 public:
  RapidContext() : soap(SOAP_IO_DEFAULT) { ConfigureSoapContext(this); }
  ~RapidContext() {
    // gSOAP wants this order: first the C++ objects it manages, then the remaining temporary data.
    soap_destroy(this);
    soap_end(this);
  }
  RapidContext(const RapidContext&) = delete;
  RapidContext& operator=(const RapidContext&) = delete;
};

}  // namespace

// An unlisted type becomes 0, and download still sends the request with it.
int32_t RapidDataTypeFor(int32_t meteoType) {
  switch (meteoType) {
    case 0: return 8;
    case 1: return 4;
    case 2: return 1;
    case 3: return 2;
    case 2560: return 16;
    case 2561: return 512;
    default: return 0;
  }
}

// The reference point is the top left corner, in thousandths of a degree, and the cell comes out
// in degrees. With reference 50000, 10000, width 100, height 101, resolution 30 and unit 1 the
// cell is 0.5, bottom is 50000 - 100 * 500 = 0 and right is 10000 + 100 * 500 = 60000. An unknown
// unit leaves the cell at 0, which shrinks the region to the reference point.
RapidGrid RapidGridOf(int32_t referenceLat, int32_t referenceLon, int32_t width, int32_t height, int32_t resolution,
                      int32_t unit) {
  double cell = 0.0;
  if (unit == 0) cell = resolution / 1000.0;
  else if (unit == 1) cell = resolution / 60.0;
  else if (unit == 2) cell = resolution / 3600.0;
  ServiceRegion region{};
  region.top = referenceLat;
  region.bottom = clampToInt32(static_cast<int64_t>(referenceLat) - nearest((static_cast<double>(height) - 1.0) * cell * 1000.0));
  region.left = referenceLon;
  int64_t right = static_cast<int64_t>(referenceLon) + nearest(static_cast<double>(width) * cell * 1000.0);
  // Past the 180th meridian the edge continues from the west: 190000 becomes -170000, so right may
  // be less than left.
  if (right > 180000) right -= 360000;
  region.right = clampToInt32(right);
  return {region, cell};
}

RDASRequest::RDASRequest(const ServiceRegion& region, int64_t timeStamp, int32_t dataType)
    : region_(region), timeStamp_(timeStamp), dataType_(dataType) {}

RDASResponse::RDASResponse(const ServiceRegion& region, double resolution, int32_t grain, int32_t error,
                           std::string message, bool isError)
    : region_(region), resolution_(resolution), grain_(grain), error_(error), message_(std::move(message)),
      isError_(isError) {}

RDASResponse::~RDASResponse() { std::free(data_); }

// Takes ownership of the buffer, which must come from malloc because it is released with free. A
// null buffer forces the count to 0.
void RDASResponse::setData(int32_t* buffer, int32_t count) {
  std::free(data_);
  data_ = buffer;
  dataSize_ = buffer ? count : 0;
}

// Ownership passes to the caller, who has to free the buffer; a second call returns null.
int32_t* RDASResponse::takeData() {
  int32_t* data = data_;
  data_ = nullptr;
  dataSize_ = 0;
  return data;
}

RDASClient::RDASClient(std::string url) : url_(std::move(url)) {}

std::shared_ptr<IRDASResponse> RDASClient::download(std::shared_ptr<IRDASRequest> request) {
  auto factory = SDKEnvironment::instance().getRDASFactory();
  // gSOAP treats an empty endpoint as "use standard input and output".
  if (!request || url_.empty()) return factory->createErrorResponse(-1, "Unknown error");
  RapidContext context;
  // These strings stay local to the function because userData only points into them and the call
  // reads them.
  std::string login = ServiceConfig::rdasLogin();
  std::string password = ServiceConfig::rdasPassword();
  std::string userAgent = kRapidUserAgent;
  cloud__UserData userData;
  userData.login = &login[0];
  userData.password = &password[0];
  userData.userAgent = &userAgent[0];
  userData.userTime = 0;
  userData.salt = 0;
  const ServiceRegion wanted = request->getRegion();
  cloud__MaskedRegion region;
  region.top = wanted.top;
  region.bottom = wanted.bottom;
  region.left = wanted.left;
  region.right = wanted.right;
  cloud__k3RapidDataResponse answer;
  // The schema declares the time stamp as 64-bit: it is sent whole.
  const int error = soap_call_cloud__getRapidData(&context, url_.c_str(), "", &userData,
                                                  RapidDataTypeFor(request->getDataType()), request->getTimeStamp(),
                                                  &region, answer);
  // Transport and parsing errors share the code -1, while a refusal by the service below keeps its
  // own status code and message.
  if (error != SOAP_OK) return factory->createErrorResponse(-1, "Unknown error");
  if (answer.statusCode != 0)
    return factory->createErrorResponse(answer.statusCode, answer.statusMessage ? answer.statusMessage : "");

  const cloud__DIMEData& data = answer.cloudData;
  // Only whole 4-byte values count: 10 bytes give 2 values and the last 2 bytes are dropped.
  const int32_t count = (data.__ptr && data.__size > 0) ? data.__size / 4 : 0;
  int32_t* values = nullptr;
  if (count > 0) {
    // The received bytes belong to the context and go with it, so the response needs its own copy,
    // allocated to match its free.
    values = static_cast<int32_t*>(std::malloc(static_cast<size_t>(count) * 4));
    if (!values) return factory->createErrorResponse(-1, "Out of memory");
    std::memcpy(values, data.__ptr, static_cast<size_t>(count) * 4);
  }
  const RapidGrid grid = RapidGridOf(answer.gridReferencePointLat, answer.gridReferencePointLon, answer.gridWidth,
                                     answer.gridHeight, answer.gridResolution, answer.gridResolutionUnit);
  // The third argument comes from the answer's gridBytes and not from the bytes received, so it
  // need not agree with count.
  auto response = factory->createResponse(grid.region, grid.resolution, answer.gridBytes / 4);
  // An answer without data is still a success, with null values and a count of 0.
  response->setData(values, count);
  return response;
}

std::shared_ptr<IRDASClient> RDASFactory::createClient(const std::string& url) {
  return std::make_shared<RDASClient>(url);
}

std::shared_ptr<IRDASRequest> RDASFactory::createRequest(const ServiceRegion& region, int64_t timeStamp,
                                                         int32_t dataType) {
  return std::make_shared<RDASRequest>(region, timeStamp, dataType);
}

std::shared_ptr<IRDASResponse> RDASFactory::createResponse(const ServiceRegion& region, double resolution,
                                                           int32_t grain) {
  return std::make_shared<RDASResponse>(region, resolution, grain, 0, "Success", false);
}

std::shared_ptr<IRDASResponse> RDASFactory::createErrorResponse(int32_t code, const std::string& message) {
  // The flag marks the failure, whatever the code; the region and resolution are zero.
  return std::make_shared<RDASResponse>(ServiceRegion{}, 0.0, 0, code, message, true);
}

}  // namespace zarvo
