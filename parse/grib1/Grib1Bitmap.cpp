/*
 * Spreads the packed values of a GRIB1 message over its full grid. apply_bitmap checks the bitmap
 * record against the packed value count, allocates a new array, lets Expand fill it and only then
 * frees the old array and updates the grid size. Until that last step the caller's array is only
 * read, so an error return leaves it usable.
 */
#include "parse/grib1/Grib1Bitmap.h"

#include <cstdio>
#include <cstdlib>

#include "parse/grib1/Grib1Errors.h"
#include "parse/ReaderDiagnostic.h"

namespace zarvo::parse {

using grib1_detail::WriteError;

namespace {

constexpr const char* kName = "apply_bitmap";

// Walks `bitCount` bits of `bits`; a set bit takes the next of `packed`
// values, a clear bit gets `missing`. Returns false, with nothing more
// written, as soon as a set bit would take value number `limit` + 1.
bool Expand(const uint8_t* bits, int64_t bitCount, const float* packed, int64_t limit, float missing, float* out) {
  int64_t taken = 0;
  int64_t position = 0;
  const int64_t fullBytes = bitCount / 8;
  for (int64_t j = 0; j < fullBytes; ++j, position += 8) {
    const unsigned octet = bits[j];
    // A full octet is copied as a block only while eight values remain; otherwise the bit loop
    // below stops at the exact bit that exceeds the limit.
    if (octet == 0xFF && taken + 8 <= limit) {
      for (int b = 0; b < 8; ++b) {
        out[position + b] = packed[taken + b];
      }
      taken += 8;
    } else if (octet == 0) {
      for (int b = 0; b < 8; ++b) {
        out[position + b] = missing;
      }
    } else {
      for (int b = 0; b < 8; ++b) {
        if (octet & (0x80u >> b)) {
          if (taken >= limit) {
            return false;
          }
          out[position + b] = packed[taken++];
        } else {
          out[position + b] = missing;
        }
      }
    }
  }
  // 0 to 7 bits of a partly used last octet; with 0, bits[fullBytes], which may lie past the
  // bitmap, is not read.
  const int remainder = static_cast<int>(bitCount - position);
  for (int b = 0; b < remainder; ++b) {
    if (bits[fullBytes] & (0x80u >> b)) {
      if (taken >= limit) {
        return false;
      }
      out[position + b] = packed[taken++];
    } else {
      out[position + b] = missing;
    }
  }
  return true;
}

}  // namespace

int apply_bitmap(const bitmap_sec* bms, float** values, float missingValue, binary_data_head* bds, char* errmsg) {
  if (bms == nullptr || values == nullptr || bds == nullptr) {
    WriteError(errmsg, "%s:  no bitmap to apply\n", kName);
    return 1;
  }
  // Tested before the null bitmap, so that a predefined bitmap gives 0 and not 1.
  if (bms->uslength == 6) {
    PrintDiagnostic("\n%s Warning: Predefined bitmap encountered! Not supported; Must apply bitmap to data externally.",
                kName);
    return 0;
  }
  if (bms->bit_map == nullptr) {
    WriteError(errmsg, "%s:  no bitmap to apply\n", kName);
    return 1;
  }
  if (bms->ulbits_set <= 0) {
    WriteError(errmsg, "%s: No bits set in bitmap.  No data retrieved!!\n", kName);
    return 4;
  }
  // 48 is the 6-octet section header in bits: 8 octets with 4 unused bits give 64 - 4 - 48 = 12
  // grid points, one full octet and a remainder of 4.
  const int64_t bitCount = int64_t{bms->uslength} * 8 - bms->usUnused_bits - 48;
  if (bms->uslength < 7 || bms->usUnused_bits < 0 || bitCount <= 0 || bms->ulbits_set > bitCount) {
    WriteError(errmsg, "%s:  corrupt BMS record (length %ld, %ld unused bits, %ld bits set)\n", kName,
               static_cast<long>(bms->uslength), static_cast<long>(bms->usUnused_bits),
               static_cast<long>(bms->ulbits_set));
    return kGrib1Corrupt;
  }
  // Every set bit takes one packed value: refuse before writing anything when
  // there are fewer packed values than set bits.
  const int64_t packedCount = *values != nullptr ? bds->ulGrid_size : 0;
  // A null *values counts as 0 packed values and is refused here, since at least one bit is
  // recorded as set.
  if (bms->ulbits_set > packedCount) {
    WriteError(errmsg, "%s:  accessing more than %d elements in Grib_data[]\n", kName, static_cast<int>(packedCount));
    return 3;
  }
  Grib1Values expanded(AllocateGrib1Values(static_cast<size_t>(bitCount)));
  if (!expanded) {
    WriteError(errmsg, "%s: Error mallocing %ld bytes\n", kName, static_cast<long>(bitCount * sizeof(float)));
    return 2;
  }
  // The limit is the recorded set-bit count, so a bitmap holding more set bits than recorded fails
  // here and `expanded` frees itself.
  if (!Expand(bms->bit_map, bitCount, *values, bms->ulbits_set, missingValue, expanded.get())) {
    WriteError(errmsg, "%s:  accessing more than %d elements in Grib_data[]\n", kName,
               static_cast<int>(bms->ulbits_set));
    return 3;
  }
  std::free(*values);
  *values = expanded.release();
  // The count now covers the whole grid; a second call on the same message would pass the checks
  // and expand the values again.
  bds->ulGrid_size = bitCount;
  return 0;
}

}  // namespace zarvo::parse
