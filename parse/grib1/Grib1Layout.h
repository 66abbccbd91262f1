#ifndef ZARVO_PARSE_GRIB1_GRIB1_LAYOUT_H
#define ZARVO_PARSE_GRIB1_GRIB1_LAYOUT_H

// Internal to the GRIB1 decoder: the section layout check shared by grib_seek
// and grib_dec, and the IBM float conversion.

#include <cstdint>
#include <cstdio>

#include "parse/GribBits.h"

namespace zarvo::parse {
struct GRIB_HDR;
}

namespace zarvo::parse::grib1_detail {

// Why grib_seek gave its I/O-error result 1.
enum class SeekFailure {
  kNone,
  kIo,         // a seek or read failed
  kTruncated,  // the message runs past the end of the file (*offset holds its position)
  kNoMemory,   // the buffer could not grow to the message (*offset holds its position)
};

// grib_seek, also telling why it failed with result 1.
int GribSeek(FILE* stream, int64_t* offset, int mode, GRIB_HDR* hdr, char* errmsg, SeekFailure* failure);

constexpr int32_t kIndicatorLength = 8;
constexpr int32_t kEndLength = 4;
constexpr int32_t kPdsMinLength = 28;
constexpr int32_t kGdsMinLength = 6;
constexpr int32_t kBmsMinLength = 6;
constexpr int32_t kBdsMinLength = 11;

enum class SectionFault { kNone, kPds, kGds, kBms, kBds };

// Offsets from the start of the message; lengths 0 for absent sections.
struct SectionLayout {
  int32_t pdsOffset = 0, pdsLength = 0;
  int32_t gdsOffset = 0, gdsLength = 0;
  int32_t bmsOffset = 0, bmsLength = 0;
  int32_t bdsOffset = 0, bdsLength = 0;
};

inline uint32_t Read24(const uint8_t* p) { return static_cast<uint32_t>(ReadUnsigned(p, 3)); }

// Lays out the sections of a message of `total` octets (the caller guarantees
// `total` >= 51 bytes at `msg`): indicator, PDS, GDS when the PDS flag has
// 0x80, BMS when it has 0x40, BDS, then the end section. Every section must be
// at least its minimum length and end before the end section; the first one
// that does not gives its fault and its length (0 when even its length octets
// lie beyond the message) in *badLength.
SectionFault LayOutSections(const uint8_t* msg, int32_t total, SectionLayout* layout, int64_t* badLength);

// IBM single-precision number: sign bit, 7-bit exponent A, 24-bit mantissa B;
// B x 2^-24 x 16^(A-64), rounded to single precision (exact for every value
// within float range).
float IbmToFloat(const uint8_t* bytes);

// Number of set bits among the first `bitCount` bits at `bits` (most
// significant bit first); the buffer holds at least ceil(bitCount / 8) bytes.
int64_t CountSetBits(const uint8_t* bits, int64_t bitCount);

}  // namespace zarvo::parse::grib1_detail

#endif
