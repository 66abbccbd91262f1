// grib_seek, the message buffer and FindGrib1Messages.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "parse/grib1/Grib1Header.h"
#include "parse/grib1/Grib1Message.h"
#include "tests/parse/Grib1TestBuilder.h"

namespace zarvo::parse {
namespace {

using test::Bytes;
using test::BuildGrib1;
using test::BuildGrib2Stub;
using test::Concat;
using test::Grib1Spec;
using test::Junk;
using test::MemoryStream;

// The default 4 by 1 grid at 8 bits matches the four packed octets, so the message comes to 8 + 28
// + 32 + 15 + 4 = 87 octets. The parameter lets a test tell one message from another.
Grib1Spec SmallSpec(int parameter) {
  Grib1Spec spec;
  spec.parameter = parameter;
  spec.packed = {1, 2, 3, 4};
  return spec;
}

// The GribHdrPtr takes over the raw header, so tests need no release call. The check is EXPECT
// because a fatal ASSERT returns void and cannot be used in a function with a result.
GribHdrPtr MakeHeader() {
  char errmsg[kGrib1ErrorSize] = {};
  GRIB_HDR* raw = nullptr;
  EXPECT_EQ(init_gribhdr(&raw, errmsg), 0) << errmsg;
  return GribHdrPtr(raw);
}

// Entry i of offsets and entry i of parameters belong to the same message, while lastResult and
// lastText come from the call that ended the scan.
struct Found {
  std::vector<int64_t> offsets;
  std::vector<int> parameters;
  int lastResult = -1;
  std::string lastText;
};

// The file index scan: mode 0 from offset 0, advancing by each message length.
Found SeekAll(const Bytes& file) {
  Found found;
  MemoryStream stream(file);
  GribHdrPtr hdr = MakeHeader();
  char errmsg[kGrib1ErrorSize] = {};
  int64_t offset = 0;
  // The bound keeps a search that stops advancing from hanging the test.
  for (int guard = 0; guard < 1000; ++guard) {
    errmsg[0] = '\0';
    found.lastResult = grib_seek(stream.get(), &offset, 0, hdr.get(), errmsg);
    found.lastText = errmsg;
    if (found.lastResult != kGribSeekFound) {
      break;
    }
    EXPECT_GT(hdr->msg_length, 0);
    found.offsets.push_back(offset);
    // Index 8 is PDS octet 9, the parameter, which BuildPds writes after the 3-octet length and
    // five single octets.
    found.parameters.push_back(hdr->pds_ptr[8]);
    // grib_seek has moved offset to the start of the message, so adding the length leads to the
    // first byte after it: 7 bytes of junk and 87 of message give 94.
    offset += hdr->msg_length;
  }
  return found;
}

TEST(Grib1Seek, InitAndReleaseHeader) {
  GRIB_HDR* hdr = nullptr;
  char errmsg[kGrib1ErrorSize] = {};
  ASSERT_EQ(init_gribhdr(&hdr, errmsg), 0);
  ASSERT_NE(hdr, nullptr);
  EXPECT_EQ(hdr->abs_size, 50000);
  EXPECT_EQ(hdr->msg_length, 0);
  ASSERT_NE(hdr->entire_msg, nullptr);
  for (int i = 0; i < hdr->abs_size; i += 997) {
    EXPECT_EQ(hdr->entire_msg[i], 0);
  }
  // Takes the address of the pointer so that it can reset it, which is why the repeated call below
  // meets a null header.
  release_gribhdr(&hdr);
  EXPECT_EQ(hdr, nullptr);
  release_gribhdr(&hdr);     // null header ignored
  release_gribhdr(nullptr);  // null pointer ignored
}

// The junk breaks off after G, GR and GRI, and the leading run of G touches a real marker, so a
// search that skips too much after a partial match would miss one. The messages start at 7 and at
// 7 + 87 + 16 = 110.
TEST(Grib1Seek, TwoMessagesSeparatedByJunkWithG) {
  const Bytes first = BuildGrib1(SmallSpec(11));
  const Bytes second = BuildGrib1(SmallSpec(33));
  const Bytes junk = {'G', 'x', 'G', 'R', 'G', 'R', 'I', 'G', 'R', 'I', 'X', 'y', 'G', 'G', 'G', 'z'};
  const Bytes file = Concat({Junk(7, 'G'), first, junk, second, Junk(3)});
  const Found found = SeekAll(file);
  ASSERT_EQ(found.offsets.size(), 2u);
  EXPECT_EQ(found.offsets[0], 7);
  EXPECT_EQ(found.offsets[1], static_cast<int64_t>(7 + first.size() + junk.size()));
  EXPECT_EQ(found.parameters, (std::vector<int>{11, 33}));
  EXPECT_EQ(found.lastResult, kGribSeekEndOfFile);

  MemoryStream stream(file);
  std::vector<int64_t> offsets;
  std::string error;
  ASSERT_TRUE(FindGrib1Messages(stream.get(), offsets, error)) << error;
  EXPECT_EQ(offsets, found.offsets);
}

// The stub carries edition 2 in its eighth octet and is filled with G, so each filler byte could
// start a marker. The second GRIB1 message must turn up at 87 + 300 = 387.
TEST(Grib1Seek, SkipsGrib2BetweenGrib1Messages) {
  const Bytes first = BuildGrib1(SmallSpec(11));
  const Bytes grib2 = BuildGrib2Stub(300);
  const Bytes second = BuildGrib1(SmallSpec(34));
  const Bytes file = Concat({first, grib2, second});
  const Found found = SeekAll(file);
  ASSERT_EQ(found.offsets.size(), 2u);
  EXPECT_EQ(found.offsets[0], 0);
  EXPECT_EQ(found.offsets[1], static_cast<int64_t>(first.size() + grib2.size()));
  EXPECT_EQ(found.parameters, (std::vector<int>{11, 34}));
}

// A header starts with room for 50000 bytes, so a message of 60000 forces grib_seek to enlarge the
// buffer.
TEST(Grib1Seek, LargeMessageGrowsTheBuffer) {
  Grib1Spec spec = SmallSpec(2);
  spec.ni = 1000;
  spec.nj = 60;
  spec.bitsPerValue = 8;
  // Taking the indicator (8), PDS (28), GDS (32), BDS head (11) and end section (4) from 60000
  // leaves 59917 one-octet values.
  spec.packed.assign(60000 - 8 - 28 - 32 - 11 - 4, 7);
  // One row of 59917 points matches the number of values and still fits the two octets of ni,
  // which hold up to 65535.
  spec.ni = static_cast<int>(spec.packed.size());
  spec.nj = 1;
  const Bytes message = BuildGrib1(spec);
  ASSERT_EQ(message.size(), 60000u);
  const Bytes file = Concat({Junk(10), message});

  MemoryStream stream(file);
  GribHdrPtr hdr = MakeHeader();
  char errmsg[kGrib1ErrorSize] = {};
  int64_t offset = 0;
  ASSERT_EQ(grib_seek(stream.get(), &offset, 0, hdr.get(), errmsg), kGribSeekFound) << errmsg;
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(hdr->msg_length, 60000);
  EXPECT_EQ(hdr->abs_size, 60000);
  EXPECT_EQ(std::memcmp(hdr->eds_ptr, "7777", 4), 0);
  EXPECT_EQ(hdr->eds_ptr, hdr->entire_msg + 60000 - 4);
  EXPECT_EQ(hdr->bds_len, static_cast<int32_t>(11 + spec.packed.size()));
}

TEST(Grib1Seek, ExpandKeepsBytesAndMovesPointers) {
  const Bytes message = BuildGrib1(SmallSpec(11));
  MemoryStream stream(message);
  GribHdrPtr hdr = MakeHeader();
  char errmsg[kGrib1ErrorSize] = {};
  int64_t offset = 0;
  ASSERT_EQ(grib_seek(stream.get(), &offset, 0, hdr.get(), errmsg), kGribSeekFound);
  // Kept as a distance, here 8 + 28 + 32 = 68, because enlarging may move the buffer and leave old
  // pointers dangling.
  const ptrdiff_t bdsAt = hdr->bds_ptr - hdr->entire_msg;
  ASSERT_EQ(Expand_gribhdr(hdr.get(), 70000, errmsg), 0);
  EXPECT_EQ(hdr->abs_size, 70000);
  EXPECT_EQ(hdr->bds_ptr - hdr->entire_msg, bdsAt);
  EXPECT_EQ(hdr->ids_ptr, hdr->entire_msg);
  EXPECT_EQ(std::memcmp(hdr->entire_msg, message.data(), message.size()), 0);
  EXPECT_EQ(hdr->entire_msg[69999], 0);
  // Not bigger: a note on standard output, nothing changes.
  ASSERT_EQ(Expand_gribhdr(hdr.get(), 1000, errmsg), 0);
  EXPECT_EQ(hdr->abs_size, 70000);
  // Null header.
  ASSERT_EQ(Expand_gribhdr(nullptr, 80000, errmsg), 1);
  EXPECT_STREQ(errmsg, "Expand_gribhdr: either GRIB_HDR or Entire_msg is Null\n");
}

// Turning the last 7 into 6 keeps the length intact but spoils the end section. Mode 0 passes over
// the message and finds the next one at 87, while mode 1 looks only at the given offset and
// reports what is wrong there.
TEST(Grib1Seek, MessageWithout7777IsSkippedInMode0) {
  Bytes broken = BuildGrib1(SmallSpec(11));
  broken[broken.size() - 1] = '6';
  const Bytes good = BuildGrib1(SmallSpec(12));
  const Bytes file = Concat({broken, good});
  const Found found = SeekAll(file);
  ASSERT_EQ(found.offsets.size(), 1u);
  EXPECT_EQ(found.offsets[0], static_cast<int64_t>(broken.size()));
  EXPECT_EQ(found.parameters[0], 12);

  // Mode 1 at the broken message: result 0, empty header, the Part's text.
  MemoryStream stream(file);
  GribHdrPtr hdr = MakeHeader();
  char errmsg[kGrib1ErrorSize] = {};
  int64_t offset = 0;
  EXPECT_EQ(grib_seek(stream.get(), &offset, 1, hdr.get(), errmsg), kGribSeekFound);
  // In mode 1 kGribSeekFound does not prove that there is a message, so a caller must check
  // msg_length as well.
  EXPECT_EQ(hdr->msg_length, 0);
  EXPECT_EQ(hdr->pds_ptr, nullptr);
  EXPECT_STREQ(errmsg, "grib_seek:  no 7777 found for msg at 0, check indexfile\n");
  EXPECT_EQ(hdr->entire_msg[0], 0);  // emptied
}

TEST(Grib1Seek, LastFortyBytesHoldNoMessage) {
  const Bytes message = BuildGrib1(SmallSpec(11));
  const Bytes file = Concat({message, Junk(40, 'G')});
  MemoryStream stream(file);
  GribHdrPtr hdr = MakeHeader();
  char errmsg[kGrib1ErrorSize] = {};
  int64_t offset = 0;
  ASSERT_EQ(grib_seek(stream.get(), &offset, 0, hdr.get(), errmsg), kGribSeekFound);
  offset += hdr->msg_length;
  errmsg[0] = '\0';
  EXPECT_EQ(grib_seek(stream.get(), &offset, 0, hdr.get(), errmsg), kGribSeekEndOfFile);
  EXPECT_STREQ(errmsg, "grib_seek: skip last 40 bytes, too few for a Msg\n");
  // The header is reused, so zero here also shows that the 87 of the first message was wiped.
  EXPECT_EQ(hdr->msg_length, 0);

  // Four bytes or fewer: no text.
  const Bytes tiny = Concat({message, Junk(4)});
  MemoryStream tinyStream(tiny);
  offset = static_cast<int64_t>(message.size());
  // errmsg still holds the text about 40 bytes; resetting it lets the empty string prove that the
  // call wrote nothing.
  errmsg[0] = '\0';
  EXPECT_EQ(grib_seek(tinyStream.get(), &offset, 0, hdr.get(), errmsg), kGribSeekEndOfFile);
  EXPECT_STREQ(errmsg, "");
}

// 20000 bytes span several 5004-byte windows and each byte looks like the start of a marker, so
// the search must advance through windows without a match. The second input has nothing to read at
// all.
TEST(Grib1Seek, JunkOnlyEndsWithEndOfFile) {
  const Found found = SeekAll(Junk(20000, 'G'));
  EXPECT_TRUE(found.offsets.empty());
  EXPECT_EQ(found.lastResult, kGribSeekEndOfFile);
  EXPECT_EQ(SeekAll(Bytes{}).lastResult, kGribSeekEndOfFile);
}

TEST(Grib1Seek, ZeroAndJunkLengthsTerminate) {
  // "GRIB" with total lengths 0, 1, 50 and 0xFFFFFF near other junk: every
  // one is skipped and the search ends.
  Bytes file;
  // Each fake is an 8-byte indicator plus 60 bytes of junk, 68 in all, so the markers lie at 0,
  // 68, 136, 204 and 272 and the real message at 340.
  for (uint32_t length : {0u, 1u, 50u, 51u, 0xFFFFFFu}) {
    Bytes fake = {'G', 'R', 'I', 'B'};
    test::Put(fake, length, 3);
    fake.push_back(1);
    file = Concat({file, fake, Junk(60, 'G')});
  }
  const Bytes good = BuildGrib1(SmallSpec(11));
  // The 0xFFFFFF length runs past the end of the file: result 1 with the Part's text.
  const Found found = SeekAll(Concat({file, good}));
  // SeekAll stops at the first result other than found, so it never gets to 340: from 272 on the
  // file has 155 bytes, far fewer than 16777215.
  EXPECT_EQ(found.lastResult, kGribSeekIoError);
  EXPECT_NE(found.lastText.find("Only read"), std::string::npos) << found.lastText;
  EXPECT_NE(found.lastText.find("out of 16777215 bytes for EntireMsg"), std::string::npos) << found.lastText;

  // FindGrib1Messages steps past such a message and finds the real one.
  const Bytes all = Concat({file, good});
  MemoryStream stream(all);
  std::vector<int64_t> offsets;
  std::string error;
  ASSERT_TRUE(FindGrib1Messages(stream.get(), offsets, error)) << error;
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_EQ(offsets[0], static_cast<int64_t>(file.size()));
}

// Window positions run from 0 to 5003. A lead of 5000 ends the marker on the last byte, 5001
// leaves GRI inside and B outside, and 5003 leaves just the G, so a partial match must not be lost
// between windows.
TEST(Grib1Seek, MarkerCutByTheWindowEnd) {
  // "GRIB" at 4999..5002 and at 5001..5004 of the first 5004-byte window.
  for (size_t lead : {4998u, 4999u, 5000u, 5001u, 5003u}) {
    const Bytes message = BuildGrib1(SmallSpec(11));
    const Found found = SeekAll(Concat({Junk(lead), message}));
    ASSERT_EQ(found.offsets.size(), 1u) << lead;
    EXPECT_EQ(found.offsets[0], static_cast<int64_t>(lead));
  }
}

TEST(Grib1Seek, Mode1RequiresAMessageAtTheOffset) {
  const Bytes message = BuildGrib1(SmallSpec(11));
  const Bytes file = Concat({Junk(100), message});
  MemoryStream stream(file);
  GribHdrPtr hdr = MakeHeader();
  char errmsg[kGrib1ErrorSize] = {};
  // One byte before the message: mode 1 does not search forward, so a marker at the very next byte
  // still counts as missing.
  int64_t offset = 99;
  EXPECT_EQ(grib_seek(stream.get(), &offset, 1, hdr.get(), errmsg), kGribSeekFound);
  EXPECT_EQ(hdr->msg_length, 0);
  EXPECT_STREQ(errmsg, "grib_seek:  No Grib Msg found at IndexFile's offset = 99;  Check Index File\n");

  errmsg[0] = '\0';
  offset = 100;
  ASSERT_EQ(grib_seek(stream.get(), &offset, 1, hdr.get(), errmsg), kGribSeekFound);
  EXPECT_EQ(offset, 100);
  EXPECT_EQ(hdr->msg_length, static_cast<int32_t>(message.size()));
  EXPECT_STREQ(errmsg, "");
}

TEST(Grib1Seek, NullHeaderAndNullStream) {
  char errmsg[kGrib1ErrorSize] = {};
  int64_t offset = 0;
  const Bytes message = BuildGrib1(SmallSpec(11));
  MemoryStream stream(message);
  EXPECT_EQ(grib_seek(stream.get(), &offset, 0, nullptr, errmsg), kGribSeekNullHeader);
  EXPECT_STREQ(errmsg, "grib_seek:  expecting non-NULL Grib Hdr;\n");
  GribHdrPtr hdr = MakeHeader();
  // errmsg is not reset after the first call, so the second text has to replace the old one.
  EXPECT_EQ(grib_seek(nullptr, &offset, 0, hdr.get(), errmsg), kGribSeekNullStream);
  EXPECT_STREQ(errmsg, "grib_seek: Input file is null \n");
}

// The intact message has 94 octets: PDS at 8, GDS at 36, BMS at 68, BDS at 75 and 7777 at 90. A
// BDS of 16 would end at 91, one octet inside 7777, while 5 is less than its own 11-octet head.
TEST(Grib1Seek, CorruptSectionLengthsAreDropped) {
  struct Case {
    const char* text;
    size_t octet;  // 0-based position in the message of the length to corrupt
    uint32_t length;
  };
  Grib1Spec spec = SmallSpec(11);
  spec.withBms = true;
  spec.bitmap = {true, true, true, true};
  const Bytes good = BuildGrib1(spec);
  const size_t gdsAt = 8 + 28;
  const size_t bmsAt = gdsAt + 32;
  const size_t bdsAt = bmsAt + 7;
  const Case cases[] = {
      {"grib_seek:  corrupt PDSlen= 2000, Totlen=%ld, drop msg @0;\n", 8, 2000},
      {"grib_seek:  corrupt PDSlen= 27, Totlen=%ld, drop msg @0;\n", 8, 27},
      {"grib_seek: corrupt GDSlen= 900, Totlen=%ld, drop msg @0\n", gdsAt, 900},
      {"grib_seek: corrupt GDSlen= 0, Totlen=%ld, drop msg @0\n", gdsAt, 0},
      {"grib_seek: corrupt BMSlen= 70, Totlen=%ld, drop msg @0\n", bmsAt, 70},
      {"grib_seek:  corrupt BDSlen= 16, Totlen=%ld, drop msg @0\n", bdsAt, 16},
      {"grib_seek:  corrupt BDSlen= 5, Totlen=%ld, drop msg @0\n", bdsAt, 5},
  };
  for (const Case& c : cases) {
    Bytes broken = good;
    // Overwrites the 3-octet big-endian length in place, so the total stays 94. A length of 2000,
    // or 0x0007D0, becomes 00 07 D0.
    broken[c.octet] = static_cast<uint8_t>(c.length >> 16);
    broken[c.octet + 1] = static_cast<uint8_t>(c.length >> 8);
    broken[c.octet + 2] = static_cast<uint8_t>(c.length);
    char expected[256];
    std::snprintf(expected, sizeof expected, c.text, static_cast<long>(good.size()));

    MemoryStream stream(broken);
    GribHdrPtr hdr = MakeHeader();
    char errmsg[kGrib1ErrorSize] = {};
    int64_t offset = 0;
    EXPECT_EQ(grib_seek(stream.get(), &offset, 1, hdr.get(), errmsg), kGribSeekFound);
    EXPECT_EQ(hdr->msg_length, 0);
    EXPECT_STREQ(errmsg, expected);

    // Mode 0 drops it silently and finds the next message.
    const Found found = SeekAll(Concat({broken, good}));
    ASSERT_EQ(found.offsets.size(), 1u) << expected;
    EXPECT_EQ(found.offsets[0], static_cast<int64_t>(broken.size()));
  }
}

// Twelve extra PDS octets shift all that follows: GDS to 48, BMS to 80, BDS to 87 and 7777 to 101.
// Code that assumed a PDS of 28 would put these pointers 12 octets too low.
TEST(Grib1Seek, SectionPointersAndLengths) {
  Grib1Spec spec = SmallSpec(11);
  spec.withBms = true;
  spec.bitmap = {true, false, true, true};
  spec.packed = {1, 2, 3};
  spec.pdsExtra = 12;
  const Bytes message = BuildGrib1(spec);
  MemoryStream stream(message);
  GribHdrPtr hdr = MakeHeader();
  char errmsg[kGrib1ErrorSize] = {};
  int64_t offset = 0;
  ASSERT_EQ(grib_seek(stream.get(), &offset, 0, hdr.get(), errmsg), kGribSeekFound);
  EXPECT_EQ(hdr->ids_len, 8);
  EXPECT_EQ(hdr->pds_len, 40);
  EXPECT_EQ(hdr->gds_len, 32);
  EXPECT_EQ(hdr->bms_len, 7);
  EXPECT_EQ(hdr->bds_len, 11 + 3);
  EXPECT_EQ(hdr->eds_len, 4);
  EXPECT_EQ(hdr->pds_ptr, hdr->entire_msg + 8);
  EXPECT_EQ(hdr->gds_ptr, hdr->entire_msg + 48);
  EXPECT_EQ(hdr->bms_ptr, hdr->entire_msg + 80);
  EXPECT_EQ(hdr->bds_ptr, hdr->entire_msg + 87);
  EXPECT_EQ(hdr->eds_ptr, hdr->entire_msg + 101);
  EXPECT_EQ(hdr->msg_length, 105);

  // Without GDS and BMS their pointers stay null.
  Grib1Spec bare = SmallSpec(11);
  bare.withGds = false;
  const Bytes bareMessage = BuildGrib1(bare);
  MemoryStream bareStream(bareMessage);
  offset = 0;
  // The header of the first message is used again, so the null pointers and zero lengths also show
  // that old section data does not linger.
  ASSERT_EQ(grib_seek(bareStream.get(), &offset, 0, hdr.get(), errmsg), kGribSeekFound);
  EXPECT_EQ(hdr->gds_ptr, nullptr);
  EXPECT_EQ(hdr->bms_ptr, nullptr);
  EXPECT_EQ(hdr->gds_len, 0);
  EXPECT_EQ(hdr->bms_len, 0);
}

// The second message lacks its last 10 bytes, so 77 of 87 can be read at offset 87 + 3 = 90. The
// offset moves there although the call fails, which lets a caller step past the message.
TEST(Grib1Seek, TruncatedFileGivesIoResultWithOffset) {
  const Bytes first = BuildGrib1(SmallSpec(11));
  Bytes second = BuildGrib1(SmallSpec(12));
  second.resize(second.size() - 10);
  const Bytes file = Concat({first, Junk(3), second});
  MemoryStream stream(file);
  GribHdrPtr hdr = MakeHeader();
  char errmsg[kGrib1ErrorSize] = {};
  int64_t offset = static_cast<int64_t>(first.size());
  EXPECT_EQ(grib_seek(stream.get(), &offset, 0, hdr.get(), errmsg), kGribSeekIoError);
  EXPECT_EQ(offset, static_cast<int64_t>(first.size() + 3));
  char expected[200];
  std::snprintf(expected, sizeof expected,
                "grib_seek:  Only read %ld out of %ld bytes for EntireMsg (offs=%ld)\n",
                static_cast<long>(second.size()), static_cast<long>(second.size() + 10),
                static_cast<long>(first.size() + 3));
  EXPECT_STREQ(errmsg, expected);
  EXPECT_EQ(hdr->msg_length, 0);
  EXPECT_EQ(hdr->entire_msg[0], 0);  // the partial read is cleared again

  std::vector<int64_t> offsets;
  std::string error;
  // The earlier seek has already moved this stream, yet the message at 0 is found. The truncated
  // one is left out and does not make the call fail.
  ASSERT_TRUE(FindGrib1Messages(stream.get(), offsets, error)) << error;
  EXPECT_EQ(offsets, (std::vector<int64_t>{0}));
}

TEST(Grib1Seek, FindReportsNullStream) {
  // Starts with entries so that the empty check shows the list is cleared on failure too.
  std::vector<int64_t> offsets{1, 2};
  std::string error;
  EXPECT_FALSE(FindGrib1Messages(nullptr, offsets, error));
  EXPECT_TRUE(offsets.empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zarvo::parse
