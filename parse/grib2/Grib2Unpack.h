#ifndef ZARVO_PARSE_GRIB2_GRIB2_UNPACK_H
#define ZARVO_PARSE_GRIB2_GRIB2_UNPACK_H

#include "parse/grib2/Grib2Record.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zarvo::parse {

// A byte buffer whose growth leaves the new octets uninitialised: a section
// is read over its whole length right after the buffer is sized, so filling
// megabytes with zeros first would be wasted work.
template <typename T>
struct Grib2UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = Grib2UninitialisedAllocator<U>;
  };
  Grib2UninitialisedAllocator() = default;
  template <typename U>
  Grib2UninitialisedAllocator(const Grib2UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using Grib2Bytes = std::vector<uint8_t, Grib2UninitialisedAllocator<uint8_t>>;

// The sections of one message, indexed by section number (index 2, the local
// use section, stays empty). The unpacker needs section 3 (the number of data
// points, octets 7-10) and sections 5, 6 and 7 whole, each from its length
// octets on.
struct Grib2SectionTable {
  Grib2Bytes section[8];
};

// Unpacks section 7 into `values`, which holds as many floats as section 3
// announces data points. Returns 0 on success and non-zero on any failure:
// unsupported or refused template or bitmap, section lengths too short for
// what they announce, a failed PNG / JPEG 2000 decode, inconsistent counts.
// On failure the content of `values` is unspecified and `error` (when given)
// says why.
int unpk(const Grib2SectionTable& sections, float* values, std::string* error = nullptr);

// Whether unpk takes a field of this data representation template and
// bitmap indicator (as sections 5 and 6 give them), told from the heads
// alone; `earlierBitmap`: a bitmap was sent before the field in its message,
// which an indicator of 254 takes. False, with the reason, when it does not.
bool CanUnpack(uint32_t packing, uint8_t bitmapIndicator, bool earlierBitmap, std::string& reason);

}  // namespace zarvo::parse

namespace zarvo::parse::grib2 {

// Big-endian unsigned integers.
uint32_t read_uint2(const uint8_t* p);
uint32_t read_uint4(const uint8_t* p);
uint64_t read_uint_n(const uint8_t* p, int n);
// Sign-and-magnitude integers: first bit the sign, the rest the magnitude.
int32_t read_int2(const uint8_t* p);
int32_t read_int4(const uint8_t* p);
int64_t read_int_n(const uint8_t* p, int n);

// x to the power y by repeated squaring; a negative y uses 1/x.
double ipow(double x, int y);

// IEEE 754 single precision from 4 big-endian octets.
float ieee_to_float(const uint8_t* p);
// As ieee_to_float, but an all-ones exponent (infinity, NaN) is missing.
float ieee_to_float_missing(const uint8_t* p);

// Reads n unsigned values of n_bits (0 to 31) bits each, most significant bit
// first, the first one starting at bit `offset` (0 to 7) of `p`, which holds
// `size` bytes. Returns 0, or non-zero (nothing written) for a width above 31,
// an offset above 7 or a run that would leave the buffer.
int rd_bitstream(const uint8_t* p, size_t size, int offset, int n_bits, int n, int* out);
int rd_bitstream_flt(const uint8_t* p, size_t size, int offset, int n_bits, int n, float* out);

// Number of clear bits among the first n bits of the bitmap.
uint32_t count_missing_points(const uint8_t* bitmap, uint32_t n);

// The parts of sections 5, 6 and 7 every packing needs, checked once.
struct DataSections {
  const uint8_t* sec5 = nullptr;
  size_t len5 = 0;
  const uint8_t* sec6 = nullptr;
  size_t len6 = 0;
  const uint8_t* sec7 = nullptr;
  size_t len7 = 0;
  uint32_t points = 0;             // N
  int bitmapIndicator = 255;
  const uint8_t* bitmap = nullptr;  // null when every point has a value
  uint32_t definedPoints = 0;      // set bits of the bitmap, or N

  // Packed data: section 7 from octet 6 on.
  const uint8_t* Packed() const { return sec7 + 5; }
  size_t PackedSize() const { return len7 - 5; }
};

// R, E, D and B of the packed templates (section 5 octets 12-20), with the
// derived factors of the published formula (X x 2^E + R) x 10^-D.
struct PackingScale {
  float reference = 0;
  int binaryScale = 0;
  int decimalScale = 0;
  int bits = 0;
  double binaryFactor = 1;   // 2^E
  double decimalFactor = 1;  // 10^-D

  // X x (2^E x 10^-D) + R x 10^-D, the form the value loops use.
  double Scale() const { return binaryFactor * decimalFactor; }
  double Offset() const { return static_cast<double>(reference) * decimalFactor; }
};

// Reads R, E, D, B; false when section 5 is too short to hold them.
bool ReadPackingScale(const DataSections& data, PackingScale& scale);

// A field without packed bits: every point gets `value`, or the missing value
// where the bitmap says so.
void FillConstantField(const DataSections& data, float value, float* values);

// Spreads the `definedPoints` values stored at the end of `values` over all
// points by the bitmap, front to back, writing the missing value where a bit
// is clear. Works in place because a point never lies after its value.
void ExpandBitmapInPlace(const uint8_t* bitmap, uint32_t points, uint32_t definedPoints,
                         float* values);

// Collects the failure text of one unpacking.
class UnpackError {
 public:
  int Fail(std::string text) {
    text_ = std::move(text);
    return 1;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace zarvo::parse::grib2

#endif
