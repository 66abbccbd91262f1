#ifndef ZARVO_PARSE_INDEX_GRIB_INDEX_ENTRY_H
#define ZARVO_PARSE_INDEX_GRIB_INDEX_ENTRY_H

#include <cstdint>

#include "parse/zarvoParse.h"

namespace zarvo::parse {

// One indexed message: where it starts and what it holds.
struct GribIndexEntry {
  int64_t edition = 0;
  int64_t validTime = 0;  // seconds since the Unix epoch, UTC
  int64_t offset = 0;     // of the "GRIB" marker
  uint64_t meteoId = 0;
  GribRegion region{};
  int32_t field = 0;      // the field within a GRIB2 message of several fields
};

// The entries of one valid time: a contiguous run of the index.
struct CompoundGroup {
  int64_t time = 0;
  int32_t first = 0;
  int32_t count = 0;
};

// Receives the messages the scanner finds.
class IGribMessageIndex {
 public:
  virtual ~IGribMessageIndex() = default;
  // `field`: which field of the message (0 unless a GRIB2 message holds several).
  virtual void Add(int64_t offset, int64_t validTime, uint64_t meteoId, const GribRegion& region, int64_t edition,
                   int32_t field = 0) = 0;
};

}  // namespace zarvo::parse

#endif
