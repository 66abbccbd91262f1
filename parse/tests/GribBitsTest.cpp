/*
 * Checks the octet and bit readers against values worked out by hand: big-endian and
 * sign-magnitude integers, bit fields that cross octet borders, and reads refused at the end of
 * the data.
 */
#include "parse/GribBits.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarvo::parse {
namespace {

TEST(GribBits, BigEndianAndSignMagnitude) {
  const uint8_t bytes[] = {0x85, 0x5D, 0x4A, 0x80};
  EXPECT_EQ(ReadUnsigned(bytes, 4), 0x855D4A80u);
  // The top bit is only the sign; the other 31 bits, 0x055D4A80, are the magnitude 90000000.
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
  // 10011 from the first octet followed by 01 from the second; the position is then 10, which
  // aligning moves up to 16.
  ASSERT_TRUE(reader.Read(7, value));
  EXPECT_EQ(value, 0b1001101u);
  ASSERT_TRUE(reader.Read(0, value));
  EXPECT_EQ(value, 0u);
  reader.AlignToOctet();
  EXPECT_EQ(reader.Position(), 16u);
  ASSERT_TRUE(reader.Read(32, value));
  EXPECT_EQ(value, 0xFF001234u);
}

TEST(GribBits, RefusesReadsPastTheEnd) {
  const uint8_t bytes[] = {0xAB, 0xCD};
  BitReader reader(bytes, sizeof bytes, 10);
  uint32_t value = 7;
  // Starting at bit 10 of 16 leaves six bits, so seven are refused and neither value nor position
  // changes.
  EXPECT_FALSE(reader.Read(7, value));
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(reader.Position(), 10u);
  EXPECT_TRUE(reader.Read(6, value));
  EXPECT_EQ(value, 0x0Du);
  EXPECT_FALSE(reader.Read(1, value));
  EXPECT_FALSE(reader.Read(33, value));
  EXPECT_FALSE(reader.Skip(1));
}

}  // namespace
}  // namespace zarvo::parse
