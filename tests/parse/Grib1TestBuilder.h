#ifndef ZARVO_TESTS_PARSE_GRIB1_TEST_BUILDER_H
#define ZARVO_TESTS_PARSE_GRIB1_TEST_BUILDER_H

// Small builders of GRIB edition 1 messages for the decoder's tests.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zarvo::parse::test {

using Bytes = std::vector<uint8_t>;

// Everything a hand-built message may vary. Octet numbers follow the GRIB1
// manual.
struct Grib1Spec {
  // PDS
  int tableVersion = 2;
  int centre = 98;
  int process = 1;
  int gridId = 255;
  int parameter = 11;
  int levelType = 100;
  uint8_t level11 = 0x03;  // octets 11 and 12
  uint8_t level12 = 0x52;
  int yearOfCentury = 24;
  int month = 2;
  int day = 28;
  int hour = 18;
  int minute = 0;
  int timeUnit = 1;
  uint8_t octet19 = 0;  // P1 (or the high octet of P1 for indicator 10)
  uint8_t octet20 = 0;  // P2
  int timeRange = 0;
  int century = 21;
  int subCentre = 0;
  int decimalScale = 0;  // sign and magnitude in octets 27-28
  int pdsExtra = 0;      // octets beyond 28
  bool withGds = true;
  bool withBms = false;  // a BMS of the bits below

  // GDS (latitude/longitude unless dataType says otherwise)
  int dataType = 0;
  int ni = 4;
  int nj = 1;
  int lat1 = 10000;
  int lon1 = -5000;
  int lat2 = -10000;
  int lon2 = 5000;
  int di = 1000;
  int dj = 1000;
  int scanMode = 0;
  int gdsLength = 32;  // the length written into the GDS; at least 32 octets are always laid out

  // BMS
  std::vector<bool> bitmap;
  int bmsTable = 0;
  bool predefinedBitmap = false;  // a 6-octet BMS referring to a predefined bitmap

  // BDS
  int bdsFlag = 0;  // the high four bits of octet 4
  int binaryScale = 0;
  double reference = 0.0;  // encoded as IBM single precision
  int bitsPerValue = 8;
  std::vector<uint32_t> packed;
  int extraBdsOctets = 0;  // padding octets at the end of the BDS (counted in no unused bits)
};

// The whole message, "GRIB" .. "7777", with correct lengths.
Bytes BuildGrib1(const Grib1Spec& spec);

// A GRIB edition 2 look-alike of `length` octets: "GRIB", two reserved
// octets, discipline, edition 2, an 8-octet length, filler, "7777".
Bytes BuildGrib2Stub(size_t length);

// IBM single-precision encoding of `value` (rounded to 24 mantissa bits).
uint32_t EncodeIbm(double value);

// Value a simple-packed field decodes to: (X x 2^E + R) / 10^D in single precision.
float Expected(uint32_t packed, int binaryScale, float reference, int decimalScale);

// Writes octets in big-endian order.
void Put(Bytes& out, uint64_t value, int octets);
void PutSigned(Bytes& out, int64_t value, int octets);  // sign and magnitude

Bytes Concat(std::initializer_list<Bytes> parts);
Bytes Junk(size_t length, uint8_t fill = 'x');

// A read-only memory stream over a copy of `bytes`; closes on destruction.
class MemoryStream {
 public:
  explicit MemoryStream(const Bytes& bytes);
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  FILE* get() const { return file_; }

 private:
  FILE* file_ = nullptr;
  Bytes copy_;
};

}  // namespace zarvo::parse::test

#endif
