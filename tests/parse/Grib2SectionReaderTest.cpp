/*
 * Checks how Grib2SectionReader finds a message in a stream, walks its sections and fills its
 * record. The tests assemble a message with the builders of Grib2TestMessage.h, vary or damage it,
 * and pass it mostly to Decode, which opens a memory stream, calls Read and copies the outcome
 * into a Decoded. A test that needs more than that copy, such as header fields, kept sections or a
 * point cap, hands in its own reader and queries it afterwards. Refused input must leave the
 * reader not Ok and, where this is checked, without a value array.
 */
#include "parse/grib2/Grib2SectionReader.h"
#include "tests/parse/Grib2TestMessage.h"

#include <gtest/gtest.h>

using namespace zarvo::parse;

namespace grib2test {
namespace {

// Marks points without data in the expected lists. These are compared with ==, so the constant
// cannot be a NaN.
constexpr float M = zarvo::kMissingValue;

// A 2 x 2 field, simple packing, 8 bits: values 1, 2, 3, 4.
Bytes SimpleMessage(const Bytes& s6 = NoBitmap(), const Grid& grid = Grid{}) {
  // Reference 1 with both scales 0 gives 1 + packed, so octets 0 to 3 become 1 to 4. The value
  // count is fixed at 4: another grid must have 4 points too, as 4 x 1 has.
  return Message(grid, PackedSection5(0, 4, 1.0f, 0, 0, 8), s6, SectionWith(7, {0, 1, 2, 3}));
}

TEST(Grib2SectionReader, ReadsHeaderFieldsWithoutData) {
  Grid grid;
  grid.ni = 3;
  grid.nj = 5;
  // Zero bits per value make a constant field, so section 7 can stay empty although 15 points are
  // announced.
  const Bytes message = Message(grid, PackedSection5(0, 15, 0.0f, 0, 0, 0), NoBitmap(), SectionWith(7, {}));
  Grib2SectionReader reader;
  const Decoded decoded = Decode(message, false, 0, &reader);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.length, static_cast<int64_t>(message.size()));
  EXPECT_FALSE(decoded.hadValues);
  const Grib2Record* r = reader.GetRecord();
  EXPECT_EQ(r->Ni, 3);
  EXPECT_EQ(r->Nj, 5);
  EXPECT_EQ(r->numberOfDataPoints, 15);
  EXPECT_EQ(r->La1, 90000000);
  EXPECT_EQ(r->La2, -90000000);
  EXPECT_EQ(r->Lo2, 359000000);
  EXPECT_EQ(r->Di, 1000000);
  EXPECT_EQ(r->year, 2024);
  EXPECT_EQ(r->month, 3);
  EXPECT_EQ(r->day, 15);
  EXPECT_EQ(r->hour, 12);
  EXPECT_EQ(r->minute, 30);
  EXPECT_EQ(r->parameterCategory, 2);
  EXPECT_EQ(r->parameterNumber, 3);
  EXPECT_EQ(r->typeOfFirstFixedSurface, 103);
  EXPECT_EQ(r->scaleFactorOfFirstFixedSurface, 0);
  EXPECT_EQ(r->scaledValueOfFirstFixedSurface, 10u);
}

TEST(Grib2SectionReader, LatitudesAreSignAndMagnitude) {
  // 90000000 is 0x055D4A80, and the top bit marks it negative. Read as two's complement,
  // 0x855D4A80 would come out as -2057483648 instead.
  Bytes message = SimpleMessage();
  // Section 3 starts after section 0 (16) and section 1 (21); La1 is its octet 47.
  const size_t la1 = 16 + 21 + 46;
  const uint8_t south[] = {0x85, 0x5D, 0x4A, 0x80};
  std::copy(south, south + 4, message.begin() + la1);
  Grib2SectionReader reader;
  ASSERT_TRUE(Decode(message, false, 0, &reader).ok);
  EXPECT_EQ(reader.GetRecord()->La1, -90000000);
  // Clears the sign bit alone. The same reader is used again, so the second read must replace the
  // record of the first.
  message[la1] = 0x05;
  ASSERT_TRUE(Decode(message, false, 0, &reader).ok);
  EXPECT_EQ(reader.GetRecord()->La1, 90000000);
}

TEST(Grib2SectionReader, HighHalfOfTotalLengthIsIgnored) {
  Bytes message = SimpleMessage();
  // Octets 9 to 12 are the upper half of the 64-bit total length; Message puts the true size in
  // octets 13 to 16. A reader using both halves would look for an end far beyond the stream.
  Put(message, 9, 0x01020304, 4);
  const Decoded decoded = Decode(message);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.length, static_cast<int64_t>(message.size()));
  EXPECT_EQ(decoded.values, (std::vector<float>{1, 2, 3, 4}));
}

TEST(Grib2SectionReader, KeepsWholeSectionSixWithAndWithoutBitmap) {
  // 0xF0 marks all 4 points as present, so both variants carry the same 4 packed values. The kept
  // copy includes the 5-octet section head, as the comparison with the whole of s6 shows.
  for (const Bytes& s6 : {NoBitmap(), Bitmap({0xF0})}) {
    Grib2SectionReader reader;
    const Decoded decoded = Decode(SimpleMessage(s6), true, 0, &reader);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    const Grib2Bytes& kept = reader.Sections().section[6];
    EXPECT_EQ(Bytes(kept.begin(), kept.end()), s6);
  }
}

TEST(Grib2SectionReader, StepsThroughMessagesAtOffsets) {
  // Four octets in front make the first message start at offset 4 and leave offset 0 without a
  // message.
  Bytes file{'j', 'u', 'n', 'k'};
  const Bytes first = SimpleMessage();
  Grid other;
  other.ni = 4;
  other.nj = 1;
  const Bytes second = SimpleMessage(NoBitmap(), other);
  file.insert(file.end(), first.begin(), first.end());
  file.insert(file.end(), second.begin(), second.end());

  Grib2SectionReader reader;
  const Decoded a = Decode(file, true, 4, &reader);
  ASSERT_TRUE(a.ok) << a.error;
  // The length returned by one read is the step to the next message, which is how a caller walks
  // through a file.
  const Decoded b = Decode(file, true, 4 + a.length, &reader);
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(reader.GetRecord()->Ni, 4);
  EXPECT_EQ(b.values, (std::vector<float>{1, 2, 3, 4}));

  // The reader does not search forward for a message: offset 0 holds other octets, so the read
  // fails with length 0. The values of the previous successful read must be gone as well.
  const Decoded none = Decode(file, true, 0, &reader);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.length, 0);
  EXPECT_FALSE(none.hadValues);
  const Decoded beyond = Decode(file, true, static_cast<int64_t>(file.size()) + 10, &reader);
  EXPECT_FALSE(beyond.ok);
}

// A message beyond 4 GiB in a sparse file: positions are 64-bit throughout.
TEST(Grib2SectionReader, ReadsMessagesBeyondFourGigabytes) {
  const Bytes message = SimpleMessage();
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // This is 4294967396. Cut to 32 bits it would be 100, which lies in the hole before the message,
  // where there are just zeros.
  const int64_t offset = (int64_t{1} << 32) + 100;
  ASSERT_EQ(fseeko(file, static_cast<off_t>(offset), SEEK_SET), 0);
  ASSERT_EQ(std::fwrite(message.data(), 1, message.size(), file), message.size());
  Grib2SectionReader reader;
  int64_t length = 0;
  EXPECT_EQ(reader.Read(file, offset, length, true), static_cast<int64_t>(message.size()));
  EXPECT_TRUE(reader.Ok()) << reader.Error();
  ASSERT_NE(reader.GetRecord()->values, nullptr);
  EXPECT_EQ(reader.GetRecord()->values[3], 4.0f);
  std::fclose(file);
}

TEST(Grib2SectionReader, RefusesOtherEditions) {
  Bytes message = SimpleMessage();
  // Octet 8 of section 0 holds the edition number, which Message sets to 2.
  message[7] = 1;
  const Decoded decoded = Decode(message);
  EXPECT_FALSE(decoded.ok);
  EXPECT_EQ(decoded.length, 0);
}

TEST(Grib2SectionReader, SkipsLocalUseSection) {
  const Bytes message = Message({Section1(), SectionWith(2, {1, 2, 3}), Section3(Grid{}), Section4(),
                                 PackedSection5(0, 4, 1.0f, 0, 0, 8), NoBitmap(), SectionWith(7, {0, 1, 2, 3})});
  const Decoded decoded = Decode(message);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.values, (std::vector<float>{1, 2, 3, 4}));
}

// Cutting the message anywhere, in particular at every section boundary,
// must fail cleanly, with and without data.
TEST(Grib2SectionReader, TruncatedMessagesFail) {
  const Bytes message = SimpleMessage(Bitmap({0xF0}));
  // The longest cut still lacks the last octet of the end mark. A header-only read must fail there
  // too, so it may not stop once it has the fields it wants.
  for (size_t size = 1; size < message.size(); ++size) {
    const Bytes cut(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(size));
    for (bool withData : {false, true}) {
      const Decoded decoded = Decode(cut, withData);
      EXPECT_FALSE(decoded.ok) << "cut at " << size;
      EXPECT_FALSE(decoded.hadValues);
    }
  }
}

// Every section length field made to lie, by a little and by a lot.
TEST(Grib2SectionReader, LyingSectionLengthsFail) {
  const Bytes message = SimpleMessage(Bitmap({0xF0}));
  // Offsets from 0, each the sum of the lengths before it: 16, then 21, 72, 34, 21 and 7 octets.
  // They hold for this message alone; section 6 has 7 octets because of its one bitmap octet.
  const size_t starts[] = {16, 37, 109, 143, 164, 171};  // sections 1, 3, 4, 5, 6, 7
  for (size_t start : starts) {
    const uint32_t length = static_cast<uint32_t>((message[start] << 24) | (message[start + 1] << 16) |
                                                  (message[start + 2] << 8) | message[start + 3]);
    // One octet less or more shifts the start of the next section, so its head is misread. A
    // length of 0 would leave a trusting walk standing on the same section.
    for (uint64_t lie : {uint64_t{length} - 1, uint64_t{length} + 1, uint64_t{0}, uint64_t{0xFFFFFFFF}}) {
      Bytes broken = message;
      // Put numbers octets from 1 while start counts from 0, hence the + 1.
      Put(broken, start + 1, lie, 4);
      const Decoded decoded = Decode(broken);
      EXPECT_FALSE(decoded.ok) << "section at " << start << " length " << lie;
      EXPECT_FALSE(decoded.hadValues);
    }
  }
  Bytes longer = message;
  // The message is 184 octets long, so the total now says 192 and points past the end of the
  // stream.
  Put(longer, 13, message.size() + 8, 4);
  EXPECT_FALSE(Decode(longer).ok);
}

TEST(Grib2SectionReader, TooManyDataPointsFailBeforeAllocation) {
  Grib2SectionReader reader;
  // One less than the 4 points of the message, so the smallest possible excess is refused.
  reader.SetMaxDataPoints(3);
  const Decoded decoded = Decode(SimpleMessage(), true, 0, &reader);
  EXPECT_FALSE(decoded.ok);
  EXPECT_FALSE(decoded.hadValues);
}

// Sections 4 to 7 (or 3 to 7) repeat for each further field of a message.
// Field 1 reuses field 0's grid and, by indicator 254, its bitmap; field 2
// brings a grid of its own.
TEST(Grib2SectionReader, ReadsEveryFieldOfAMultiFieldMessage) {
  Grid other;
  other.ni = 3;
  other.nj = 1;
  Bytes u = Section4();
  u[10] = 2;  // parameter 2: u component
  const Bytes message = Message({Section1(), Section3(Grid{}), u, PackedSection5(0, 3, 1.0f, 0, 0, 8),
                                 Bitmap({0xD0}), SectionWith(7, {0, 1, 2}), Section4(),
                                 PackedSection5(0, 3, 10.0f, 0, 0, 8), SectionWith(6, {254}),
                                 SectionWith(7, {0, 5, 9}), Section3(other), Section4(),
                                 PackedSection5(0, 3, 0.0f, 0, 0, 8), NoBitmap(), SectionWith(7, {7, 8, 9})});
  Grib2SectionReader reader;
  // A read without data still lists each field of the message, and the header fields are then
  // available through Fields().
  ASSERT_TRUE(Decode(message, false, 0, &reader).ok);
  ASSERT_EQ(reader.Fields().size(), 3u);
  EXPECT_EQ(reader.Fields()[0].record.parameterNumber, 2);
  EXPECT_EQ(reader.Fields()[1].record.parameterNumber, 3);
  // Field 1 has no section 3 of its own, so it keeps the 2 x 2 grid of field 0.
  EXPECT_EQ(reader.Fields()[1].record.Ni, 2);
  EXPECT_EQ(reader.Fields()[2].record.Ni, 3);
  EXPECT_EQ(reader.Fields()[2].record.numberOfDataPoints, 3);
  EXPECT_EQ(reader.GetRecord()->parameterNumber, 2) << "a read without data describes the chosen field";

  // Bitmap 0xD0 is 1101, so the third point has no value in fields 0 and 1. Field 1 adds its
  // octets 0, 5, 9 to reference 10, giving 10, 15 and 19 around the gap.
  const std::vector<float> expected[] = {{1, 2, M, 3}, {10, 15, M, 19}, {7, 8, 9}};
  for (int32_t field = 0; field < 3; ++field) {
    // Decode has no parameter for the field number, so the stream is opened here. The length
    // returned is that of the whole message, whichever field is chosen.
    FILE* stream = fmemopen(const_cast<uint8_t*>(message.data()), message.size(), "rb");
    ASSERT_NE(stream, nullptr);
    int64_t length = 0;
    EXPECT_EQ(reader.Read(stream, 0, length, true, field), static_cast<int64_t>(message.size()));
    std::fclose(stream);
    ASSERT_TRUE(reader.Ok()) << "field " << field << ": " << reader.Error();
    const Grib2Record& record = *reader.GetRecord();
    EXPECT_EQ(record.parameterNumber, field == 0 ? 2 : 3) << field;
    const size_t count = static_cast<size_t>(record.numberOfDataPoints);
    EXPECT_EQ(std::vector<float>(record.values, record.values + count), expected[field]) << "field " << field;
  }
  FILE* stream = fmemopen(const_cast<uint8_t*>(message.data()), message.size(), "rb");
  int64_t length = 0;
  // Field numbers start at 0, so 3 is the first one past the end.
  reader.Read(stream, 0, length, true, 3);
  std::fclose(stream);
  EXPECT_FALSE(reader.Ok()) << "there is no fourth field";

  // Indicator 254 with no bitmap before it.
  const Bytes orphan = Message({Section1(), Section3(Grid{}), Section4(), PackedSection5(0, 4, 1.0f, 0, 0, 8),
                                SectionWith(6, {254}), SectionWith(7, {0, 1, 2, 3})});
  const Decoded decoded = Decode(orphan);
  EXPECT_FALSE(decoded.ok);
  EXPECT_NE(decoded.error.find("254"), std::string::npos) << decoded.error;
}

// A constant field needs no data octets: only the point cap keeps a message of
// a few hundred octets from asking for gigabytes.
TEST(Grib2SectionReader, DefaultReaderCapsThePointCount) {
  // Builds a message of 179 octets whatever the grid, with section 5 and section 3 announcing the
  // same count.
  const auto constantField = [](const Grid& grid) {
    return Message(grid, PackedSection5(0, grid.points(), 7.5f, 0, 0, 0), NoBitmap(), SectionWith(7, {}));
  };
  struct Case {
    const char* what;
    uint32_t ni;
    uint32_t nj;
    bool fits;
  };
  // 46340 x 46340 is 2147395600, which still fits a signed 32-bit integer, so the refusal cannot
  // come from an overflow. 8193 x 8192 is 67117056, just 8192 more than 2^26.
  const Case cases[] = {
      {"46340 x 46340 (8.6 GB of values)", 46340, 46340, false},
      {"just above the cap", 8193, 8192, false},
      {"global 1/12 degree", 4320, 2161, true},
  };
  for (const Case& c : cases) {
    Grid grid;
    grid.ni = c.ni;
    grid.nj = c.nj;
    const Bytes message = constantField(grid);
    ASSERT_LT(message.size(), 200u) << c.what;
    const Decoded decoded = Decode(message);
    EXPECT_EQ(decoded.ok, c.fits) << c.what << ": " << decoded.error;
    EXPECT_EQ(decoded.hadValues, c.fits) << c.what;
    if (!c.fits) {
      // The text proves that the cap refused the field and not some other check.
      EXPECT_NE(decoded.error.find("a field may hold"), std::string::npos) << c.what << ": " << decoded.error;
    } else {
      EXPECT_EQ(decoded.values.size(), static_cast<size_t>(grid.points()));
    }
  }
  // A caller may lower the cap, never raise it.
  Grib2SectionReader reader;
  // Asks for 2^40 points. The huge grid has fewer than that, so it would pass if the request were
  // taken as it stands.
  reader.SetMaxDataPoints(uint64_t{1} << 40);
  Grid huge;
  huge.ni = 46340;
  huge.nj = 46340;
  EXPECT_FALSE(Decode(constantField(huge), true, 0, &reader).ok);
}

// A constant field needs no data octets, so only the grid can show that its
// point count lies. Section 3 starts at octet 38 of the message: the count is
// its octet 7, Ni its octet 31 and Nj its octet 35.
TEST(Grib2SectionReader, LatLonGridMustHoldTheAnnouncedPoints) {
  constexpr size_t kSection3 = 16 + 21;
  struct Case {
    const char* what;
    uint32_t ni;
    uint32_t nj;
    uint32_t points;
  };
  // 65536 x 65537 is 2^32 + 65536, which a 32-bit product cuts to 65536, the announced count. The
  // check has to multiply in 64 bits to see the difference.
  const Case cases[] = {
      {"small message claiming 1.36e9 points", 2, 2, 1360000000u},
      {"fewer points than the grid", 3, 5, 14},
      {"Ni x Nj wraps to the count in 32 bits", 65536, 65537, 65536},
      {"Ni missing (a reduced grid)", 0xFFFFFFFFu, 2, 4},
  };
  for (const Case& c : cases) {
    Bytes message = Message(Grid{}, PackedSection5(0, 4, 7.5f, 0, 0, 0), NoBitmap(), SectionWith(7, {}));
    // Section3 takes the count from the grid's own product, so the two can be made to disagree
    // just by overwriting the octets afterwards.
    Put(message, kSection3 + 7, c.points, 4);
    Put(message, kSection3 + 31, c.ni, 4);
    Put(message, kSection3 + 35, c.nj, 4);
    const Decoded decoded = Decode(message);
    EXPECT_FALSE(decoded.ok) << c.what;
    EXPECT_FALSE(decoded.hadValues) << c.what;
    EXPECT_NE(decoded.error.find("announces " + std::to_string(c.points) + " data points"), std::string::npos)
        << c.what << ": " << decoded.error;
    // The header alone still reads: only the value array depends on the count.
    EXPECT_TRUE(Decode(message, false).ok) << c.what;
  }
  // The counterpart to the cases above: 3 x 5 matches the announced 15, so a constant field
  // without data octets is accepted.
  Grid honest;
  honest.ni = 3;
  honest.nj = 5;
  const Decoded constant =
      Decode(Message(honest, PackedSection5(0, 15, 7.5f, 0, 0, 0), NoBitmap(), SectionWith(7, {})));
  ASSERT_TRUE(constant.ok) << constant.error;
  EXPECT_EQ(constant.values, std::vector<float>(15, 7.5f));
}

}  // namespace
}  // namespace grib2test
