/*
 * Decodes big-endian integers and bit fields from raw bytes. BitReader keeps its position at or
 * below totalBits_, which RemainingBits needs for its unsigned subtraction.
 */
#include "parse/GribBits.h"

namespace zarvo::parse {

uint64_t ReadUnsigned(const uint8_t* bytes, int octets) {
  uint64_t value = 0;
  for (int i = 0; i < octets; ++i) {
    value = (value << 8) | bytes[i];
  }
  return value;
}

// Two octets 80 05 give raw 0x8005 and sign bit 0x8000, hence -5. Octets must be at least 1, or
// the shift is invalid.
int64_t ReadSignMagnitude(const uint8_t* bytes, int octets) {
  const uint64_t raw = ReadUnsigned(bytes, octets);
  const unsigned bits = static_cast<unsigned>(octets) * 8;
  const uint64_t signBit = uint64_t{1} << (bits - 1);
  const int64_t magnitude = static_cast<int64_t>(raw & (signBit - 1));
  return (raw & signBit) ? -magnitude : magnitude;
}

BitReader::BitReader(const uint8_t* data, size_t sizeInBytes, uint64_t bitOffset)
    : data_(data), totalBits_(static_cast<uint64_t>(sizeInBytes) * 8), position_(bitOffset) {
  if (position_ > totalBits_) {
    position_ = totalBits_;
  }
}

// On failure value is left untouched as well. A field may cross octets: 10 bits from position 6
// are taken as 2 and then 8.
bool BitReader::Read(unsigned width, uint32_t& value) {
  if (width > 32 || !HasBits(width)) {
    return false;
  }
  uint64_t result = 0;
  unsigned left = width;
  uint64_t position = position_;
  while (left > 0) {
    const unsigned bitInOctet = static_cast<unsigned>(position & 7);
    const unsigned take = (8 - bitInOctet) < left ? (8 - bitInOctet) : left;
    const unsigned octet = data_[position >> 3];
    // From bit 3, taking 4 bits shifts right by 8 - 3 - 4 = 1 and masks with 15.
    const unsigned shifted = (octet >> (8 - bitInOctet - take)) & ((1u << take) - 1);
    result = (result << take) | shifted;
    position += take;
    left -= take;
  }
  position_ = position;
  value = static_cast<uint32_t>(result);
  return true;
}

bool BitReader::Skip(uint64_t bits) {
  if (!HasBits(bits)) {
    return false;
  }
  position_ += bits;
  return true;
}

void BitReader::AlignToOctet() {
  const uint64_t aligned = (position_ + 7) & ~uint64_t{7};
  position_ = aligned < totalBits_ ? aligned : totalBits_;
}

}  // namespace zarvo::parse
