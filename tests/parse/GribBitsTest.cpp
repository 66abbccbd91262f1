/*
 * Pins down bit-level reading with hand-worked bytes and generated data. Whole-octet integers are
 * compared with known numbers, and a stateful reader is followed as it moves a bit position
 * through a buffer. That reader then serves as the reference for the bulk unpacker, which has to
 * give the same fields from the same bytes and offset. The fit check comes before unpacking, since
 * it tells whether a run lies inside the buffer.
 */
#include "parse/GribBits.h"
#include "parse/PackedBits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace zarvo::parse {
namespace {

TEST(GribBits, BigEndianAndSignMagnitude) {
  const uint8_t bytes[] = {0x85, 0x5D, 0x4A, 0x80};
  EXPECT_EQ(ReadUnsigned(bytes, 4), 0x855D4A80u);
  // The top bit is the sign and the rest the magnitude, not two's complement: 0x855D4A80 without
  // its top bit is 0x055D4A80, or 90000000.
  EXPECT_EQ(ReadSignMagnitude(bytes, 4), -90000000);
  const uint8_t positive[] = {0x05, 0x5D, 0x4A, 0x80};
  EXPECT_EQ(ReadSignMagnitude(positive, 4), 90000000);
  const uint8_t negativeZero[] = {0x80, 0x00};
  EXPECT_EQ(ReadSignMagnitude(negativeZero, 2), 0);
  const uint8_t three[] = {0x80, 0x01, 0x2C};
  EXPECT_EQ(ReadSignMagnitude(three, 3), -300);
}

TEST(GribBits, ReadsFieldsAcrossOctets) {
  const uint8_t bytes[] = {0b10110011, 0b01010101, 0xFF, 0x00, 0x12, 0x34, 0x56, 0x78};
  BitReader reader(bytes, sizeof bytes);
  uint32_t value = 0;
  ASSERT_TRUE(reader.Read(3, value));
  EXPECT_EQ(value, 0b101u);
  ASSERT_TRUE(reader.Read(7, value));
  EXPECT_EQ(value, 0b1001101u);
  ASSERT_TRUE(reader.Read(0, value));
  EXPECT_EQ(value, 0u);
  // Ten bits are consumed by now, so aligning drops the last six bits of the second octet and
  // moves to bit 16.
  reader.AlignToOctet();
  EXPECT_EQ(reader.Position(), 16u);
  ASSERT_TRUE(reader.Read(32, value));
  EXPECT_EQ(value, 0xFF001234u);
}

TEST(GribBits, RefusesReadsPastTheEnd) {
  const uint8_t bytes[] = {0xAB, 0xCD};
  BitReader reader(bytes, sizeof bytes, 10);
  uint32_t value = 7;
  // Starting at bit 10 of 16 leaves six bits. A refused read must change neither the output nor
  // the position, so the six-bit read below still succeeds.
  EXPECT_FALSE(reader.Read(7, value));
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(reader.Position(), 10u);
  EXPECT_TRUE(reader.Read(6, value));
  EXPECT_EQ(value, 0x0Du);
  EXPECT_FALSE(reader.Read(1, value));
  EXPECT_FALSE(reader.Read(33, value));
  EXPECT_FALSE(reader.Skip(1));
}

// The word-wise bulk reader must give what the checked reader gives, for
// every width, on and off octet boundaries, through its blocks of eight, its
// single word loads and its checked tail. The buffer ends exactly at the last
// field (its own heap block), so that a load past it shows under AddressSanitizer.
TEST(PackedBits, BulkReadEqualsCheckedReader) {
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<uint8_t>(state >> 16);
  };
  for (unsigned width = 0; width <= 32; ++width) {
    for (uint64_t offset : {0u, 3u, 8u, 13u}) {
      for (size_t count : {size_t{0}, size_t{1}, size_t{7}, size_t{64}, size_t{301}}) {
        // Rounds the run's end up to whole octets: offset 3 with seven 5-bit fields ends at bit 38
        // and takes 5 bytes.
        const size_t bytes = static_cast<size_t>((offset + uint64_t{width} * count + 7) / 8);
        std::unique_ptr<uint8_t[]> data(new uint8_t[bytes == 0 ? 1 : bytes]);
        for (size_t i = 0; i < bytes; ++i) {
          data[i] = next();
        }
        ASSERT_TRUE(PackedRunFits(bytes, offset, width, count));
        // The extra last element keeps its marker unless the unpacker writes beyond count values.
        std::vector<uint32_t> bulk(count + 1, 0xDEADBEEF);
        UnpackValues(data.get(), bytes, offset, width, count, bulk.data());
        BitReader checked(data.get(), bytes, offset);
        for (size_t i = 0; i < count; ++i) {
          uint32_t expected = 0;
          ASSERT_TRUE(checked.Read(width, expected));
          ASSERT_EQ(bulk[i], expected) << "width " << width << " offset " << offset << " value " << i;
        }
        EXPECT_EQ(bulk[count], 0xDEADBEEFu) << "written past the run";
      }
    }
  }
}

TEST(PackedBits, RunFitsOnlyInsideTheBuffer) {
  struct Case {
    size_t size;
    uint64_t offset;
    unsigned width;
    uint64_t count;
    bool fits;
  };
  // Offset 4 plus two 6-bit fields ends exactly at bit 16 and fits; offset 5 ends at 17 and does
  // not. An empty run may start at the very end but not beyond it. With UINT64_MAX one-bit fields,
  // rounding up by adding 7 would wrap to 6, so a naive size check would accept the run.
  const Case cases[] = {
      {2, 0, 8, 2, true},   {2, 0, 8, 3, false},  {2, 4, 6, 2, true},   {2, 5, 6, 2, false},
      {2, 16, 1, 0, true},  {2, 17, 0, 0, false}, {0, 0, 0, 1000, true}, {1, 0, 32, 1, false},
      {8, 0, 1, UINT64_MAX, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackedRunFits(c.size, c.offset, c.width, c.count), c.fits)
        << c.size << " bytes, offset " << c.offset << ", " << c.count << " x " << c.width << " bits";
  }
}

}  // namespace
}  // namespace zarvo::parse
