#ifndef ZARVO_PARSE_GRIB1_GRIB1_MESSAGE_H
#define ZARVO_PARSE_GRIB1_GRIB1_MESSAGE_H

// Convenience entry points over the GRIB edition 1 decoder: find
// every message of a file, and decode one message with its bitmap applied.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "parse/grib1/Grib1Bitmap.h"
#include "parse/grib1/Grib1Common.h"
#include "parse/grib1/Grib1Header.h"
#include "parse/grib1/Grib1Sections.h"

namespace zarvo::parse {

struct Grib1Message {
  int64_t offset = 0;            // file offset of "GRIB"
  int64_t length = 0;            // total length in octets
  product_def_sec pds{};
  grid_desc_sec gds{};
  bitmap_sec bms{};              // pointer member not valid after the call
  binary_data_head bds{};
  std::vector<float> values;     // whole grid in stored scanning order, bitmap applied
};

// What grib_dec makes of one message held in memory: its sections and its
// values in stored order, the bitmap not applied.
struct Grib1Decoding {
  product_def_sec pds{};
  grid_desc_sec gds{};
  binary_data_head bds{};
  bitmap_sec bms{};             // bit_map points into the decoded bytes
  Grib1Values values;           // null unless status is 0
  int status = -1;              // grib_dec's result
  char error[kGrib1ErrorSize] = {};
};

// grib_dec on exactly `size` bytes; the result goes to out.
void DecodeGrib1Bytes(const uint8_t* bytes, size_t size, Grib1Decoding& out);

// Finds every GRIB1 message of the file (grib_seek mode 0 loop) and returns their offsets.
// Returns false with a text in error only on an I/O failure; GRIB2 messages and junk are skipped.
bool FindGrib1Messages(FILE* stream, std::vector<int64_t>& offsets, std::string& error);

// Whether DecodeGrib1MessageAt takes the data of a loaded message, told from
// the heads of its bitmap and binary data sections: grid-point values in
// simple packing of at most 32 bits, and a bitmap sent in the message rather
// than a predefined one. False, with the reason, when it does not.
bool CanDecodeGrib1Data(const GRIB_HDR& header, std::string& reason);

// Loads the message that begins exactly at offset (grib_seek mode 1), decodes it and applies the
// bitmap, points without a value getting missingValue. Returns false with the chained error text
// on any failure (truncated, lying lengths, unsupported packing, ...).
bool DecodeGrib1MessageAt(FILE* stream, int64_t offset, float missingValue, Grib1Message& out, std::string& error);

}  // namespace zarvo::parse

#endif
