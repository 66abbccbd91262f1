// libFuzzer target: the input is a file of GRIB edition 2 messages, read
// through a memory stream message by message, with data, as a decode of a
// real file would.

#include "parse/grib2/Grib2SectionReader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace zarvo::parse;

namespace {

constexpr int kMaxMessages = 16;
// Keeps a single input from asking for more memory than the fuzzer allows.
constexpr uint64_t kMaxDataPoints = uint64_t{1} << 22;

const uint8_t* FindMarker(const uint8_t* from, const uint8_t* end) {
  const void* found = memmem(from, static_cast<size_t>(end - from), "GRIB", 4);
  return static_cast<const uint8_t*>(found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) {
    return 0;
  }
  const uint8_t* end = data + size;
  const uint8_t* next = data;
  for (int message = 0; message < kMaxMessages && next < end; ++message) {
    const uint8_t* marker = FindMarker(next, end);
    if (!marker) {
      break;
    }
    Grib2SectionReader reader;
    reader.SetMaxDataPoints(kMaxDataPoints);
    int64_t length = 0;
    reader.Read(stream, marker - data, length, true);
    const Grib2Record* record = reader.GetRecord();
    if (reader.Ok() != (record->values != nullptr)) {
      __builtin_trap();  // success must come with values, failure without
    }
    next = length > 0 && length <= end - marker ? marker + length : marker + 1;
  }
  std::fclose(stream);
  return 0;
}
