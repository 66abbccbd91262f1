#ifndef ZARVO_PARSE_CODEC_GRIB_MESSAGE_CODEC_H
#define ZARVO_PARSE_CODEC_GRIB_MESSAGE_CODEC_H

#include <cstdint>
#include <memory>

#include "parse/index/IFileStream.h"
#include "parse/message/IGribMessage.h"
#include "parse/registry/IFactories.h"

namespace zarvo::parse {

// Decodes field `field` of the message whose "GRIB" marker is at `offset`
// into a grid with rows north to south; empty on any failure.
class IGribMessageCodec {
 public:
  virtual ~IGribMessageCodec() = default;
  virtual std::shared_ptr<IGribMessage> Decode(const std::shared_ptr<IFileStream>& stream, int64_t offset,
                                               int32_t field = 0) = 0;
};

// GRIB edition 1 (one field per message: only field 0 exists). Points outside the bitmap hold the missing value, as in
// GRIB2 grids; precipitation rates (kg m-2 s-1) become mm/h.
class Grib1MessageCodec : public IGribMessageCodec {
 public:
  explicit Grib1MessageCodec(std::shared_ptr<IGribMessageFactory> messages) : messages_(std::move(messages)) {}
  std::shared_ptr<IGribMessage> Decode(const std::shared_ptr<IFileStream>& stream, int64_t offset,
                                       int32_t field = 0) override;

 private:
  std::shared_ptr<IGribMessageFactory> messages_;
};

// GRIB edition 2, any field of a multi-field message; values keep the unit
// of the file.
class Grib2MessageCodec : public IGribMessageCodec {
 public:
  explicit Grib2MessageCodec(std::shared_ptr<IGribMessageFactory> messages) : messages_(std::move(messages)) {}
  std::shared_ptr<IGribMessage> Decode(const std::shared_ptr<IFileStream>& stream, int64_t offset,
                                       int32_t field = 0) override;

 private:
  std::shared_ptr<IGribMessageFactory> messages_;
};

class GribMessageCodecFactory : public IGribMessageCodecFactory {
 public:
  explicit GribMessageCodecFactory(std::shared_ptr<IGribMessageFactory> messages) : messages_(std::move(messages)) {}
  std::shared_ptr<IGribMessageCodec> Create(const int32_t& edition) override;

 private:
  std::shared_ptr<IGribMessageFactory> messages_;
};

}  // namespace zarvo::parse

#endif
