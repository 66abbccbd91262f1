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
  product_def_sec pds;
  grid_desc_sec gds;
  binary_data_head bds;
  bitmap_sec bms;
  init_dec_records(&pds, &gds, &bds, &bms);
  char errmsg[kGrib1ErrorSize] = {};
  float* values = nullptr;
  if (grib_dec(data, size, &pds, &gds, &bds, &bms, &values, errmsg) == 0 && (pds.usGds_bms_id & 0x40)) {
    apply_bitmap(&bms, &values, 0.0f, &bds, errmsg);
  }
  std::free(values);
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
