#ifndef ZARVO_PARSE_GRIB_BITS_H
#define ZARVO_PARSE_GRIB_BITS_H

#include <cstddef>
#include <cstdint>

namespace zarvo::parse {

// Big-endian unsigned integer of 1 to 8 octets.
uint64_t ReadUnsigned(const uint8_t* bytes, int octets);

// GRIB's sign-and-magnitude integer of 1 to 8 octets: the first bit is the
// sign, the rest the magnitude.
int64_t ReadSignMagnitude(const uint8_t* bytes, int octets);

// Reads unsigned fields of 0 to 32 bits, most significant bit first, from a
// buffer of known size. Every read is checked: a read past the end fails and
// leaves the position unchanged.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t sizeInBytes, uint64_t bitOffset = 0);

  bool Read(unsigned width, uint32_t& value);
  bool Skip(uint64_t bits);
  // Moves to the next whole octet (no move when already on one).
  void AlignToOctet();

  uint64_t Position() const { return position_; }
  uint64_t RemainingBits() const { return totalBits_ - position_; }
  bool HasBits(uint64_t bits) const { return bits <= RemainingBits(); }

 private:
  const uint8_t* data_;
  uint64_t totalBits_;
  uint64_t position_;
};

}  // namespace zarvo::parse

#endif
