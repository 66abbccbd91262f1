#ifndef ZARVO_PARSE_INDEX_IGRIB_FILE_H
#define ZARVO_PARSE_INDEX_IGRIB_FILE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "parse/compound/ICompound.h"
#include "parse/index/GribIndexEntry.h"
#include "parse/index/IEventSource.h"
#include "parse/index/IFileStream.h"
#include "parse/message/IGribMessage.h"

namespace zarvo::parse {

// An opened and indexed GRIB file.
class IGribFile {
 public:
  virtual ~IGribFile() = default;
  virtual std::shared_ptr<IEventSource> GetEventSource() = 0;
  virtual std::shared_ptr<IFileStream> CloneStream() = 0;
  virtual std::shared_ptr<IGribMessage> DecodeWithStream(const std::shared_ptr<IFileStream>& stream,
                                                         const GribIndexEntry& entry) = 0;
  virtual std::shared_ptr<IGribMessage> DecodeMessage(const GribIndexEntry& entry) = 0;
  virtual bool HasMeteoId(uint64_t meteoId) const = 0;
  virtual const std::vector<uint64_t>& MeteoIds() const = 0;
  virtual int32_t CompoundCount() const = 0;
  // The time step holding `time` (seconds since the Unix epoch): the last step
  // not after it, or -1 before the first step and beyond the last one.
  virtual int32_t CompoundIndexAt(int64_t time) const = 0;
  virtual std::shared_ptr<ICompound> GetCompound(int32_t index) = 0;

  // The name the sail-routing engine uses for CompoundIndexAt.
  int32_t CompoundIndexForTime(int64_t time) const { return CompoundIndexAt(time); }
};

}  // namespace zarvo::parse

#endif
