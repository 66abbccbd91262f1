/*
 * Turns the stored sections of one message into floating-point values and supplies the number,
 * bitstream and bitmap helpers for the packings. unpk hands the table to UnpackSections, which
 * checks the section lengths, takes the point count from section 3 and the template number from
 * section 5, resolves the bitmap and passes one DataSections to the chosen packing. A failing step
 * leaves its text in UnpackError and returns non-zero, and unpk copies that text out. CanUnpack
 * judges by template number and bitmap indicator alone.
 */
#include "parse/grib2/Grib2Unpack.h"

#include "parse/GribBits.h"
#include "parse/GribLimits.h"
#include "parse/PackedBits.h"
#include "parse/grib2/packing/CcsdsPacking.h"
#include "parse/grib2/packing/ComplexPacking.h"
#include "parse/grib2/packing/IeeePacking.h"
#include "parse/grib2/packing/Jpeg2000Packing.h"
#include "parse/grib2/packing/PngPacking.h"
#include "parse/grib2/packing/RunLengthPacking.h"
#include "parse/grib2/packing/SimplePacking.h"
#include "parse/ReaderDiagnostic.h"
#include "parse/zarvoPackings.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace zarvo::parse::grib2 {

uint32_t read_uint2(const uint8_t* p) { return static_cast<uint32_t>(ReadUnsigned(p, 2)); }
uint32_t read_uint4(const uint8_t* p) { return static_cast<uint32_t>(ReadUnsigned(p, 4)); }
uint64_t read_uint_n(const uint8_t* p, int n) { return ReadUnsigned(p, n); }
// The top bit is a sign, not part of a two's complement number: 0x8003 reads as -3, where a plain
// cast to int16_t would give -32765.
int32_t read_int2(const uint8_t* p) { return static_cast<int32_t>(ReadSignMagnitude(p, 2)); }
int32_t read_int4(const uint8_t* p) { return static_cast<int32_t>(ReadSignMagnitude(p, 4)); }
int64_t read_int_n(const uint8_t* p, int n) { return ReadSignMagnitude(p, n); }

// Each pass uses one bit of the exponent and squares x for the next. For x = 2 and y = -3, x
// becomes 0.5 and the exponent 3, giving 0.5 and then 0.5 x 0.25 = 0.125.
double ipow(double x, int y) {
  if (y < 0) {
    // Negate in 64 bits: -INT_MIN does not fit an int.
    x = 1.0 / x;
  }
  uint64_t exponent = y < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(y)) : static_cast<uint64_t>(y);
  double result = 1.0;
  while (exponent) {
    if (exponent & 1) {
      result *= x;
    }
    exponent >>= 1;
    x *= x;
  }
  return result;
}

float ieee_to_float(const uint8_t* p) {
  const uint32_t bits = read_uint4(p);
  // Both zeros, 0x00000000 and 0x80000000, come back as positive zero.
  if ((bits & 0x7FFFFFFFu) == 0) {
    return 0.0f;
  }
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float ieee_to_float_missing(const uint8_t* p) {
  const uint32_t bits = read_uint4(p);
  if ((bits & 0x7F800000u) == 0x7F800000u) {
    return zarvo::kMissingValue;
  }
  return ieee_to_float(p);
}

namespace {

bool CheckBitstreamArguments(const char* name, size_t size, int offset, int n_bits, int n) {
  if (n_bits < 0 || n_bits > 31) {
    PrintDiagnostic("rd_bitstream: n_bits is %d", n_bits);
    return false;
  }
  if (offset < 0 || offset > 7) {
    PrintDiagnostic("%s: illegal offset %d", name, offset);
    return false;
  }
  // A negative n must be turned away before the cast, which would make it a huge count. The run
  // includes the bit offset: four values of 5 bits at offset 3 end at bit 23 and need 3 bytes.
  return n >= 0 && PackedRunFits(size, static_cast<uint64_t>(offset), static_cast<unsigned>(n_bits),
                                 static_cast<uint64_t>(n));
}

}  // namespace

int rd_bitstream(const uint8_t* p, size_t size, int offset, int n_bits, int n, int* out) {
  if (!CheckBitstreamArguments("rd_bitstream", size, offset, n_bits, n)) {
    return 1;
  }
  ForEachPackedValue(p, size, static_cast<uint64_t>(offset), static_cast<unsigned>(n_bits),
                     static_cast<size_t>(n),
                     [out](size_t i, uint32_t value) { out[i] = static_cast<int>(value); });
  return 0;
}

int rd_bitstream_flt(const uint8_t* p, size_t size, int offset, int n_bits, int n, float* out) {
  if (!CheckBitstreamArguments("rd_bitstream_flt", size, offset, n_bits, n)) {
    return 1;
  }
  ForEachPackedValue(p, size, static_cast<uint64_t>(offset), static_cast<unsigned>(n_bits),
                     static_cast<size_t>(n),
                     [out](size_t i, uint32_t value) { out[i] = static_cast<float>(value); });
  return 0;
}

uint32_t count_missing_points(const uint8_t* bitmap, uint32_t n) {
  const uint32_t wholeOctets = n / 8;
  uint32_t set = 0;
  for (uint32_t i = 0; i < wholeOctets; ++i) {
    set += static_cast<uint32_t>(__builtin_popcount(bitmap[i]));
  }
  const uint32_t rest = n % 8;
  // The mask keeps padding bits after point n out of the count: n = 10 leaves rest = 2 and mask
  // 0xC0. When n is a multiple of 8 the next octet is not read, as it may lie past the bitmap.
  if (rest) {
    const unsigned mask = (0xFFu << (8 - rest)) & 0xFFu;
    set += static_cast<uint32_t>(__builtin_popcount(bitmap[wholeOctets] & mask));
  }
  return n - set;
}

bool ReadPackingScale(const DataSections& data, PackingScale& scale) {
  // The last octet read is index 19. It holds the bit width, which can be 0 to 255 here and is
  // left for the packing to check.
  if (data.len5 < 20) {
    return false;
  }
  scale.reference = ieee_to_float(data.sec5 + 11);
  scale.binaryScale = read_int2(data.sec5 + 15);
  scale.decimalScale = read_int2(data.sec5 + 17);
  scale.bits = data.sec5[19];
  scale.binaryFactor = ipow(2.0, scale.binaryScale);
  // With E = -1 and D = 1 the factors are 0.5 and 0.1, so a packed 40 with R = 5 becomes (20 + 5)
  // x 0.1 = 2.5.
  scale.decimalFactor = ipow(10.0, -scale.decimalScale);
  return true;
}

void FillConstantField(const DataSections& data, float value, float* values) {
  if (!data.bitmap) {
    for (uint32_t i = 0; i < data.points; ++i) {
      values[i] = value;
    }
    return;
  }
  for (uint32_t i = 0; i < data.points; ++i) {
    const bool defined = data.bitmap[i >> 3] & (0x80u >> (i & 7));
    values[i] = defined ? value : zarvo::kMissingValue;
  }
}

void ExpandBitmapInPlace(const uint8_t* bitmap, uint32_t points, uint32_t definedPoints,
                         float* values) {
  // The gap next - i equals the number of clear bits still ahead, so no value is overwritten
  // before it is read. With 4 points, bits 1010 and values in slots 2 and 3, point 0 takes slot 2,
  // point 2 takes slot 3, and points 1 and 3 are missing. definedPoints must be exactly the count
  // of set bits; a smaller one would read past the array.
  uint32_t next = points - definedPoints;
  uint32_t i = 0;
  for (; i + 8 <= points; i += 8) {
    const unsigned octet = bitmap[i >> 3];
    if (octet == 0xFF) {
      // Forward element copy: the source never lies before the destination.
      for (uint32_t k = 0; k < 8; ++k) {
        values[i + k] = values[next + k];
      }
      next += 8;
    } else if (octet == 0) {
      for (uint32_t k = 0; k < 8; ++k) {
        values[i + k] = zarvo::kMissingValue;
      }
    } else {
      for (uint32_t k = 0; k < 8; ++k) {
        values[i + k] = (octet & (0x80u >> k)) ? values[next++] : zarvo::kMissingValue;
      }
    }
  }
  for (; i < points; ++i) {
    values[i] = (bitmap[i >> 3] & (0x80u >> (i & 7))) ? values[next++] : zarvo::kMissingValue;
  }
}

namespace {

constexpr uint32_t kTemplateSimple = 0;
constexpr uint32_t kTemplateComplex = 2;
constexpr uint32_t kTemplateSpatialDifferencing = 3;
constexpr uint32_t kTemplateIeee = 4;
constexpr uint32_t kTemplateJpeg2000 = 40;
constexpr uint32_t kTemplateJpeg2000Old = 40000;
constexpr uint32_t kTemplatePng = 41;
constexpr uint32_t kTemplateCcsds = 42;
constexpr uint32_t kTemplateSimpleLogarithm = 61;
constexpr uint32_t kTemplateRunLength = 200;

// This list is separate from the switch in UnpackSections, which does not consult it. A new
// template has to be entered in both, or CanUnpack and unpk will disagree about it.
bool IsKnownPacking(uint32_t packing) { return zarvoReadsGrib2Packing(packing) != 0; }

std::string UnknownPacking(uint32_t packing) {
  return "data representation template 5." + std::to_string(packing) + " is not supported";
}

std::string PredefinedBitmap(int indicator) {
  return "predefined bitmap " + std::to_string(indicator) + " is not supported";
}

// Takes a section from the table, checking that its length octets agree
// with what was stored and that it holds at least `minimum` octets.
bool TakeSection(const Grib2SectionTable& table, int number, size_t minimum, const uint8_t*& bytes,
                 size_t& length, UnpackError& error) {
  const Grib2Bytes& section = table.section[number];
  if (section.size() < 5) {
    error.Fail("section " + std::to_string(number) + " is missing");
    return false;
  }
  const uint32_t announced = read_uint4(section.data());
  // Of section 3 only its head is kept, so only that must be there.
  const bool whole = number != 3;
  if ((whole && announced > section.size()) || announced < minimum || section.size() < minimum) {
    error.Fail("section " + std::to_string(number) + " length " + std::to_string(announced) +
               " does not fit its contents");
    return false;
  }
  bytes = section.data();
  // For section 3 this can exceed the octets actually stored, so a caller may rely only on the
  // first `minimum` octets there. For the other sections it stays within the buffer.
  length = announced;
  return true;
}

bool ResolveBitmap(DataSections& data, UnpackError& error) {
  data.definedPoints = data.points;
  switch (data.bitmapIndicator) {
    case 255:
      return true;
    case 0: {
      // Five header octets and the indicator come before the bitmap, so 10 points need 6 + (10 +
      // 7) / 8 = 8 octets. The sum is made in 64 bits so that a point count near 2^32 cannot wrap
      // to a small one.
      const uint64_t needed = 6 + (static_cast<uint64_t>(data.points) + 7) / 8;
      if (data.len6 < needed) {
        error.Fail("section 6 is too short for a bitmap of " + std::to_string(data.points) + " points");
        return false;
      }
      data.bitmap = data.sec6 + 6;
      data.definedPoints = data.points - count_missing_points(data.bitmap, data.points);
      return true;
    }
    case 254:
      // The bitmap would be that of an earlier field of the message, which
      // this reader does not keep; section 6 itself holds none.
      error.Fail("bitmap indicator 254 (bitmap defined earlier in the message) is not supported");
      return false;
    default:
      error.Fail(PredefinedBitmap(data.bitmapIndicator));
      return false;
  }
}

int UnpackSections(const Grib2SectionTable& table, float* values, UnpackError& error) {
  DataSections data;
  const uint8_t* sec3 = nullptr;
  size_t len3 = 0;
  // The minimums cover what is read here: the point count in octets 7-10 of section 3, the
  // template number in octets 10-11 of section 5 and the indicator in octet 6 of section 6. Five
  // for section 7 keeps PackedSize from wrapping below zero. The first failure ends the chain, so
  // its text is the one reported.
  if (!TakeSection(table, 3, 10, sec3, len3, error) || !TakeSection(table, 5, 11, data.sec5, data.len5, error) ||
      !TakeSection(table, 6, 6, data.sec6, data.len6, error) ||
      !TakeSection(table, 7, 5, data.sec7, data.len7, error)) {
    return 1;
  }
  // The caller must have sized `values` from this same number, as nothing here can check the
  // length of the array.
  data.points = read_uint4(sec3 + 6);
  if (data.points > static_cast<uint64_t>(kGribMaxDataPoints)) {
    return error.Fail("section 3 announces " + std::to_string(data.points) + " data points, more than the " +
                      std::to_string(kGribMaxDataPoints) + " a field may hold");
  }
  const uint32_t packing = read_uint2(data.sec5 + 9);
  data.bitmapIndicator = data.sec6[5];
  if (data.bitmapIndicator != 0 && data.bitmapIndicator != 254 && data.bitmapIndicator != 255) {
    PrintDiagnostic("unknown bitmap");
    if (packing == kTemplateIeee) {
      PrintDiagnostic("packing type %d not supported", static_cast<int>(packing));
    }
  }
  if (!ResolveBitmap(data, error)) {
    return 1;
  }
  switch (packing) {
    case kTemplateIeee:
      return UnpackIeee(data, values, error);
    case kTemplateSimple:
      return UnpackSimple(data, values, error);
    case kTemplateSimpleLogarithm:
      return UnpackSimpleLogarithm(data, values, error);
    case kTemplateComplex:
    case kTemplateSpatialDifferencing:
      return unpk_complex(data, values, error);
    case kTemplateRunLength:
      return unpk_run_length(data, values, error);
    case kTemplateJpeg2000:
    case kTemplateJpeg2000Old:
      return UnpackJpeg2000(data, values, error);
    case kTemplatePng:
      return UnpackPng(data, values, error);
    case kTemplateCcsds:
      return UnpackCcsds(data, values, error);
    default:
      PrintDiagnostic("packing type %d not supported", static_cast<int>(packing));
      return error.Fail(UnknownPacking(packing));
  }
}

}  // namespace
}  // namespace zarvo::parse::grib2

namespace zarvo::parse {

int unpk(const Grib2SectionTable& sections, float* values, std::string* error) {
  zarvo::parse::grib2::UnpackError failure;
  int result = 1;
  // A packing may allocate working buffers, such as the CCSDS samples. Running out of memory then
  // becomes an ordinary failure result; other exceptions pass through.
  try {
    result = zarvo::parse::grib2::UnpackSections(sections, values, failure);
  } catch (const std::bad_alloc&) {
    PrintDiagnostic("unpk: allocation error");
    result = failure.Fail("out of memory while unpacking");
  }
  if (result != 0 && error) {
    *error = failure.Text().empty() ? "unpacking failed" : failure.Text();
  }
  return result;
}

// A true answer speaks for the template and indicator only: wrong section lengths or a refused bit
// width can still make unpk fail. `reason` is written only on false.
bool CanUnpack(uint32_t packing, uint8_t bitmapIndicator, bool earlierBitmap, std::string& reason) {
  using namespace zarvo::parse::grib2;
  if (!IsKnownPacking(packing)) {
    reason = UnknownPacking(packing);
    return false;
  }
  if (bitmapIndicator == 254 && !earlierBitmap) {
    reason = "bitmap indicator 254, but no bitmap was sent earlier in the message";
    return false;
  }
  if (bitmapIndicator != 0 && bitmapIndicator != 254 && bitmapIndicator != 255) {
    reason = PredefinedBitmap(bitmapIndicator);
    return false;
  }
  return true;
}

}  // namespace zarvo::parse
