#ifndef ZARVO_TESTS_PARSE_GRIB2_TEST_MESSAGE_H
#define ZARVO_TESTS_PARSE_GRIB2_TEST_MESSAGE_H

// Hand-built GRIB edition 2 messages for the tests: a latitude/longitude
// grid, an analysis product and whatever sections 5, 6 and 7 a test needs.

#include "parse/grib2/Grib2SectionReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace grib2test {

using namespace zarvo::parse;

using Bytes = std::vector<uint8_t>;

// Writes `value` big-endian into octets [octet, octet + count) of a section
// (octets numbered from 1, as in the regulations).
inline void Put(Bytes& section, size_t octet, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) {
    section[octet - 1 + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * (count - 1 - i)));
  }
}

// Sign-and-magnitude form of `value` in `count` octets.
inline uint64_t SignMagnitude(int64_t value, int count) {
  const uint64_t sign = uint64_t{1} << (8 * count - 1);
  return value < 0 ? (sign | static_cast<uint64_t>(-value)) : static_cast<uint64_t>(value);
}

inline uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A section of `length` octets with its length and number filled in.
inline Bytes Section(int number, size_t length) {
  Bytes section(length, 0);
  Put(section, 1, length, 4);
  section[4] = static_cast<uint8_t>(number);
  return section;
}

// A section with the given octets after its 5-octet head.
inline Bytes SectionWith(int number, const Bytes& body) {
  Bytes section = Section(number, 5 + body.size());
  std::copy(body.begin(), body.end(), section.begin() + 5);
  return section;
}

// Appends values most significant bit first; Finish pads to a whole octet.
class BitWriter {
 public:
  void Write(uint64_t value, unsigned width) {
    for (unsigned i = width; i-- > 0;) {
      if (bitCount_ % 8 == 0) {
        bytes_.push_back(0);
      }
      if ((value >> i) & 1) {
        bytes_.back() |= static_cast<uint8_t>(0x80u >> (bitCount_ % 8));
      }
      ++bitCount_;
    }
  }
  void Align() { bitCount_ = (bitCount_ + 7) / 8 * 8; }
  const Bytes& Finish() {
    Align();
    return bytes_;
  }

 private:
  Bytes bytes_;
  uint64_t bitCount_ = 0;
};

struct Grid {
  uint32_t ni = 2;
  uint32_t nj = 2;
  int64_t la1 = 90000000;
  int64_t lo1 = 0;
  int64_t la2 = -90000000;
  int64_t lo2 = 359000000;
  uint32_t di = 1000000;
  uint32_t dj = 1000000;
  uint32_t points() const { return ni * nj; }
};

inline Bytes Section1() {
  Bytes s = Section(1, 21);
  Put(s, 6, 98, 2);    // centre
  Put(s, 13, 2024, 2);
  s[14] = 3;
  s[15] = 15;
  s[16] = 12;
  s[17] = 30;
  return s;
}

inline Bytes Section3(const Grid& grid) {
  Bytes s = Section(3, 72);
  Put(s, 7, grid.points(), 4);
  Put(s, 13, 0, 2);
  Put(s, 31, grid.ni, 4);
  Put(s, 35, grid.nj, 4);
  Put(s, 47, SignMagnitude(grid.la1, 4), 4);
  Put(s, 51, SignMagnitude(grid.lo1, 4), 4);
  Put(s, 56, SignMagnitude(grid.la2, 4), 4);
  Put(s, 60, SignMagnitude(grid.lo2, 4), 4);
  Put(s, 64, grid.di, 4);
  Put(s, 68, grid.dj, 4);
  return s;
}

// 10 m wind, v component.
inline Bytes Section4() {
  Bytes s = Section(4, 34);
  s[9] = 2;
  s[10] = 3;
  s[22] = 103;
  s[23] = 0;
  Put(s, 25, 10, 4);
  return s;
}

// Section 5 of a packed template: R, E, D, B and `extra` octets after them.
inline Bytes PackedSection5(unsigned templateNumber, uint32_t values, float reference, int binaryScale,
                            int decimalScale, unsigned bits, size_t length = 21) {
  Bytes s = Section(5, length);
  Put(s, 6, values, 4);
  Put(s, 10, templateNumber, 2);
  Put(s, 12, FloatBits(reference), 4);
  Put(s, 16, SignMagnitude(binaryScale, 2), 2);
  Put(s, 18, SignMagnitude(decimalScale, 2), 2);
  s[19] = static_cast<uint8_t>(bits);
  return s;
}

inline Bytes NoBitmap() { return SectionWith(6, {255}); }

inline Bytes Bitmap(const Bytes& bits) {
  Bytes body{0};
  body.insert(body.end(), bits.begin(), bits.end());
  return SectionWith(6, body);
}

inline Bytes Message(const std::vector<Bytes>& sections, uint8_t discipline = 0) {
  Bytes message{'G', 'R', 'I', 'B', 0, 0, discipline, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const Bytes& s : sections) {
    message.insert(message.end(), s.begin(), s.end());
  }
  message.insert(message.end(), {'7', '7', '7', '7'});
  Put(message, 13, message.size(), 4);
  return message;
}

inline Bytes Message(const Grid& grid, const Bytes& s5, const Bytes& s6, const Bytes& s7) {
  return Message({Section1(), Section3(grid), Section4(), s5, s6, s7});
}

struct Decoded {
  bool ok = false;
  int64_t length = 0;
  std::string error;
  std::vector<float> values;
  bool hadValues = false;
};

// Reads the message at `offset` of `bytes` through a memory stream.
inline Decoded Decode(const Bytes& bytes, bool withData = true, int64_t offset = 0,
                      Grib2SectionReader* useReader = nullptr) {
  Decoded result;
  FILE* stream = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
  if (!stream) {
    return result;
  }
  Grib2SectionReader ownReader;
  Grib2SectionReader& reader = useReader ? *useReader : ownReader;
  int64_t length = -1;
  const int64_t returned = reader.Read(stream, offset, length, withData);
  std::fclose(stream);
  result.ok = reader.Ok();
  result.length = returned;
  result.error = reader.Error();
  const Grib2Record* record = reader.GetRecord();
  result.hadValues = record->values != nullptr;
  if (record->values) {
    const size_t count = static_cast<size_t>(record->numberOfDataPoints);
    result.values.assign(record->values, record->values + count);
  }
  EXPECT_EQ(length, returned);
  return result;
}

}  // namespace grib2test

#endif
