#ifndef ZARVO_PARSE_PACKED_BITS_H
#define ZARVO_PARSE_PACKED_BITS_H

// Bulk reader for runs of equally wide packed values, the hot loop of every
// bit-packed GRIB decoder. Each value is taken from one unaligned 64-bit
// big-endian load at its own bit position, so the iterations are independent
// of each other and the compiler can unroll and vectorise them; the last few
// values, whose 8-byte load would leave the buffer, go through the
// bounds-checked BitReader instead.

#include "parse/GribBits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zarvo::parse {

// True when `count` values of `width` bits starting at `bitOffset` lie
// inside a buffer of `size` bytes.
inline bool PackedRunFits(size_t size, uint64_t bitOffset, unsigned width, uint64_t count) {
  const uint64_t totalBits = static_cast<uint64_t>(size) * 8;
  if (bitOffset > totalBits) {
    return false;
  }
  if (width == 0 || count == 0) {
    return true;
  }
  return count <= (totalBits - bitOffset) / width;
}

namespace detail {

inline uint64_t LoadBigEndian64(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return __builtin_bswap64(word);
}

// A big-endian value of whole octets. Two and four octets are one load and a
// byte swap, which the compiler turns into vector shuffles.
template <unsigned Octets>
inline uint32_t LoadOctets(const uint8_t* p) {
  if constexpr (Octets == 2) {
    uint16_t half;
    std::memcpy(&half, p, sizeof half);
    return __builtin_bswap16(half);
  } else if constexpr (Octets == 4) {
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return __builtin_bswap32(word);
  } else {
    uint32_t value = 0;
    for (unsigned b = 0; b < Octets; ++b) {
      value = (value << 8) | p[b];
    }
    return value;
  }
}

// Number of leading values whose 8-byte load stays inside the buffer.
inline size_t WordSafeCount(size_t size, uint64_t bitOffset, unsigned width, size_t count) {
  if (size < 8) {
    return 0;
  }
  const uint64_t lastStartBit = (static_cast<uint64_t>(size) - 8) * 8;
  if (bitOffset > lastStartBit) {
    return 0;
  }
  const uint64_t safe = (lastStartBit - bitOffset) / width + 1;
  return safe < count ? static_cast<size_t>(safe) : count;
}

template <unsigned Width, typename Sink>
inline void UnpackFixedWidth(const uint8_t* data, size_t size, uint64_t bitOffset, size_t count,
                             Sink& sink) {
  if constexpr (Width % 8 == 0) {
    if ((bitOffset & 7) == 0) {
      // Whole octets: assemble each value from its own bytes, the simplest
      // loop for the compiler to pipeline. The caller checked the run fits.
      const uint8_t* base = data + (bitOffset >> 3);
      for (size_t i = 0; i < count; ++i) {
        sink(i, LoadOctets<Width / 8>(base + i * (Width / 8)));
      }
      return;
    }
  }
  const size_t safe = WordSafeCount(size, bitOffset, Width, count);
  size_t i = 0;
  if ((bitOffset & 7) == 0) {
    // Eight values span exactly Width octets, so inside a block of eight
    // every octet offset and shift is a constant once the loop is unrolled.
    const uint8_t* base = data + (bitOffset >> 3);
    const size_t blocks = safe / 8;
    for (size_t b = 0; b < blocks; ++b) {
      const uint8_t* block = base + b * Width;
#pragma GCC unroll 8
      for (unsigned j = 0; j < 8; ++j) {
        const unsigned bit = j * Width;
        const uint64_t word = LoadBigEndian64(block + (bit >> 3)) << (bit & 7);
        sink(b * 8 + j, static_cast<uint32_t>(word >> (64 - Width)));
      }
    }
    i = blocks * 8;
  }
  for (; i < safe; ++i) {
    const uint64_t bit = bitOffset + static_cast<uint64_t>(i) * Width;
    const uint64_t word = LoadBigEndian64(data + (bit >> 3)) << (bit & 7);
    sink(i, static_cast<uint32_t>(word >> (64 - Width)));
  }
  BitReader tail(data, size, bitOffset + static_cast<uint64_t>(safe) * Width);
  for (size_t k = safe; k < count; ++k) {
    uint32_t value = 0;
    tail.Read(Width, value);
    sink(k, value);
  }
}

template <unsigned Width = 1>
struct WidthDispatch {
  template <typename Sink>
  static void Run(unsigned width, const uint8_t* data, size_t size, uint64_t bitOffset, size_t count,
                  Sink& sink) {
    if (width == Width) {
      UnpackFixedWidth<Width>(data, size, bitOffset, count, sink);
    } else if constexpr (Width < 32) {
      WidthDispatch<Width + 1>::Run(width, data, size, bitOffset, count, sink);
    }
  }
};

}  // namespace detail

// Calls sink(i, value) for the `count` unsigned values of `width` bits
// (0 to 32) that start `bitOffset` bits into `data`, in order. The caller
// checks the run with PackedRunFits first; width 0 gives zeros.
template <typename Sink>
inline void ForEachPackedValue(const uint8_t* data, size_t size, uint64_t bitOffset, unsigned width,
                               size_t count, Sink&& sink) {
  if (width == 0) {
    for (size_t i = 0; i < count; ++i) {
      sink(i, uint32_t{0});
    }
    return;
  }
  detail::WidthDispatch<1>::Run(width, data, size, bitOffset, count, sink);
}

// Unpacks `count` values of `width` bits into out[0..count).
inline void UnpackValues(const uint8_t* data, size_t size, uint64_t bitOffset, unsigned width,
                         size_t count, uint32_t* out) {
  ForEachPackedValue(data, size, bitOffset, width, count,
                     [out](size_t i, uint32_t value) { out[i] = value; });
}

}  // namespace zarvo::parse

#endif
