// Truncated, corrupted and lying messages fail cleanly (run under
// AddressSanitizer and UndefinedBehaviorSanitizer in CI).

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "parse/grib1/Grib1Message.h"
#include "tests/parse/Grib1TestBuilder.h"

namespace zarvo::parse {
namespace {

using test::Bytes;
using test::BuildGrib1;
using test::Grib1Spec;
using test::MemoryStream;

// A message with all optional sections and uneven sizes: 45 points, of which i % 3 != 1 keeps 30.
// At 13 bits these take 390 bits, so 2 bits of the 49th data octet are unused. The tests below
// rely on its layout: GDS at offset 36, BMS at 68, BDS at 80.
Grib1Spec RichSpec() {
  Grib1Spec spec;
  spec.ni = 9;
  spec.nj = 5;
  spec.withBms = true;
  spec.bitsPerValue = 13;
  spec.reference = -2.5;
  spec.binaryScale = -4;
  spec.decimalScale = 1;
  spec.packed.clear();
  for (int i = 0; i < spec.ni * spec.nj; ++i) {
    spec.bitmap.push_back(i % 3 != 1);
    if (i % 3 != 1) {
      spec.packed.push_back(static_cast<uint32_t>(i * 181 % 8192));
    }
  }
  return spec;
}

// grib_dec, then apply_bitmap when there is a bitmap, on a heap copy of exactly
// `size` bytes so that AddressSanitizer sees any read past it.
int DecodeExactly(const uint8_t* data, size_t size, std::string* text = nullptr) {
  std::vector<uint8_t> copy(data, data + size);
  Grib1Decoding decoding;
  // An empty copy goes in as a null pointer with size 0, so the decoder must look at the size
  // before it reads.
  DecodeGrib1Bytes(copy.empty() ? nullptr : copy.data(), copy.size(), decoding);
  int status = decoding.status;
  // bit_map is null without a BMS and also for a predefined bitmap. The status is then grib_dec's
  // own.
  if (status == 0 && decoding.bms.bit_map != nullptr) {
    // Ownership leaves values for the call, since apply_bitmap swaps the buffer when it succeeds.
    // The reset takes back whatever raw holds then: the new buffer, or the old one after a
    // refusal.
    float* raw = decoding.values.release();
    status = apply_bitmap(&decoding.bms, &raw, 0.0f, &decoding.bds, decoding.error);
    decoding.values.reset(raw);
  }
  if (text != nullptr) {
    *text = decoding.error;
  }
  return status;
}

// Searches the file, decodes each message found and then tries every seventh offset. The result
// says only whether a message from the search decoded; the sweep does not count.
bool DecodeThroughStream(const Bytes& file, std::string* error = nullptr) {
  MemoryStream stream(file);
  std::vector<int64_t> offsets;
  std::string text;
  // Bad content is not a read error: on a memory stream the search must succeed, with an empty
  // list if it finds nothing.
  if (!FindGrib1Messages(stream.get(), offsets, text)) {
    ADD_FAILURE() << "FindGrib1Messages reported an I/O failure: " << text;
    return false;
  }
  bool any = false;
  for (int64_t offset : offsets) {
    Grib1Message message;
    // The decode stands left of || so that it runs for each offset, even after one has succeeded.
    any = DecodeGrib1MessageAt(stream.get(), offset, 0.0f, message, text) || any;
  }
  // Every offset of the file in mode 1 must fail or succeed cleanly too.
  for (int64_t offset = 0; offset < static_cast<int64_t>(file.size()); offset += 7) {
    Grib1Message message;
    DecodeGrib1MessageAt(stream.get(), offset, 0.0f, message, text);
  }
  if (error != nullptr) {
    *error = text;
  }
  return any;
}

// Baseline for the tests below: if the undamaged message failed, their expected failures would
// prove nothing.
TEST(Grib1Malformed, TheRichMessageDecodes) {
  const Bytes message = BuildGrib1(RichSpec());
  std::string text;
  EXPECT_EQ(DecodeExactly(message.data(), message.size(), &text), 0) << text;
  EXPECT_TRUE(DecodeThroughStream(message));
}

TEST(Grib1Malformed, TruncatedAtEveryLength) {
  const Bytes message = BuildGrib1(RichSpec());
  // Runs from no octets at all up to a message that lacks only the last octet of its end mark.
  for (size_t length = 0; length < message.size(); ++length) {
    EXPECT_NE(DecodeExactly(message.data(), length), 0) << length;
    const Bytes cut(message.begin(), message.begin() + static_cast<ptrdiff_t>(length));
    EXPECT_FALSE(DecodeThroughStream(cut)) << length;
  }
}

TEST(Grib1Malformed, TruncatedBeforeAnotherMessage) {
  // A message cut short and followed by a complete one: the lengths lie, the
  // complete message is still found and decoded.
  const Bytes good = BuildGrib1(RichSpec());
  // From 12 octets on the cut keeps the whole indicator section, so the total length in it reaches
  // into the good message behind.
  for (size_t length = 12; length < good.size(); length += 5) {
    const Bytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(length));
    const Bytes file = test::Concat({cut, good});
    MemoryStream stream(file);
    std::vector<int64_t> offsets;
    std::string error;
    ASSERT_TRUE(FindGrib1Messages(stream.get(), offsets, error)) << error;
    ASSERT_FALSE(offsets.empty()) << length;
    // Only the last offset is compared, so the search may also list something in the cut part. The
    // good message starts right behind that part, at offset length.
    EXPECT_EQ(offsets.back(), static_cast<int64_t>(length)) << length;
    Grib1Message message;
    EXPECT_TRUE(DecodeGrib1MessageAt(stream.get(), offsets.back(), 0.0f, message, error)) << error;
  }
}

TEST(Grib1Malformed, EveryOctetCorrupted) {
  const Bytes good = BuildGrib1(RichSpec());
  const uint8_t replacements[] = {0x00, 0x01, 0x07, 0x0B, 0x20, 0x21, 0x40, 0x7F, 0x80, 0xC0, 0xFF};
  // Headers fully, and the whole data part for a few values.
  for (size_t at = 0; at < good.size(); ++at) {
    for (uint8_t value : replacements) {
      Bytes broken = good;
      broken[at] = value;
      // The result is ignored, because some changes, such as one in a packed value, still leave a
      // message that decodes. What counts is that the sanitizers stay silent.
      DecodeExactly(broken.data(), broken.size());
    }
  }
  // Only the first 85 octets go through the stream path, where each change also costs a sweep over
  // the file.
  for (size_t at = 0; at < 8 + 28 + 32 + 6 + 11; ++at) {
    for (uint8_t value : replacements) {
      Bytes broken = good;
      broken[at] = value;
      DecodeThroughStream(broken);
    }
  }
}

TEST(Grib1Malformed, RandomCorruption) {
  const Bytes good = BuildGrib1(RichSpec());
  // The fixed seed repeats the same rounds on each run, so a failing one can be found again.
  std::mt19937 random(2024);
  for (int round = 0; round < 3000; ++round) {
    Bytes broken = good;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      broken[random() % broken.size()] = static_cast<uint8_t>(random());
    }
    if (random() % 4 == 0) {
      // The remainder is below the size, so this removes at least one octet and may leave none.
      broken.resize(random() % broken.size());
    }
    DecodeExactly(broken.data(), broken.size());
    if (round % 10 == 0) {
      DecodeThroughStream(broken);
    }
  }
}

TEST(Grib1Malformed, GribMissingAndShortTotalLength) {
  Bytes message = BuildGrib1(RichSpec());
  std::string text;
  Bytes noGrib = message;
  noGrib[0] = 'X';
  EXPECT_EQ(DecodeExactly(noGrib.data(), noGrib.size(), &text), kGrib1Corrupt);
  EXPECT_EQ(text, "grib_dec:  no 'GRIB' at beg. of this msg\n");

  // 50 is one less than 8 + 28 + 11 + 4 = 51, the indicator section, PDS, BDS header and end mark
  // together. The smaller totals end before the PDS does.
  for (uint32_t total : {0u, 3u, 4u, 11u, 50u}) {
    Bytes shortTotal = message;
    shortTotal[4] = 0;
    shortTotal[5] = static_cast<uint8_t>(total >> 8);
    shortTotal[6] = static_cast<uint8_t>(total);
    EXPECT_EQ(DecodeExactly(shortTotal.data(), shortTotal.size(), &text), kGrib1Corrupt) << total;
    EXPECT_NE(text.find("grib_dec:  corrupt Totlen="), std::string::npos) << text;
  }
  // Total length beyond the buffer.
  Bytes longTotal = message;
  // Announces one octet more than the buffer holds.
  longTotal[6] = static_cast<uint8_t>(longTotal[6] + 1);
  EXPECT_EQ(DecodeExactly(longTotal.data(), longTotal.size(), &text), kGrib1Corrupt);

  Bytes no7777 = message;
  no7777[no7777.size() - 2] = '8';
  EXPECT_EQ(DecodeExactly(no7777.data(), no7777.size(), &text), 2);
  EXPECT_EQ(text, "grib_dec:  no '7777' at end of this msg\n");

  Bytes edition2 = message;
  edition2[7] = 2;
  EXPECT_EQ(DecodeExactly(edition2.data(), edition2.size(), &text), 3);
  EXPECT_EQ(text, "grib_dec:  not Grib Edition 1 \n");
}

TEST(Grib1Malformed, LyingSectionLengthsInGribDec) {
  const Bytes message = BuildGrib1(RichSpec());
  const size_t gdsAt = 8 + 28;
  const size_t bmsAt = gdsAt + 32;
  const size_t bdsAt = bmsAt + 6 + 6;  // 45 bits -> 6 octets
  std::string text;
  struct Case {
    size_t at;
    uint32_t length;
  };
  // Each section gets a length of 0, one too short for its fixed part and one that runs past the
  // message. The total length stays true, so only the check of the section itself can catch these.
  for (const Case& c : {Case{8, 0}, Case{8, 27}, Case{8, 5000}, Case{gdsAt, 0}, Case{gdsAt, 5}, Case{gdsAt, 100000},
                        Case{bmsAt, 0}, Case{bmsAt, 4}, Case{bmsAt, 999}, Case{bdsAt, 0}, Case{bdsAt, 10},
                        Case{bdsAt, 9999}}) {
    Bytes broken = message;
    broken[c.at] = static_cast<uint8_t>(c.length >> 16);
    broken[c.at + 1] = static_cast<uint8_t>(c.length >> 8);
    broken[c.at + 2] = static_cast<uint8_t>(c.length);
    EXPECT_EQ(DecodeExactly(broken.data(), broken.size(), &text), kGrib1Corrupt) << c.at << " " << c.length;
    EXPECT_NE(text.find("grib_dec:  corrupt "), std::string::npos) << text;
  }
}

TEST(Grib1Malformed, BitsPerValueAbove32AreRefused) {
  Grib1Spec spec;
  spec.ni = 2;
  spec.bitsPerValue = 32;
  spec.packed = {1, 2};
  Bytes message = BuildGrib1(spec);
  const size_t bitsAt = 8 + 28 + 32 + 10;
  // Makes sure that bitsAt is the octet with the bits per value before it is overwritten. A change
  // in the builder's layout stops the test here.
  ASSERT_EQ(message[bitsAt], 32);
  message[bitsAt] = 33;
  std::string text;
  EXPECT_EQ(DecodeExactly(message.data(), message.size(), &text), kGrib1Corrupt);
  EXPECT_EQ(text, "grib_dec: gribgetbds:  33 bits per value not supported (at most 32)\n");
  message[bitsAt] = 255;
  EXPECT_EQ(DecodeExactly(message.data(), message.size(), &text), kGrib1Corrupt);
}

TEST(Grib1Malformed, UnusedBitsBeyondTheData) {
  Grib1Spec spec;
  spec.ni = 1;
  spec.bitsPerValue = 4;
  spec.packed = {3};
  Bytes message = BuildGrib1(spec);  // BDS of 12 octets: 4 unused bits
  const size_t flagAt = 8 + 28 + 32 + 3;
  // Taking 15 from 8 would leave -7 bits, so the count has to be checked before the number of
  // values is worked out from it.
  message[flagAt] = 0x0F;  // 15 unused bits in 8 data bits
  std::string text;
  EXPECT_EQ(DecodeExactly(message.data(), message.size(), &text), kGrib1Corrupt);
  EXPECT_NE(text.find("unused bits"), std::string::npos) << text;

  // Bitmap with more unused bits than it has.
  Grib1Spec withBitmap;
  withBitmap.withBms = true;
  withBitmap.bitmap = {true, true, true, true};
  withBitmap.packed = {1, 2, 3, 4};
  Bytes bitmapMessage = BuildGrib1(withBitmap);
  // The bitmap is a single octet, so 9 unused bits are one more than it has.
  bitmapMessage[8 + 28 + 32 + 3] = 9;
  EXPECT_EQ(DecodeExactly(bitmapMessage.data(), bitmapMessage.size(), &text), kGrib1Corrupt);
}

TEST(Grib1Malformed, DecimalScaleOutOfRange) {
  Grib1Spec spec;
  spec.packed = {1, 2, 3, 4};
  // Neither 10^32767 nor its inverse fits a float, so the scale is refused in both directions.
  spec.decimalScale = 32767;
  std::string text;
  Bytes message = BuildGrib1(spec);
  EXPECT_EQ(DecodeExactly(message.data(), message.size(), &text), kGrib1Corrupt);
  spec.decimalScale = -32767;
  message = BuildGrib1(spec);
  EXPECT_EQ(DecodeExactly(message.data(), message.size(), &text), kGrib1Corrupt);
  // Still accepted: the largest value becomes 4 * 10^37, below the float limit of about 3.4 *
  // 10^38.
  spec.decimalScale = -37;
  message = BuildGrib1(spec);
  EXPECT_EQ(DecodeExactly(message.data(), message.size(), &text), 0) << text;
}

TEST(Grib1Malformed, HugeConstantFieldIsRefused) {
  Grib1Spec spec;
  spec.ni = 65535;
  spec.nj = 65535;
  // A constant field needs no packed data, so a short message can ask for 65535 * 65535 =
  // 4294836225 points, about 17 GB of floats.
  spec.bitsPerValue = 0;
  spec.packed.clear();
  const Bytes message = BuildGrib1(spec);
  std::string text;
  EXPECT_EQ(DecodeExactly(message.data(), message.size(), &text), 4);
  // The text shows the count as a signed 32-bit number: 4294836225 - 2^32 = -131071.
  EXPECT_EQ(text, "grib_dec: gribgetbds: failed to create array[-131071] for grid to hold Constant data");
}

// A bitmap or packed data announcing more points than a field may hold is
// refused before anything is allocated, even when its octets are all there.
TEST(Grib1Malformed, BitmapsAndDataAboveThePointCapAreRefused) {
  constexpr size_t kOctets = (size_t{1} << 23) + 1;  // 2^26 + 8 bits
  Bytes bitmap(6 + kOctets, 0xFF);
  // The length 8388615 fits the three octets, so the header agrees with the buffer and the size
  // check cannot be what refuses it.
  bitmap[0] = static_cast<uint8_t>((6 + kOctets) >> 16);
  bitmap[1] = static_cast<uint8_t>((6 + kOctets) >> 8);
  bitmap[2] = static_cast<uint8_t>(6 + kOctets);
  bitmap[3] = 0;  // no unused bits
  bitmap[4] = bitmap[5] = 0;
  bitmap_sec bms{};
  char errmsg[kGrib1ErrorSize] = {};
  // GDS flag and grid size are 0, so there is no grid to compare with and result 4 comes from the
  // count alone.
  EXPECT_EQ(gribgetbms(bitmap.data(), bitmap.size(), &bms, 0, 0, errmsg), 4) << errmsg;

  Bytes data(11 + kOctets, 0x55);
  data[0] = static_cast<uint8_t>((11 + kOctets) >> 16);
  data[1] = static_cast<uint8_t>((11 + kOctets) >> 8);
  data[2] = static_cast<uint8_t>(11 + kOctets);
  data[3] = 0;              // simple packing, no unused bits
  data[4] = data[5] = 0;    // binary scale
  data[6] = data[7] = data[8] = data[9] = 0;  // reference 0
  data[10] = 1;             // one bit per value
  binary_data_head bds{};
  float* values = nullptr;
  EXPECT_EQ(gribgetbds(data.data(), data.size(), 0, nullptr, &values, &bds, errmsg), 4) << errmsg;
  EXPECT_EQ(values, nullptr);
}

TEST(Grib1Malformed, ExtremeBinaryScaleGivesNoTrap) {
  Grib1Spec spec;
  spec.packed = {0, 1, 2, 3};
  // Unlike the decimal scale, an extreme binary scale is accepted. 2^32767 is infinite as a float
  // and 2^-32767 is 0, so the test checks the status and not the values.
  spec.binaryScale = 32767;
  Bytes message = BuildGrib1(spec);
  EXPECT_EQ(DecodeExactly(message.data(), message.size()), 0);
  spec.binaryScale = -32767;
  message = BuildGrib1(spec);
  EXPECT_EQ(DecodeExactly(message.data(), message.size()), 0);
}

TEST(Grib1Malformed, SectionParsersCheckTheirLengths) {
  const Bytes message = BuildGrib1(RichSpec());
  char errmsg[kGrib1ErrorSize] = {};
  grid_desc_sec gds;
  bitmap_sec bms;
  binary_data_head bds;
  float* values = nullptr;
  const uint8_t* gdsBytes = message.data() + 36;
  EXPECT_EQ(gribgetgds(gdsBytes, 31, &gds, errmsg), kGrib1Corrupt);
  // With 5 octets even the data type, octet 6, is out of reach.
  EXPECT_EQ(gribgetgds(gdsBytes, 5, &gds, errmsg), kGrib1Corrupt);
  const uint8_t* bmsBytes = message.data() + 68;
  // The BMS has 6 octets of header and 6 for its 45 bits, so 11 is one short. The arguments 1 and
  // 45 are the GDS flag and the grid size.
  EXPECT_EQ(gribgetbms(bmsBytes, 11, &bms, 1, 45, errmsg), kGrib1Corrupt);
  EXPECT_EQ(gribgetbms(bmsBytes, 12, &bms, 1, 45, errmsg), 0) << errmsg;
  EXPECT_EQ(bms.ulbits_set, 30);
  const uint8_t* bdsBytes = message.data() + 80;
  // The BDS is all that follows offset 80 except the 4 octets of the end mark.
  const size_t bdsLength = message.size() - 4 - 80;
  EXPECT_EQ(gribgetbds(bdsBytes, bdsLength - 1, 1, &bms, &values, &bds, errmsg), kGrib1Corrupt);
  EXPECT_EQ(values, nullptr);
  // gribgetbds has no argument for the grid size. It is handed over in this field, which holds the
  // number of unpacked values after a successful call.
  bds.ulGrid_size = 45;
  EXPECT_EQ(gribgetbds(bdsBytes, bdsLength, 1, &bms, &values, &bds, errmsg), 0) << errmsg;
  // gribgetbds hands the buffer over as a bare pointer, so the caller has to free it.
  std::free(values);
}

}  // namespace
}  // namespace zarvo::parse
