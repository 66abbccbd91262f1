/*
 * Builds GRIB messages octet by octet, so that a decoder can be tested on input whose fields are
 * all known. BuildGrib1 joins PDS, optional GDS and BMS, and BDS into a body, then puts the
 * indicator in front, whose total length depends on the body, and 7777 behind. The section
 * builders append in order through Put and PutSigned, so a call moved or left out shifts the
 * octets after it. MemoryStream offers finished bytes as a FILE.
 */
#include "tests/parse/Grib1TestBuilder.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace zarvo::parse::test {

void Put(Bytes& out, uint64_t value, int octets) {
  for (int i = octets - 1; i >= 0; --i) {
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

// Sign and magnitude, not two's complement: -5000 in three octets is 0x001388 with the top bit
// set, 80 13 88. The magnitude must stay below that bit.
void PutSigned(Bytes& out, int64_t value, int octets) {
  const uint64_t sign = value < 0 ? (uint64_t{1} << (8 * octets - 1)) : 0;
  Put(out, static_cast<uint64_t>(value < 0 ? -value : value) | sign, octets);
}

// Scales the magnitude by powers of 16 into the range from 1/16 to below 1 and keeps the exponent
// with a bias of 64. For 1.0 that is 1/16 and 65, giving 0x41100000. Zero returns early because
// the second loop would never end on it.
uint32_t EncodeIbm(double value) {
  if (value == 0.0) {
    return 0;
  }
  const uint32_t sign = value < 0 ? 0x80000000u : 0;
  double magnitude = std::fabs(value);
  int exponent = 64;
  while (magnitude >= 1.0) {
    magnitude /= 16.0;
    ++exponent;
  }
  while (magnitude < 1.0 / 16.0) {
    magnitude *= 16.0;
    --exponent;
  }
  uint32_t mantissa = static_cast<uint32_t>(std::lround(magnitude * 16777216.0));
  // Rounding can reach 2^24, one more than 24 bits hold; dropping a hex digit and raising the
  // exponent keeps the value.
  if (mantissa >= 0x1000000u) {
    mantissa >>= 4;
    ++exponent;
  }
  return sign | (static_cast<uint32_t>(exponent) << 24) | mantissa;
}

float Expected(uint32_t packed, int binaryScale, float reference, int decimalScale) {
  const float binary = std::ldexp(1.0f, binaryScale);
  const float decimal = static_cast<float>(std::pow(10.0, decimalScale));
  return (static_cast<float>(packed) * binary + reference) / decimal;
}

namespace {

Bytes BuildPds(const Grib1Spec& s) {
  Bytes pds;
  Put(pds, 28 + s.pdsExtra, 3);
  Put(pds, s.tableVersion, 1);
  Put(pds, s.centre, 1);
  Put(pds, s.process, 1);
  Put(pds, s.gridId, 1);
  // The flags come from the same switches by which BuildGrib1 adds the sections, so flags and
  // content agree.
  Put(pds, (s.withGds ? 0x80 : 0) | (s.withBms ? 0x40 : 0), 1);
  Put(pds, s.parameter, 1);
  Put(pds, s.levelType, 1);
  pds.push_back(s.level11);
  pds.push_back(s.level12);
  Put(pds, s.yearOfCentury, 1);
  Put(pds, s.month, 1);
  Put(pds, s.day, 1);
  Put(pds, s.hour, 1);
  Put(pds, s.minute, 1);
  Put(pds, s.timeUnit, 1);
  pds.push_back(s.octet19);
  pds.push_back(s.octet20);
  Put(pds, s.timeRange, 1);
  Put(pds, 0, 2);
  Put(pds, 0, 1);
  Put(pds, s.century, 1);
  Put(pds, s.subCentre, 1);
  PutSigned(pds, s.decimalScale, 2);
  for (int i = 0; i < s.pdsExtra; ++i) {
    pds.push_back(0);
  }
  return pds;
}

Bytes BuildGds(const Grib1Spec& s) {
  Bytes gds;
  Put(gds, s.gdsLength, 3);
  Put(gds, 0, 1);    // NV
  Put(gds, 255, 1);  // PV/PL
  Put(gds, s.dataType, 1);
  Put(gds, s.ni, 2);
  Put(gds, s.nj, 2);
  PutSigned(gds, s.lat1, 3);
  PutSigned(gds, s.lon1, 3);
  Put(gds, 0x80, 1);
  PutSigned(gds, s.lat2, 3);
  PutSigned(gds, s.lon2, 3);
  Put(gds, s.di, 2);
  Put(gds, s.dj, 2);
  Put(gds, s.scanMode, 1);
  Put(gds, 0, 4);
  const size_t laidOut = s.gdsLength > 32 ? static_cast<size_t>(s.gdsLength) : 32;
  while (gds.size() < laidOut) {
    gds.push_back(0);
  }
  // A shorter length also cuts the section, so the next one starts where the written length says.
  if (s.gdsLength < 32) {
    gds.resize(static_cast<size_t>(s.gdsLength));
  }
  return gds;
}

Bytes BuildBms(const Grib1Spec& s) {
  Bytes bms;
  if (s.predefinedBitmap) {
    Put(bms, 6, 3);
    Put(bms, 0, 1);
    Put(bms, s.bmsTable == 0 ? 1 : s.bmsTable, 2);
    return bms;
  }
  // Four points need one octet with 4 unused bits, which makes a section length of 7.
  const size_t octets = (s.bitmap.size() + 7) / 8;
  const int unused = static_cast<int>(octets * 8 - s.bitmap.size());
  Put(bms, 6 + octets, 3);
  Put(bms, unused, 1);
  Put(bms, s.bmsTable, 2);
  Bytes bits(octets, 0);
  for (size_t i = 0; i < s.bitmap.size(); ++i) {
    if (s.bitmap[i]) {
      bits[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
  }
  bms.insert(bms.end(), bits.begin(), bits.end());
  return bms;
}

Bytes BuildBds(const Grib1Spec& s) {
  const uint64_t dataBits = static_cast<uint64_t>(s.bitsPerValue) * s.packed.size();
  const size_t dataOctets = static_cast<size_t>((dataBits + 7) / 8);
  // Three values of 12 bits are 36 bits, so 5 octets with 4 unused bits; that count shares an
  // octet with the flag.
  const int unused = static_cast<int>(dataOctets * 8 - dataBits);
  Bytes bds;
  Put(bds, 11 + dataOctets + s.extraBdsOctets, 3);
  Put(bds, (s.bdsFlag << 4) | unused, 1);
  PutSigned(bds, s.binaryScale, 2);
  Put(bds, EncodeIbm(s.reference), 4);
  Put(bds, s.bitsPerValue, 1);
  Bytes data(dataOctets, 0);
  uint64_t bit = 0;
  for (uint32_t value : s.packed) {
    for (int b = s.bitsPerValue - 1; b >= 0; --b, ++bit) {
      if ((static_cast<uint64_t>(value) >> b) & 1) {
        data[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
      }
    }
  }
  bds.insert(bds.end(), data.begin(), data.end());
  for (int i = 0; i < s.extraBdsOctets; ++i) {
    bds.push_back(0);
  }
  return bds;
}

}  // namespace

Bytes BuildGrib1(const Grib1Spec& spec) {
  Bytes body = BuildPds(spec);
  if (spec.withGds) {
    const Bytes gds = BuildGds(spec);
    body.insert(body.end(), gds.begin(), gds.end());
  }
  if (spec.withBms) {
    const Bytes bms = BuildBms(spec);
    body.insert(body.end(), bms.begin(), bms.end());
  }
  const Bytes bds = BuildBds(spec);
  body.insert(body.end(), bds.begin(), bds.end());

  Bytes msg = {'G', 'R', 'I', 'B'};
  Put(msg, 8 + body.size() + 4, 3);
  Put(msg, 1, 1);
  msg.insert(msg.end(), body.begin(), body.end());
  msg.insert(msg.end(), {'7', '7', '7', '7'});
  // The length field has three octets and Put drops higher bits silently, so longer messages are
  // refused.
  if (msg.size() >= (1u << 24)) {
    throw std::runtime_error("GRIB1 test message too long");
  }
  return msg;
}

// Needs a length of at least 20: 16 octets of head and 4 of 7777.
Bytes BuildGrib2Stub(size_t length) {
  Bytes msg = {'G', 'R', 'I', 'B', 0, 0, 0, 2};
  Put(msg, length, 8);
  while (msg.size() + 4 < length) {
    msg.push_back('G');  // plenty of G for the search to skip
  }
  msg.insert(msg.end(), {'7', '7', '7', '7'});
  return msg;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

Bytes Junk(size_t length, uint8_t fill) { return Bytes(length, fill); }

MemoryStream::MemoryStream(const Bytes& bytes) : copy_(bytes) {
  if (copy_.empty()) {
    copy_.push_back(0);  // fmemopen needs a buffer; an empty file is opened on /dev/null instead
    file_ = std::fopen("/dev/null", "rb");
    return;
  }
  // The stream reads copy_ itself, so the copy must outlive it; the destructor closes the file
  // before the members go.
  file_ = fmemopen(copy_.data(), copy_.size(), "rb");
}

MemoryStream::~MemoryStream() {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

}  // namespace zarvo::parse::test
