#ifndef ZARVO_PARSE_GRIB1_GRIB1_COMMON_H
#define ZARVO_PARSE_GRIB1_GRIB1_COMMON_H

// Shared pieces of the GRIB edition 1 decoder: the error buffer
// convention, error chaining, the bit extractor, the days-in-month routine and
// the 32-byte aligned value arrays.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zarvo::parse {

// Every routine of the decoder that takes an error buffer writes at most this
// many bytes (terminating zero included) into it; callers supply at least this
// much. Texts begin with the writing routine's name ("%s: ...").
constexpr size_t kGrib1ErrorSize = 2000;

// chain_errmsg cuts the chained text to this many characters.
constexpr size_t kGrib1ChainedErrorLength = 500;

// Prefixes the buffer's text with the routine name: a non-empty buffer becomes
// "<name>: <old text>" (cut to 500 characters); an empty one receives
// "<name>:  no Error msg avail!\n". A null name or buffer is ignored.
void chain_errmsg(const char* name, char* errmsg);

// Extracts an unsigned field of `width` bits (0 to 32), most significant bit
// first, starting `*bitOffset` bits after `base`, and advances `*bitOffset`.
// `sizeInBytes` is the size of the buffer behind `base`: a field that would
// reach past it, or a width above 32, does nothing and returns 1 (value and
// offset unchanged). Returns 0 on success.
int get_bits(const uint8_t* base, size_t sizeInBytes, uint32_t* value, uint64_t* bitOffset, int width);

// Days of the month 1-12: February 29 in a year divisible by 4, else 28;
// January, March, May, July, August, October, December 31; any other month 30.
int days_in_month(int year, int month);

// Value arrays handed out by the decoder (grib_dec, gribgetbds, apply_bitmap)
// are 32-byte aligned float arrays from std::aligned_alloc; the caller owns
// them and releases them with std::free.
struct Grib1FreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};
using Grib1Values = std::unique_ptr<float, Grib1FreeDeleter>;

// A 32-byte aligned array of `count` floats (at least one), or null when it
// cannot be allocated. Release with std::free.
float* AllocateGrib1Values(size_t count);

}  // namespace zarvo::parse

#endif
