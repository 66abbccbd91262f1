// libFuzzer target of the GRIB edition 1 decoder: the input is a file, read
// through fmemopen by the seek loop, each message found decoded and its bitmap
// applied; the input is also decoded directly as one message.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/MissingValue.h"
#include "parse/grib1/Grib1Message.h"

using namespace zarvo::parse;

namespace {

void DecodeDirectly(const uint8_t* data, size_t size) {
  Grib1Decoding decoding;
  DecodeGrib1Bytes(data, size, decoding);
  if (decoding.status == 0 && (decoding.pds.usGds_bms_id & 0x40)) {
    float* values = decoding.values.release();
    apply_bitmap(&decoding.bms, &values, 0.0f, &decoding.bds, decoding.error);
    decoding.values.reset(values);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  std::vector<uint8_t> copy(data, data + size);
  DecodeDirectly(copy.data(), copy.size());

  FILE* stream = fmemopen(copy.data(), copy.size(), "rb");
  if (stream == nullptr) {
    return 0;
  }
  std::vector<int64_t> offsets;
  std::string error;
  FindGrib1Messages(stream, offsets, error);
  size_t decoded = 0;
  for (int64_t offset : offsets) {
    if (++decoded > 32) {
      break;
    }
    Grib1Message message;
    DecodeGrib1MessageAt(stream, offset, zarvo::kMissingValue, message, error);
  }
  // Mode 1 at an offset taken from the input.
  if (size >= 2) {
    Grib1Message message;
    DecodeGrib1MessageAt(stream, static_cast<int64_t>(data[0] * 256 + data[1]) % static_cast<int64_t>(size), 0.0f,
                         message, error);
  }
  std::fclose(stream);
  return 0;
}
