#ifndef ZARVO_PARSE_GRIB_FILE_HANDLE_H
#define ZARVO_PARSE_GRIB_FILE_HANDLE_H

#include <cstdint>
#include <memory>

#include "parse/compound/ICompound.h"
#include "parse/index/IGribFile.h"

namespace zarvo::parse {

// The record behind a zarvoParse handle. The rendering engine reads
// `iterator` from it directly, so the field order and types are fixed.
struct GribFileHandle {
  std::shared_ptr<IGribFile> file;
  std::shared_ptr<ICompoundIterator> iterator;
  int32_t meteoIdIndex = -1;
};

}  // namespace zarvo::parse

#endif
