/*
 * Checks how the packed data of a field become floats, for simple, complex, run-length and IEEE
 * packing, and which layouts are refused. Each group of tests builds sections 5, 6 and 7 by hand,
 * and DecodeField wraps them in a whole message, so the data pass through the section reader
 * before they are unpacked; the last tests call unpk and the bit helpers directly. Expected values
 * are worked out from the packed numbers, not taken from another decoder. The program also
 * replaces the global operator new, which lets one test measure the largest block requested during
 * a read.
 */
#include "parse/grib2/Grib2Unpack.h"
#include "tests/parse/Grib2TestMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>

using namespace zarvo::parse;

// The largest single block this program asked of operator new since the last
// reset: the decoders' tables come from there.
namespace {
// Atomic because operator new may be called from several threads at once. It is initialised at
// compile time, so allocations by static constructors before main find it ready.
std::atomic<size_t> largestAllocation{0};
}  // namespace

// Replaces the allocator for the whole test program, not just for this file. Array new ends up
// here too, but memory taken straight from malloc goes uncounted.
void* operator new(size_t size) {
  size_t seen = largestAllocation.load();
  // Raises the maximum without a lock. A failed exchange reloads seen with the current value, so
  // the loop ends once this size is stored or another thread has stored one at least as large.
  while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
  }
  // malloc(0) may return null, but operator new must return a valid pointer for size 0, so one
  // octet is requested instead.
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}
// GCC pairs operator new with free by name only; these two do belong together.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// The blocks come from malloc above, so both forms of delete must hand them to free. The two sides
// have to be changed together.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace grib2test {
namespace {

constexpr float M = zarvo::kMissingValue;

// A single row, so that any n, even a prime, satisfies the rule that Ni x Nj equals the announced
// number of points.
Grid Points(uint32_t n) {
  Grid grid;
  grid.ni = n;
  grid.nj = 1;
  return grid;
}

// points is the size of the grid, while s5 carries its own count of packed values. With a bitmap
// the latter is smaller, by the number of points masked out.
Decoded DecodeField(uint32_t points, const Bytes& s5, const Bytes& s6, const Bytes& s7) {
  return Decode(Message(Points(points), s5, s6, s7));
}

// ---- simple packing (5.0, 5.61) ----

TEST(Grib2Simple, ConstantFieldWithAndWithoutBitmap) {
  // Decimal scale 1 divides the reference 25 by 10, giving 2.5. Binary scale 3 has no effect, as
  // there are no packed values to multiply.
  const Bytes s5 = PackedSection5(0, 0, 25.0f, 3, 1, 0);
  const Decoded plain = DecodeField(5, s5, NoBitmap(), SectionWith(7, {}));
  ASSERT_TRUE(plain.ok) << plain.error;
  EXPECT_EQ(plain.values, std::vector<float>(5, 2.5f));
  // Bits 1, 0, 1, 1, 0 leave points 1 and 4 missing. A constant field must respect its bitmap even
  // though no values are read from section 7.
  const Decoded masked = DecodeField(5, s5, Bitmap({0b10110000}), SectionWith(7, {}));
  ASSERT_TRUE(masked.ok) << masked.error;
  EXPECT_EQ(masked.values, (std::vector<float>{2.5f, M, 2.5f, 2.5f, M}));
}

// 0xA0 starts with bits 1010, so the octets 3 and 5 go to points 0 and 2, with reference 1 added:
// 4 and 6.
TEST(Grib2Simple, BitmapA0SpreadsTwoValues) {
  const Decoded decoded =
      DecodeField(4, PackedSection5(0, 2, 1.0f, 0, 0, 8), Bitmap({0xA0}), SectionWith(7, {3, 5}));
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.values, (std::vector<float>{4, M, 6, M}));
}

// Every width from 1 to 32 bits, with an odd count so the tail path runs,
// with and without a bitmap, against values packed bit by bit.
TEST(Grib2Simple, EveryWidthMatchesBitByBitPacking) {
  // The fixed seed makes each run use the same data, so a failure can be repeated.
  std::mt19937_64 random(7);
  const uint32_t points = 37;
  for (unsigned width = 1; width <= 32; ++width) {
    for (bool withBitmap : {false, true}) {
      Bytes bitmap((points + 7) / 8, 0);
      std::vector<bool> defined(points, true);
      uint32_t count = points;
      if (withBitmap) {
        count = 0;
        for (uint32_t i = 0; i < points; ++i) {
          // Masks about a third of the points. count follows the bits set, because packed values
          // exist for defined points alone.
          defined[i] = random() % 3 != 0;
          if (defined[i]) {
            bitmap[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
            ++count;
          }
        }
      }
      BitWriter writer;
      std::vector<uint64_t> packed;
      const uint64_t mask = width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
      for (uint32_t i = 0; i < count; ++i) {
        packed.push_back(random() & mask);
        writer.Write(packed.back(), width);
      }
      // Reference -3.5, binary scale -2 (a factor of 0.25) and decimal scale 1 (a factor of 0.1),
      // so both negative and positive scales and a negative reference are covered.
      const Decoded decoded = DecodeField(points, PackedSection5(0, count, -3.5f, -2, 1, width),
                                          withBitmap ? Bitmap(bitmap) : NoBitmap(), SectionWith(7, writer.Finish()));
      ASSERT_TRUE(decoded.ok) << decoded.error;
      // Advances on defined points only, which ties the n-th packed value to the n-th bit set in
      // the bitmap.
      size_t next = 0;
      for (uint32_t i = 0; i < points; ++i) {
        if (!defined[i]) {
          EXPECT_EQ(decoded.values[i], M);
          continue;
        }
        // Computed in double and rounded to float once, then compared exactly. Packed 40 gives 40
        // x 0.25 x 0.1 - 0.35 = 0.65. Rounding at an earlier step in the decoder could change the
        // last bit and fail here.
        const float expected = static_cast<float>(static_cast<double>(packed[next++]) * 0.25 * 0.1 + -3.5 * 0.1);
        EXPECT_EQ(decoded.values[i], expected) << "width " << width << " point " << i;
      }
    }
  }
}

// Long runs take the chunked path; the top bit of 32-bit values must not
// read as a sign.
TEST(Grib2Simple, LongRunsOfWideValues) {
  std::mt19937_64 random(11);
  const uint32_t points = 1000;
  // Widths just around two octets and around the sign bit of a 32-bit integer, plus one below a
  // single octet.
  for (unsigned width : {7u, 16u, 17u, 31u, 32u}) {
    BitWriter writer;
    std::vector<uint64_t> packed;
    for (uint32_t i = 0; i < points; ++i) {
      // Forces the top bit on, so a 32-bit value is at least 2147483648 and a signed reading would
      // come out negative.
      packed.push_back((random() & ((uint64_t{1} << width) - 1)) | (uint64_t{1} << (width - 1)));
      writer.Write(packed.back(), width);
    }
    const Decoded decoded = DecodeField(points, PackedSection5(0, points, 0.0f, 0, 0, width), NoBitmap(),
                                        SectionWith(7, writer.Finish()));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    for (uint32_t i = 0; i < points; ++i) {
      ASSERT_EQ(decoded.values[i], static_cast<float>(packed[i])) << "width " << width << " point " << i;
    }
  }
}

TEST(Grib2Simple, ShortSectionsFail) {
  // 4 values of 12 bits need 6 octets.
  EXPECT_FALSE(DecodeField(4, PackedSection5(0, 4, 0.0f, 0, 0, 12), NoBitmap(), SectionWith(7, {1, 2, 3, 4, 5})).ok);
  // 20 points need 3 bitmap octets.
  EXPECT_FALSE(DecodeField(20, PackedSection5(0, 4, 0.0f, 0, 0, 0), Bitmap({0xFF, 0xFF}), SectionWith(7, {})).ok);
  // 4 x 33 bits need 17 octets and 40 are there, so it is the width itself that is refused, not a
  // lack of data.
  EXPECT_FALSE(DecodeField(4, PackedSection5(0, 4, 0.0f, 0, 0, 33), NoBitmap(), SectionWith(7, Bytes(40, 0))).ok);
  Bytes shortSection5 = PackedSection5(0, 4, 0.0f, 0, 0, 8);
  // Removes octet 20, the number of bits per value. The length field is corrected as well, so the
  // section walk still succeeds and the short section is left for the unpacking step to notice.
  shortSection5.resize(19);
  Put(shortSection5, 1, 19, 4);
  EXPECT_FALSE(DecodeField(4, shortSection5, NoBitmap(), SectionWith(7, Bytes(4, 0))).ok);
}

TEST(Grib2Simple, LogarithmPreprocessingLeavesMissingPoints) {
  // Template 61 carries a float in octets 21 to 24, set to 1 here. The result is exp(packed) - 1,
  // so octets 0, 1 and 2 give 0, about 1.718 and about 6.389. The masked point must stay out of
  // this conversion, or the missing marker would be altered.
  Bytes s5 = PackedSection5(61, 3, 0.0f, 0, 0, 8, 25);
  Put(s5, 21, FloatBits(1.0f), 4);
  const Decoded decoded = DecodeField(4, s5, Bitmap({0b11010000}), SectionWith(7, {0, 1, 2}));
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_FLOAT_EQ(decoded.values[0], 0.0f);
  EXPECT_FLOAT_EQ(decoded.values[1], static_cast<float>(std::exp(1.0) - 1.0));
  EXPECT_EQ(decoded.values[2], M);
  EXPECT_FLOAT_EQ(decoded.values[3], static_cast<float>(std::exp(2.0) - 1.0));
}

// ---- complex packing and spatial differencing (5.2, 5.3) ----

struct Group {
  uint32_t reference;
  unsigned width;
  std::vector<uint32_t> values;
};

// Describes a field once and derives both sections from it, so that they agree by default. Some
// members exist to break that agreement on purpose, and copies of one good field can then differ
// in a single respect.
struct ComplexField {
  unsigned templateNumber = 2;
  unsigned referenceBits = 8;
  // 1 makes the highest code of a width mean missing, 2 the second highest as well.
  unsigned missingManagement = 0;
  unsigned splitting = 1;
  unsigned order = 0;
  unsigned descriptorOctets = 0;
  // The last entry is written as sign and magnitude, the ones before it as unsigned numbers, so
  // only the minimum may be negative.
  std::vector<int64_t> descriptors;  // h1 [h2] minimum
  std::vector<Group> groups;
  // Added to the last group's length in section 5 alone, while section 7 keeps the data as they
  // are.
  int64_t lastLengthAdjust = 0;
  // Subtracted from the group widths stored in section 7, so no group may be narrower than this.
  unsigned widthReference = 0;
  // Octets cut from the end of the data. Section 7 gets its length field afterwards, so the
  // section itself stays well formed.
  size_t dropOctets = 0;

  // Includes codes that mean missing and the leading placeholders of a differenced field, since
  // those occupy packed positions too.
  uint32_t Count() const {
    uint32_t n = 0;
    for (const Group& g : groups) {
      n += static_cast<uint32_t>(g.values.size());
    }
    return n;
  }

  // Needs at least one group, because the true length of the last group is written on its own.
  Bytes Section5() const {
    Bytes s = PackedSection5(templateNumber, Count(), 0.0f, 0, 0, referenceBits, templateNumber == 3 ? 49 : 47);
    s[21] = static_cast<uint8_t>(splitting);
    s[22] = static_cast<uint8_t>(missingManagement);
    Put(s, 32, groups.size(), 4);
    s[35] = static_cast<uint8_t>(widthReference);
    s[36] = 8;                      // bits per group width
    Put(s, 38, 0, 4);               // length reference
    s[41] = 1;                      // length increment
    Put(s, 43, static_cast<uint64_t>(static_cast<int64_t>(groups.back().values.size()) + lastLengthAdjust), 4);
    s[46] = 8;                      // bits per scaled length
    if (templateNumber == 3) {
      s[47] = static_cast<uint8_t>(order);
      s[48] = static_cast<uint8_t>(descriptorOctets);
    }
    return s;
  }

  // The order is fixed: descriptors, group references, widths, lengths, then the values. Each
  // table starts on a whole octet, hence the Align calls, while the values run from group to group
  // without padding.
  Bytes Section7() const {
    BitWriter w;
    for (size_t i = 0; i < descriptors.size(); ++i) {
      const bool minimum = i + 1 == descriptors.size();
      w.Write(minimum ? SignMagnitude(descriptors[i], static_cast<int>(descriptorOctets))
                      : static_cast<uint64_t>(descriptors[i]),
              descriptorOctets * 8);
    }
    for (const Group& g : groups) w.Write(g.reference, referenceBits);
    w.Align();
    for (const Group& g : groups) w.Write(g.width - widthReference, 8);
    w.Align();
    // Lengths are stored unscaled in 8 bits, since section 5 says reference 0 and increment 1. A
    // group can therefore hold at most 255 values.
    for (const Group& g : groups) w.Write(g.values.size(), 8);
    w.Align();
    for (const Group& g : groups) {
      for (uint32_t v : g.values) w.Write(v, g.width);
    }
    Bytes data = w.Finish();
    // The limit keeps the subtraction from wrapping when more octets are to be dropped than exist.
    data.resize(data.size() - std::min(dropOctets, data.size()));
    return SectionWith(7, data);
  }

  Decoded Decode(uint32_t points, const Bytes& s6 = NoBitmap()) const {
    return DecodeField(points, Section5(), s6, Section7());
  }
};

TEST(Grib2Complex, GroupsWithReferencesAndWidths) {
  ComplexField field;
  // Group one gives 10 + 1, 10 + 7 and 10 + 0. Group two has no bits and repeats 200, and group
  // three adds 4000, in 12 bits, to 5.
  field.groups = {{10, 3, {1, 7, 0}}, {200, 0, {0, 0}}, {5, 12, {4000}}};
  const Decoded decoded = field.Decode(6);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.values, (std::vector<float>{11, 17, 10, 200, 200, 4005}));
}

TEST(Grib2Complex, MissingValueManagement) {
  ComplexField field;
  field.missingManagement = 1;
  // In 3 bits the missing code is 7. A group of width 0 has no codes, so its 8-bit reference is
  // tested instead: 255, all ones, makes the whole group missing.
  field.groups = {{10, 3, {1, 7, 0, 2}}, {255, 0, {0, 0}}};
  const Decoded one = field.Decode(6);
  ASSERT_TRUE(one.ok) << one.error;
  EXPECT_EQ(one.values, (std::vector<float>{11, M, 10, 12, M, M}));

  field.missingManagement = 2;
  // With two missing codes, 6 and 7 both mean missing in 3 bits and 5 is still data. Reference 254
  // is the second highest in 8 bits.
  field.groups = {{10, 3, {6, 7, 5}}, {254, 0, {0}}};
  const Decoded two = field.Decode(4);
  ASSERT_TRUE(two.ok) << two.error;
  EXPECT_EQ(two.values, (std::vector<float>{M, M, 15, M}));
}

TEST(Grib2Complex, SpatialDifferencing) {
  ComplexField second;
  second.templateNumber = 3;
  second.order = 2;
  second.descriptorOctets = 2;
  // The field starts with 10 and 12, and the first two packed numbers are placeholders. Then come
  // 2 x 12 - 10 + 1 = 15 and 2 x 15 - 12 + 1 = 19.
  second.descriptors = {10, 12, 0};
  second.groups = {{0, 1, {0, 0, 1, 1}}};
  const Decoded decoded = second.Decode(4);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.values, (std::vector<float>{10, 12, 15, 19}));

  ComplexField first;
  first.templateNumber = 3;
  first.order = 1;
  first.descriptorOctets = 3;
  // A negative minimum checks the sign bit of a 3-octet descriptor. A missing point does not break
  // the chain: the next difference is added to the last value that was present.
  first.descriptors = {5, -1};
  first.missingManagement = 1;
  first.groups = {{0, 2, {0, 2, 3, 3, 1}}};
  const Decoded firstDecoded = first.Decode(6, Bitmap({0b11101100}));
  ASSERT_TRUE(firstDecoded.ok) << firstDecoded.error;
  // 5, then 5 + 2 - 1 = 6, missing (code 3), missing bitmap, missing code, 6 + 1 - 1 = 6.
  EXPECT_EQ(firstDecoded.values, (std::vector<float>{5, 6, M, M, M, 6}));
}

// ecCodes writes template 5.3 with order 0: plain complex packing.
TEST(Grib2Complex, SpatialDifferencingOfOrderZeroIsPlainComplex) {
  ComplexField field;
  field.templateNumber = 3;
  field.order = 0;
  // The descriptor width is set but no descriptors are written, so a decoder that skipped them for
  // order 0 would read the group references from the wrong place.
  field.descriptorOctets = 2;
  field.groups = {{10, 3, {1, 7, 0}}, {5, 4, {15}}};
  const Decoded decoded = field.Decode(4);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.values, (std::vector<float>{11, 17, 10, 20}));
}

TEST(Grib2Complex, InconsistentLayoutsFail) {
  ComplexField base;
  base.groups = {{1, 4, {1, 2}}, {2, 4, {3, 4}}};
  // Proves the unchanged field is good, so that each failure below comes from the one thing the
  // case alters.
  ASSERT_TRUE(base.Decode(4).ok);

  struct Case {
    const char* name;
    ComplexField field;
  };
  std::vector<Case> cases;
  ComplexField f = base;
  // The group lengths now add up to 5 for 4 packed values.
  f.lastLengthAdjust = 1;
  cases.push_back({"group lengths exceed the values", f});
  f = base;
  f.lastLengthAdjust = -1;
  cases.push_back({"group lengths fall short", f});
  f = base;
  // Four values of 4 bits fill 2 octets, so dropping one leaves half of them without data.
  f.dropOctets = 1;
  cases.push_back({"packed bits run past section 7", f});
  f = base;
  // The width reference and the groups agree on 40, and section 7 holds all the bits. The layout
  // is consistent, and just the width is out of range.
  f.widthReference = 40;
  f.groups = {{1, 40, {1, 2}}, {2, 40, {3, 4}}};
  cases.push_back({"group width above 31", f});
  f = base;
  f.splitting = 0;
  cases.push_back({"row by row splitting", f});
  f = base;
  f.templateNumber = 3;
  f.order = 3;
  cases.push_back({"third order differencing", f});
  for (const Case& c : cases) {
    const Decoded decoded = c.field.Decode(4);
    EXPECT_FALSE(decoded.ok) << c.name;
    EXPECT_FALSE(decoded.hadValues) << c.name;
    EXPECT_FALSE(decoded.error.empty()) << c.name;
  }
  // Fewer packed values than points with data.
  EXPECT_FALSE(base.Decode(5).ok);
}

// Group fields packed in 0 bits hold no data: a short message announcing
// millions of such groups must not make the decoder allocate a table for them.
TEST(Grib2Complex, GroupTablesComeOnlyFromBitsPresent) {
  constexpr uint32_t kPoints = 4u << 20;
  Bytes s5 = PackedSection5(2, kPoints, 3.0f, 0, 0, 0, 47);
  s5[21] = 1;                 // general group splitting
  Put(s5, 32, kPoints, 4);    // one group per point
  s5[35] = 0;                 // width reference
  s5[36] = 0;                 // widths in 0 bits
  // Length reference 1 with increment 0 gives one value per group without any stored bits, so the
  // lengths add up to kPoints as they must.
  Put(s5, 38, 1, 4);          // every group one value long
  s5[41] = 0;
  Put(s5, 43, 1, 4);          // the last group too
  s5[46] = 0;                 // lengths in 0 bits
  const Bytes message = Message(Points(kPoints), s5, NoBitmap(), SectionWith(7, {}));
  ASSERT_LT(message.size(), 256u);
  FILE* stream = fmemopen(const_cast<uint8_t*>(message.data()), message.size(), "rb");
  ASSERT_NE(stream, nullptr);
  Grib2SectionReader reader;
  int64_t length = 0;
  // Reset immediately before the read, so building the message does not count. The result is
  // fetched before the vectors in the comparison below allocate 16 MiB each.
  largestAllocation = 0;
  reader.Read(stream, 0, length, true);
  const size_t largest = largestAllocation.load();
  std::fclose(stream);
  ASSERT_TRUE(reader.Ok()) << reader.Error();
  const float* values = reader.GetRecord()->values;
  EXPECT_EQ(std::vector<float>(values, values + kPoints), std::vector<float>(kPoints, 3.0f));
  // One octet for each of the 4194304 groups would already need 4 MiB, four times this limit. The
  // value array of 16 MiB would trip it too if it came through this operator new.
  EXPECT_LT(largest, size_t{1} << 20) << "a group table was sized by the group count alone";
}

// ---- run-length packing (5.200) ----

Bytes RunLengthSection5(unsigned bits, unsigned mv, const std::vector<int>& levels, int scale = 0) {
  Bytes s = Section(5, 17 + 2 * levels.size());
  Put(s, 6, 0, 4);
  Put(s, 10, 200, 2);
  s[11] = static_cast<uint8_t>(bits);
  Put(s, 13, mv, 2);
  Put(s, 15, levels.size(), 2);
  s[16] = static_cast<uint8_t>(SignMagnitude(scale, 1));
  for (size_t i = 0; i < levels.size(); ++i) {
    Put(s, 18 + 2 * i, SignMagnitude(levels[i], 2), 2);
  }
  return s;
}

// An odd number of codes is padded with four zero bits, which look exactly like one more code 0.
Bytes Packed4(const std::vector<unsigned>& values) {
  BitWriter w;
  for (unsigned v : values) w.Write(v, 4);
  return SectionWith(7, w.Finish());
}

TEST(Grib2RunLength, SixtyTwoRepeats) {
  // Level 2, then digits 5 and 9 above MV = 3 with base 2^4 - 1 - 3 = 12:
  // 1 + (5 - 4) x 1 + (9 - 4) x 12 = 62 points.
  const Bytes s5 = RunLengthSection5(4, 3, {15, 25, 35}, 1);
  const Decoded plain = DecodeField(63, s5, NoBitmap(), Packed4({2, 5, 9, 0}));
  ASSERT_TRUE(plain.ok) << plain.error;
  for (size_t i = 0; i < 62; ++i) {
    ASSERT_FLOAT_EQ(plain.values[i], 2.5f) << i;
  }
  EXPECT_EQ(plain.values[62], M);

  // 66 points, of which 2 and 65 have no value: the run fills the other 64,
  // level 1 the last two.
  Bytes bitmap(9, 0xFF);
  bitmap[0] = 0b11011111;
  bitmap[8] = 0b10111111;
  // Digit 4 is the lowest one and adds 0, so each pair 1, 4 is a run of one point: 62 + 1 + 1
  // fills the 64 points present. The padding after the seventh code must not count as another
  // point.
  const Decoded masked = DecodeField(66, s5, Bitmap(bitmap), Packed4({2, 5, 9, 1, 4, 1, 4}));
  ASSERT_TRUE(masked.ok) << masked.error;
  EXPECT_EQ(masked.values[2], M);
  EXPECT_EQ(masked.values[65], M);
  EXPECT_FLOAT_EQ(masked.values[0], 2.5f);
  EXPECT_FLOAT_EQ(masked.values[62], 2.5f);
  EXPECT_FLOAT_EQ(masked.values[63], 1.5f);
  EXPECT_FLOAT_EQ(masked.values[64], 1.5f);
}

TEST(Grib2RunLength, BadStreamsFail) {
  const Bytes s5 = RunLengthSection5(4, 3, {15, 25, 35});
  EXPECT_FALSE(DecodeField(61, s5, NoBitmap(), Packed4({2, 5, 9})).ok) << "count past N";
  // The padding supplies a code 0 after the 62 points, so these data describe 63 points. That is
  // why 64 is the first size that falls short.
  EXPECT_FALSE(DecodeField(64, s5, NoBitmap(), Packed4({2, 5, 9})).ok) << "runs short of N";
  // Code 3 does not exceed mv, so it is no run digit, yet the table has just two levels.
  EXPECT_FALSE(DecodeField(3, RunLengthSection5(4, 3, {15, 25}), NoBitmap(), Packed4({3, 1, 1})).ok)
      << "level above MVL";
  // Among the first 62 bits just 30 are set, too few for a run of 62.
  EXPECT_FALSE(DecodeField(62, s5, Bitmap(Bytes(8, 0x0F)), Packed4({2, 5, 9})).ok) << "bitmap skips past N";
  EXPECT_FALSE(DecodeField(4, RunLengthSection5(0, 3, {1, 2, 3}), NoBitmap(), Packed4({1, 1})).ok);
}

// ---- IEEE (5.4) ----

TEST(Grib2Ieee, SingleAndDoublePrecision) {
  Bytes s5 = Section(5, 12);
  Put(s5, 6, 3, 4);
  Put(s5, 10, 4, 2);
  s5[11] = 1;
  BitWriter single;
  single.Write(FloatBits(1.5f), 32);
  // The bit pattern of positive infinity, which must become the missing marker and not reach the
  // caller as it is.
  single.Write(0x7F800000, 32);
  single.Write(FloatBits(-2.0f), 32);
  const Decoded decoded = DecodeField(4, s5, Bitmap({0b11010000}), SectionWith(7, single.Finish()));
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.values, (std::vector<float>{1.5f, M, M, -2.0f}));

  s5[11] = 2;
  Bytes doubles(16, 0);
  // The product overflows to negative infinity, which is treated as missing as well. Put writes
  // the bits big-endian whatever the byte order of the machine.
  const double values[] = {0.25, -1e300 * 1e300};
  for (int i = 0; i < 2; ++i) {
    uint64_t bits;
    std::memcpy(&bits, &values[i], 8);
    Put(doubles, 1 + 8 * static_cast<size_t>(i), bits, 8);
  }
  const Decoded wide = DecodeField(2, s5, NoBitmap(), SectionWith(7, doubles));
  ASSERT_TRUE(wide.ok) << wide.error;
  EXPECT_EQ(wide.values, (std::vector<float>{0.25f, M}));

  s5[11] = 1;
  // Without a bitmap 4 points need 16 octets, and there are 12.
  EXPECT_FALSE(DecodeField(4, s5, NoBitmap(), SectionWith(7, single.Finish())).ok) << "section 7 short";
  s5[11] = 3;
  EXPECT_FALSE(DecodeField(1, s5, NoBitmap(), SectionWith(7, Bytes(16, 0))).ok) << "128-bit precision";
}

// ---- refused templates and bitmaps ----

TEST(Grib2Unpack, RefusedTemplatesAndBitmapsFail) {
  const Bytes data = SectionWith(7, {1, 2, 3, 4});
  struct Case {
    const char* name;
    Bytes s5;
    Bytes s6;
  };
  // Indicator 254 means the bitmap of an earlier field, but this message has one field only.
  Bytes bitmap254 = SectionWith(6, {254});
  Bytes predefined = SectionWith(6, {7, 0xFF});
  const Case cases[] = {
      {"template 5.50", PackedSection5(50, 4, 0.0f, 0, 0, 8), NoBitmap()},
      {"CCSDS without its parameters", PackedSection5(42, 4, 0.0f, 0, 0, 8), NoBitmap()},
      {"bitmap defined earlier", PackedSection5(0, 4, 0.0f, 0, 0, 8), bitmap254},
      {"predefined bitmap", PackedSection5(0, 4, 0.0f, 0, 0, 8), predefined},
  };
  for (const Case& c : cases) {
    const Decoded decoded = DecodeField(4, c.s5, c.s6, data);
    EXPECT_FALSE(decoded.ok) << c.name;
    EXPECT_FALSE(decoded.hadValues) << c.name;
    EXPECT_FALSE(decoded.error.empty()) << c.name;
  }
  // The same template 42 and the same short section 5 are accepted with 0 bits per value: a
  // constant field has no compressed stream, so the parameters are not needed.
  const Decoded constant = DecodeField(4, PackedSection5(42, 4, 7.0f, 0, 0, 0), NoBitmap(), SectionWith(7, {}));
  ASSERT_TRUE(constant.ok) << constant.error;
  EXPECT_EQ(constant.values, std::vector<float>(4, 7.0f));
}

// The reader's messages about refused data are whole lines: two of them never
// run together, nor into the lines of the program that reads.
TEST(Grib2Unpack, MessagesAboutRefusedDataAreWholeLines) {
  const Bytes data = SectionWith(7, {1, 2, 3, 4});
  // The comparison is with the entire captured output, so any other text printed during these
  // reads fails the test. Two reads are needed to show a missing line end.
  testing::internal::CaptureStdout();
  DecodeField(4, PackedSection5(50, 4, 0.0f, 0, 0, 8), NoBitmap(), data);
  DecodeField(4, PackedSection5(50, 4, 0.0f, 0, 0, 8), NoBitmap(), data);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "packing type 50 not supported\npacking type 50 not supported\n");
}

void Keep(Grib2Bytes& slot, const Bytes& section) { slot.assign(section.begin(), section.end()); }

// Calls unpk without the reader, filling just the sections it needs. The caller supplies the
// output array with one float per grid point, and a nonzero result means failure.
TEST(Grib2Unpack, UnpkReportsFailureOnTheTable) {
  Grib2SectionTable table;
  Keep(table.section[3], Section3(Points(4)));
  Keep(table.section[5], PackedSection5(50, 4, 0.0f, 0, 0, 8));
  Keep(table.section[6], NoBitmap());
  Keep(table.section[7], SectionWith(7, {1, 2, 3, 4}));
  std::vector<float> values(4, 0.0f);
  std::string error;
  EXPECT_NE(unpk(table, values.data(), &error), 0);
  EXPECT_NE(error.find("5.50"), std::string::npos);
  Keep(table.section[5], PackedSection5(0, 4, 0.0f, 0, 0, 8));
  // The error argument may be left out. The same table works again after a failure once section 5
  // is replaced.
  EXPECT_EQ(unpk(table, values.data()), 0);
  EXPECT_EQ(values, (std::vector<float>{1, 2, 3, 4}));
}

TEST(Grib2Unpack, Conversions) {
  using namespace zarvo::parse::grib2;
  // 0x8005 is -5 as sign and magnitude and 32773 unsigned; two's complement would give -32763. The
  // last four octets form a NaN, which has to come back as the missing marker.
  const uint8_t bytes[] = {0x80, 0x05, 0x7F, 0x80, 0x00, 0x01};
  EXPECT_EQ(read_int2(bytes), -5);
  EXPECT_EQ(read_uint2(bytes), 0x8005u);
  EXPECT_EQ(ieee_to_float_missing(bytes + 2), M);
  EXPECT_DOUBLE_EQ(ipow(2.0, -3), 0.125);
  EXPECT_DOUBLE_EQ(ipow(10.0, 4), 1e4);
  // The first 4 bits are 1010, with two zeros. Ten bits reach into the second octet, adding two
  // ones but no zeros to the six zeros of the first. Bits after the given count are not looked at.
  const uint8_t bitmap[] = {0xA0, 0xFF};
  EXPECT_EQ(count_missing_points(bitmap, 4), 2u);
  EXPECT_EQ(count_missing_points(bitmap, 10), 6u);
  int ints[3];
  // Starting at bit 1, the 16 bits split into 1, 01000, 00111 and 11111. The middle number crosses
  // the octet border, and the last ends exactly at the end of the buffer.
  EXPECT_EQ(rd_bitstream(bitmap, 2, 1, 5, 3, ints), 0);
  EXPECT_EQ(ints[0], 0b01000);
  EXPECT_EQ(ints[1], 0b00111);
  EXPECT_EQ(ints[2], 0b11111);
  EXPECT_NE(rd_bitstream(bitmap, 2, 0, 32, 1, ints), 0);
  // Bit 8 does exist in the buffer, so it is the start offset that is refused: it has to lie
  // within the first octet, from 0 to 7.
  EXPECT_NE(rd_bitstream(bitmap, 2, 8, 1, 1, ints), 0);
  float floats[4];
  // Four numbers of 5 bits need 20 bits, and the buffer has 16.
  EXPECT_NE(rd_bitstream_flt(bitmap, 2, 0, 5, 4, floats), 0) << "run past the buffer";
}

}  // namespace
}  // namespace grib2test
