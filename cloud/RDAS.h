/*
 * Declares the objects of one rapid-data exchange. A factory makes the client and the request, and
 * the client's download() takes the request and hands back a response. A response stands either
 * for a data answer, described by region, resolution and grain, or for an error, described by a
 * code and a message, so both outcomes come back through the same interface. Callers work with
 * shared pointers to the abstract types, while the concrete classes further down hold the values.
 */
#ifndef ZARVO_CLOUD_RDAS_H
#define ZARVO_CLOUD_RDAS_H

#include <cstdint>
#include <memory>
#include <string>

#include "zarvoServiceTypes.h"

namespace zarvo {

class IRDASRequest {
 public:
  virtual ~IRDASRequest() = default;
  virtual ServiceRegion getRegion() const = 0;
  virtual int64_t getTimeStamp() const = 0;
  virtual int32_t getDataType() const = 0;
};

class IRDASResponse {
 public:
  virtual ~IRDASResponse() = default;
  virtual ServiceRegion getRegion() const = 0;
  virtual double getResolution() const = 0;
  virtual void setData(int32_t* buffer, int32_t count) = 0;
  virtual int32_t* takeData() = 0;
  virtual const int32_t* getData() const = 0;
  virtual int32_t getDataSize() const = 0;
  virtual int32_t getGrain() const = 0;
  virtual int32_t getError() const = 0;
  virtual std::string getErrorMessage() const = 0;
  virtual bool isError() const = 0;
};

class IRDASClient {
 public:
  virtual ~IRDASClient() = default;
  virtual std::shared_ptr<IRDASResponse> download(std::shared_ptr<IRDASRequest> request) = 0;
};

class IRDASFactory {
 public:
  virtual ~IRDASFactory() = default;
  virtual std::shared_ptr<IRDASClient> createClient(const std::string& url) = 0;
  virtual std::shared_ptr<IRDASRequest> createRequest(const ServiceRegion& region, int64_t timeStamp,
                                                      int32_t dataType) = 0;
  // Takes no error arguments, just as createErrorResponse() takes no geometry. The RDASResponse
  // constructor needs both halves, so the missing values have to come from the factory.
  virtual std::shared_ptr<IRDASResponse> createResponse(const ServiceRegion& region, double resolution,
                                                        int32_t grain) = 0;
  virtual std::shared_ptr<IRDASResponse> createErrorResponse(int32_t code, const std::string& message) = 0;
};

// Has no setters, so a request keeps the values it was constructed with.
class RDASRequest : public IRDASRequest {
 public:
  RDASRequest(const ServiceRegion& region, int64_t timeStamp, int32_t dataType);
  ServiceRegion getRegion() const override { return region_; }
  int64_t getTimeStamp() const override { return timeStamp_; }
  int32_t getDataType() const override { return dataType_; }

 private:
  // Edges are whole thousandths of a degree, so 54.5 degrees is held as 54500.
  ServiceRegion region_;
  int64_t timeStamp_;
  int32_t dataType_;
};

class RDASResponse : public IRDASResponse {
 public:
  RDASResponse(const ServiceRegion& region, double resolution, int32_t grain, int32_t error, std::string message,
               bool isError);
  ~RDASResponse() override;
  // data_ is a raw pointer, so a member-wise copy would leave two responses pointing at one
  // buffer. Deleting the copies also suppresses the implicit moves, so responses are passed around
  // by shared_ptr.
  RDASResponse(const RDASResponse&) = delete;
  RDASResponse& operator=(const RDASResponse&) = delete;

  ServiceRegion getRegion() const override { return region_; }
  double getResolution() const override { return resolution_; }
  void setData(int32_t* buffer, int32_t count) override;
  int32_t* takeData() override;
  const int32_t* getData() const override { return data_; }
  int32_t getDataSize() const override { return dataSize_; }
  int32_t getGrain() const override { return grain_; }
  int32_t getError() const override { return error_; }
  std::string getErrorMessage() const override { return message_; }
  bool isError() const override { return isError_; }

 private:
  ServiceRegion region_;
  double resolution_;
  // No constructor argument carries a buffer, so these initialisers start a response with null
  // data and a size of 0.
  int32_t* data_ = nullptr;
  int32_t dataSize_ = 0;
  int32_t grain_;
  int32_t error_;
  std::string message_;
  // Passed to the constructor separately from error_, so test this flag rather than comparing the
  // code with 0.
  bool isError_;
};

class RDASClient : public IRDASClient {
 public:
  explicit RDASClient(std::string url);
  std::shared_ptr<IRDASResponse> download(std::shared_ptr<IRDASRequest> request) override;

 private:
  std::string url_;
};

class RDASFactory : public IRDASFactory {
 public:
  std::shared_ptr<IRDASClient> createClient(const std::string& url) override;
  std::shared_ptr<IRDASRequest> createRequest(const ServiceRegion& region, int64_t timeStamp,
                                              int32_t dataType) override;
  std::shared_ptr<IRDASResponse> createResponse(const ServiceRegion& region, double resolution,
                                                int32_t grain) override;
  std::shared_ptr<IRDASResponse> createErrorResponse(int32_t code, const std::string& message) override;
};

// Service data-type bit for a meteo type code; 0 for codes it does not know.
int32_t RapidDataTypeFor(int32_t meteoType);

// Grid geometry of a rapid-data answer.
struct RapidGrid {
  ServiceRegion region;
  // A double, unlike the integer edges of the region, so it can hold a fraction.
  double resolution;
};
RapidGrid RapidGridOf(int32_t referenceLat, int32_t referenceLon, int32_t width, int32_t height, int32_t resolution,
                      int32_t unit);

}  // namespace zarvo

#endif
