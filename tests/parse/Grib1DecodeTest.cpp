// Section parsers, grib_dec, apply_bitmap and the helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
using test::Expected;
using test::Grib1Spec;
using test::MemoryStream;

// What Decode found, kept after its Grib1Decoding is gone. A failed decode leaves values empty and
// aligned false, so tests look at status first. They read the counts in bms and compare its
// bit_map with null, but do not read octets through it.
struct Decoded {
  int status = -1;
  std::string text;
  product_def_sec pds;
  grid_desc_sec gds;
  binary_data_head bds;
  bitmap_sec bms;
  std::vector<float> values;
  bool aligned = false;
};

// grib_dec on the bytes, bitmap not applied.
Decoded Decode(const Bytes& message) {
  Decoded d;
  Grib1Decoding decoding;
  DecodeGrib1Bytes(message.data(), message.size(), decoding);
  d.status = decoding.status;
  d.pds = decoding.pds;
  d.gds = decoding.gds;
  d.bds = decoding.bds;
  d.bms = decoding.bms;
  d.text = decoding.error;
  const float* raw = decoding.values.get();
  // A buffer goes with status 0 and with no other result. Each test that decodes through this
  // helper thus also checks that a refused message hands out no values.
  if (d.status == 0) {
    EXPECT_NE(raw, nullptr);
    // Alignment has to be measured on the decoder's own pointer, because the vector filled below
    // has storage of its own.
    d.aligned = reinterpret_cast<uintptr_t>(raw) % 32 == 0;
    // At this stage ulGrid_size counts the unpacked values, not the grid points: bitmap 1011 gives
    // 3 here and 4 only once apply_bitmap has run.
    d.values.assign(raw, raw + d.bds.ulGrid_size);
  } else {
    EXPECT_EQ(raw, nullptr);
  }
  return d;
}

// Everything but packed stays at the builder's defaults: a grid of 4 by 1, reference 0 and both
// scales 0, so a packed 1 decodes to 1.0. A test that changes ni or nj must keep the product at 4
// or expect a count error.
Grib1Spec FourPoints() {
  Grib1Spec spec;
  spec.packed = {0, 1, 2, 255};
  return spec;
}

// 2000 has 29 days by the plain rule of four and by the century rule alike, so only the 1900 case
// tells which one days_in_month follows.
TEST(Grib1Helpers, DaysInMonth) {
  EXPECT_EQ(days_in_month(2024, 2), 29);
  EXPECT_EQ(days_in_month(2023, 2), 28);
  EXPECT_EQ(days_in_month(2000, 2), 29);
  EXPECT_EQ(days_in_month(1900, 2), 29);  // divisible by 4, as the Part says
  for (int month : {1, 3, 5, 7, 8, 10, 12}) {
    EXPECT_EQ(days_in_month(2023, month), 31) << month;
  }
  for (int month : {4, 6, 9, 11}) {
    EXPECT_EQ(days_in_month(2023, month), 30) << month;
  }
}

// chain_errmsg puts the caller's name in front of what the buffer holds, in place. An empty buffer
// gets a stock text, so a failure that left no message still reads as one.
TEST(Grib1Helpers, ChainErrmsg) {
  char errmsg[kGrib1ErrorSize] = {};
  chain_errmsg("grib_dec", errmsg);
  EXPECT_STREQ(errmsg, "grib_dec:  no Error msg avail!\n");

  std::strcpy(errmsg, "gribgetbds:  unrecognized packing algorithm\n");
  chain_errmsg("grib_dec", errmsg);
  EXPECT_STREQ(errmsg, "grib_dec: gribgetbds:  unrecognized packing algorithm\n");

  // Prefix and text make 1503 characters, and the result is cut to 500: "x: " and 497 more. The
  // strcpy relies on kGrib1ErrorSize being above 1500.
  std::string longText(1500, 'a');
  std::strcpy(errmsg, longText.c_str());
  chain_errmsg("x", errmsg);
  EXPECT_EQ(std::strlen(errmsg), 500u);
  EXPECT_EQ(std::string(errmsg, 3), "x: ");
}

// Bits are taken from the highest bit of each octet downwards, and offset counts bits and moves on
// with each successful read. The reads below share one offset, so their order matters.
TEST(Grib1Helpers, GetBits) {
  const uint8_t bytes[] = {0b10110011, 0b01010101, 0xFF, 0x00, 0x12};
  uint32_t value = 0;
  uint64_t offset = 0;
  ASSERT_EQ(get_bits(bytes, sizeof bytes, &value, &offset, 3), 0);
  EXPECT_EQ(value, 0b101u);
  EXPECT_EQ(offset, 3u);
  // Takes the 5 bits left in the first octet, 10011, and all 8 of the second, 01010101, so the
  // read crosses an octet boundary and ends at bit 16.
  ASSERT_EQ(get_bits(bytes, sizeof bytes, &value, &offset, 13), 0);
  EXPECT_EQ(value, 0b1001101010101u);
  EXPECT_EQ(offset, 16u);
  ASSERT_EQ(get_bits(bytes, sizeof bytes, &value, &offset, 24), 0);
  EXPECT_EQ(value, 0xFF0012u);
  // Past the end: nothing done.
  value = 7;
  // The 24-bit read ended at bit 40, the end of 5 octets, so even one more bit is too many.
  // Neither value nor offset may change.
  EXPECT_EQ(get_bits(bytes, sizeof bytes, &value, &offset, 1), 1);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(offset, 40u);
  offset = 0;
  // 40 bits are available from offset 0, so this refusal comes from the width: 33 bits do not fit
  // the 32-bit result.
  EXPECT_EQ(get_bits(bytes, sizeof bytes, &value, &offset, 33), 1);
  EXPECT_EQ(offset, 0u);
  const uint8_t four[] = {0xDE, 0xAD, 0xBE, 0xEF};
  // The refused call left offset at 0, so the full-width read starts at the first octet without
  // another reset.
  ASSERT_EQ(get_bits(four, sizeof four, &value, &offset, 32), 0);
  EXPECT_EQ(value, 0xDEADBEEFu);
}

// Count 0 must still give a pointer that is not null. 7 floats take 28 bytes and 8 take exactly
// 32, so sizes on and off the alignment step are both tried.
TEST(Grib1Helpers, AlignedValues) {
  for (size_t count : {0u, 1u, 7u, 8u, 1000u}) {
    Grib1Values values(AllocateGrib1Values(count));
    ASSERT_TRUE(values);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.get()) % 32, 0u);
  }
}

// For level type 100 the two level octets form one number, high octet first: 0x0352 is 850. The
// second height is then 0.
TEST(Grib1Pds, IsobaricLevelIsOneValue) {
  Grib1Spec spec = FourPoints();
  spec.levelType = 100;
  spec.level11 = 0x03;
  spec.level12 = 0x52;
  const Decoded d = Decode(BuildGrib1(spec));
  ASSERT_EQ(d.status, 0) << d.text;
  EXPECT_EQ(d.pds.usLevel_id, 100);
  EXPECT_EQ(d.pds.usHeight1, 850);
  EXPECT_EQ(d.pds.usHeight2, 0);
}

// The octets 0x03 and 0x52 mean 3 and 82 for the layer types here, and 850 for the single-level
// types of the second loop. The level type alone decides how they are read.
TEST(Grib1Pds, LayerLevelTypesAreTwoOctets) {
  for (int type : {101, 104, 106, 108, 110, 112, 114, 121, 128, 141}) {
    Grib1Spec spec = FourPoints();
    spec.levelType = type;
    spec.level11 = 0x03;
    spec.level12 = 0x52;
    const Decoded d = Decode(BuildGrib1(spec));
    ASSERT_EQ(d.status, 0) << d.text;
    EXPECT_EQ(d.pds.usHeight1, 3) << type;
    EXPECT_EQ(d.pds.usHeight2, 82) << type;
  }
  for (int type : {1, 102, 103, 105, 107, 116, 160}) {
    Grib1Spec spec = FourPoints();
    spec.levelType = type;
    spec.level11 = 0x03;
    spec.level12 = 0x52;
    const Decoded d = Decode(BuildGrib1(spec));
    EXPECT_EQ(d.pds.usHeight1, 850) << type;
    EXPECT_EQ(d.pds.usHeight2, 0) << type;
  }
}

// Indicator 10 joins octets 19 and 20 into one P1, so 0x01 and 0x2C give 256 + 44 = 300 and P2 is
// 0. With indicator 4 the same octets stay apart as 1 and 44.
TEST(Grib1Pds, TimeRangeIndicator10IsSixteenBitP1) {
  Grib1Spec spec = FourPoints();
  spec.timeRange = 10;
  spec.octet19 = 0x01;
  spec.octet20 = 0x2C;
  Decoded d = Decode(BuildGrib1(spec));
  ASSERT_EQ(d.status, 0) << d.text;
  EXPECT_EQ(d.pds.usP1, 300);
  EXPECT_EQ(d.pds.usP2, 0);
  EXPECT_EQ(d.pds.usTime_range, 10);

  spec.timeRange = 4;
  d = Decode(BuildGrib1(spec));
  EXPECT_EQ(d.pds.usP1, 1);
  EXPECT_EQ(d.pds.usP2, 44);
}

TEST(Grib1Pds, AllFields) {
  Grib1Spec spec = FourPoints();
  spec.tableVersion = 128;
  spec.centre = 7;
  spec.process = 81;
  spec.gridId = 3;
  spec.parameter = 33;
  spec.levelType = 105;
  spec.level11 = 0;
  spec.level12 = 10;
  spec.yearOfCentury = 99;
  spec.month = 12;
  spec.day = 31;
  spec.hour = 23;
  spec.minute = 45;
  spec.timeUnit = 1;
  spec.octet19 = 6;
  spec.octet20 = 0;
  spec.century = 20;
  spec.subCentre = 4;
  spec.decimalScale = -2;
  // Twelve octets on top of the standard 28 give a section length of 40. The value check at the
  // end then holds only if the later sections are found by that length and not at a fixed offset.
  spec.pdsExtra = 12;
  const Decoded d = Decode(BuildGrib1(spec));
  ASSERT_EQ(d.status, 0) << d.text;
  const product_def_sec& p = d.pds;
  EXPECT_EQ(p.uslength, 40);
  EXPECT_EQ(p.usEd_num, 1);
  EXPECT_EQ(p.usParm_tbl, 128);
  EXPECT_EQ(p.usCenter_id, 7);
  EXPECT_EQ(p.usProc_id, 81);
  EXPECT_EQ(p.usGrid_id, 3);
  // The top bit says that a GDS follows; the next one, for a BMS, is clear.
  EXPECT_EQ(p.usGds_bms_id, 0x80);
  EXPECT_EQ(p.usParm_id, 33);
  EXPECT_EQ(p.usLevel_id, 105);
  EXPECT_EQ(p.usHeight1, 10);
  EXPECT_EQ(p.usYear, 99);
  EXPECT_EQ(p.usMonth, 12);
  EXPECT_EQ(p.usDay, 31);
  EXPECT_EQ(p.usHour, 23);
  EXPECT_EQ(p.usMinute, 45);
  EXPECT_EQ(p.usFcst_unit_id, 1);
  EXPECT_EQ(p.usP1, 6);
  EXPECT_EQ(p.usCentury, 20);
  EXPECT_EQ(p.usCenter_sub, 4);
  EXPECT_EQ(p.sDec_sc_fctr, -2);
  // D = -2: values are multiplied by 100.
  EXPECT_FLOAT_EQ(d.values[1], 100.0f);
}

// The parser is called directly on the PDS, which starts after the 8 octets of the indicator
// section. 27 octets is one below the least length.
TEST(Grib1Pds, ShortPdsIsRefused) {
  const Bytes message = BuildGrib1(FourPoints());
  product_def_sec pds;
  char errmsg[kGrib1ErrorSize] = {};
  EXPECT_EQ(gribreadpds(message.data() + 8, 27, &pds, errmsg), kGrib1Corrupt);
  EXPECT_NE(std::string(errmsg).find("gribreadpds:"), std::string::npos);
  // The error buffer may be null when the parse succeeds.
  EXPECT_EQ(gribreadpds(message.data() + 8, 28, &pds, nullptr), 0);
}

TEST(Grib1Gds, LatLonFields) {
  Grib1Spec spec = FourPoints();
  spec.ni = 2;
  spec.nj = 2;
  spec.lat1 = -90000;
  spec.lon1 = 0;
  spec.lat2 = 89500;
  // Negative coordinates carry their sign in the top bit of three octets, so this must not come
  // back as a large positive number.
  spec.lon2 = -359500;
  spec.di = 500;
  // All 16 bits set. GRIB uses this pattern for an increment that is not given, and the parser
  // passes it on as the plain number 65535, not as -1.
  spec.dj = 65535;
  spec.scanMode = 0x40;
  const Decoded d = Decode(BuildGrib1(spec));
  ASSERT_EQ(d.status, 0) << d.text;
  EXPECT_EQ(d.gds.uslength, 32);
  EXPECT_EQ(d.gds.usNum_v, 0);
  EXPECT_EQ(d.gds.usPl_Pv, 255);
  EXPECT_EQ(d.gds.usData_type, 0);
  EXPECT_EQ(d.gds.llg.usNi, 2);
  EXPECT_EQ(d.gds.llg.usNj, 2);
  EXPECT_EQ(d.gds.llg.lLat1, -90000);
  EXPECT_EQ(d.gds.llg.lLon1, 0);
  EXPECT_EQ(d.gds.llg.usRes_flag, 0x80);
  EXPECT_EQ(d.gds.llg.lLat2, 89500);
  EXPECT_EQ(d.gds.llg.lLon2, -359500);
  EXPECT_EQ(d.gds.llg.iDi, 500);
  EXPECT_EQ(d.gds.llg.iDj, 65535);
  EXPECT_EQ(d.gds.llg.usScan_mode, 0x40);
  EXPECT_EQ(d.bds.ulGrid_size, 4);
}

TEST(Grib1Gds, RotatedGridReadsAsFarAsTheLength) {
  // GDS of 42 octets: south pole at -30000/15000 and rotation angle 0.5.
  Bytes gds;
  test::Put(gds, 42, 3);
  test::Put(gds, 0, 1);
  test::Put(gds, 255, 1);
  test::Put(gds, 10, 1);
  test::Put(gds, 3, 2);
  test::Put(gds, 2, 2);
  // 22 zeros fill octets 11 to 32, the rest of the plain lat/lon part, so the rotation fields
  // start at octet 33.
  for (int i = 0; i < 22; ++i) {
    gds.push_back(0);
  }
  test::PutSigned(gds, -30000, 3);
  test::PutSigned(gds, 15000, 3);
  test::Put(gds, test::EncodeIbm(0.5), 4);
  ASSERT_EQ(gds.size(), 42u);
  grid_desc_sec g;
  char errmsg[kGrib1ErrorSize] = {};
  // gds holds exactly the announced 42 octets, so there are none for the stretching fields. They
  // must end up 0 instead of being read from memory past the section.
  ASSERT_EQ(gribgetgds(gds.data(), gds.size(), &g, errmsg), 0) << errmsg;
  EXPECT_EQ(g.usData_type, 10);
  EXPECT_EQ(g.llg.usNi, 3);
  EXPECT_EQ(g.llg.lLat_southpole, -30000);
  EXPECT_EQ(g.llg.lLon_southpole, 15000);
  EXPECT_FLOAT_EQ(g.llg.fRotate_angle, 0.5f);
  EXPECT_EQ(g.llg.lLat_str_pole, 0);  // beyond the length
  EXPECT_FLOAT_EQ(g.llg.fStr_factor, 0.0f);
}

// One set of 42 octets is parsed as Lambert, polar stereographic and Mercator by changing the data
// type alone. gribgetgds fills a different member of grid_desc_sec for each, and the same octets
// take the meaning that type gives them.
TEST(Grib1Gds, OtherProjections) {
  Bytes gds;
  test::Put(gds, 42, 3);
  test::Put(gds, 0, 1);
  test::Put(gds, 255, 1);
  test::Put(gds, 3, 1);  // Lambert
  test::Put(gds, 93, 2);
  test::Put(gds, 65, 2);
  test::PutSigned(gds, 12190, 3);
  test::PutSigned(gds, -133459, 3);
  test::Put(gds, 8, 1);
  test::PutSigned(gds, -95000, 3);
  test::Put(gds, 81271, 3);
  test::Put(gds, 81271, 3);
  test::Put(gds, 0, 1);
  test::Put(gds, 0x40, 1);
  test::PutSigned(gds, 25000, 3);
  test::PutSigned(gds, 25000, 3);
  test::PutSigned(gds, -90000, 3);
  test::PutSigned(gds, 0, 3);
  test::Put(gds, 0, 2);
  ASSERT_EQ(gds.size(), 42u);
  grid_desc_sec g;
  char errmsg[kGrib1ErrorSize] = {};
  ASSERT_EQ(gribgetgds(gds.data(), gds.size(), &g, errmsg), 0) << errmsg;
  EXPECT_EQ(g.lam.iNx, 93);
  EXPECT_EQ(g.lam.iNy, 65);
  EXPECT_EQ(g.lam.lLat1, 12190);
  EXPECT_EQ(g.lam.lLon1, -133459);
  EXPECT_EQ(g.lam.lLon_orient, -95000);
  EXPECT_EQ(g.lam.ulDx, 81271);
  EXPECT_EQ(g.lam.usScan_mode, 0x40);
  EXPECT_EQ(g.lam.lLat_cut1, 25000);
  EXPECT_EQ(g.lam.lLat_southpole, -90000);

  gds[5] = 5;  // polar stereographic: same first octets
  // Clears what the Lambert parse left, so the checks below can pass only on what this call
  // writes.
  g = grid_desc_sec{};
  ASSERT_EQ(gribgetgds(gds.data(), gds.size(), &g, errmsg), 0);
  EXPECT_EQ(g.pol.usNx, 93);
  EXPECT_EQ(g.pol.usNy, 65);
  EXPECT_EQ(g.pol.lLon_orient, -95000);
  EXPECT_EQ(g.pol.ulDy, 81271);

  gds[5] = 1;  // Mercator
  g = grid_desc_sec{};
  ASSERT_EQ(gribgetgds(gds.data(), gds.size(), &g, errmsg), 0);
  EXPECT_EQ(g.merc.cols, 93);
  EXPECT_EQ(g.merc.rows, 65);
  EXPECT_EQ(g.merc.first_lat, 12190);
  // Octets 18 to 20 held the Lambert orientation, -95000. Mercator has its second latitude in the
  // same place.
  EXPECT_EQ(g.merc.La2, -95000);

  gds[5] = 50;  // spherical harmonics: not supported
  // Emptied so that the comparison below sees this call's text alone. It has no grib_dec prefix,
  // because the parser is called directly.
  errmsg[0] = '\0';
  EXPECT_EQ(gribgetgds(gds.data(), gds.size(), &g, errmsg), 1);
  EXPECT_STREQ(errmsg, "gribgetgds:  unknown datatype=50\n");
}

// A GDS below 32 octets gives result 2 and no values, yet the section is still parsed. A nonzero
// status therefore does not mean that gds was left untouched.
TEST(Grib1Gds, ShortGdsGivesResult2) {
  Grib1Spec spec = FourPoints();
  spec.gdsLength = 30;
  const Decoded d = Decode(BuildGrib1(spec));
  EXPECT_EQ(d.status, 2);
  EXPECT_EQ(d.text, "grib_dec: GDS length too short (30).  Will attempt to load struct grid_desc_sec\n");
  EXPECT_EQ(d.gds.llg.usNi, 4);  // parsed all the same
}

// Unlike the short section, an unknown type stops with gribgetgds's own result 1, and its text
// comes back with the caller's name in front.
TEST(Grib1Gds, UnknownTypeEndsTheDecode) {
  Grib1Spec spec = FourPoints();
  spec.dataType = 50;
  const Decoded d = Decode(BuildGrib1(spec));
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.text, "grib_dec: gribgetgds:  unknown datatype=50\n");
}

TEST(Grib1Bds, ComplexPackingIsRefusedWithTheChainedText) {
  Grib1Spec spec = FourPoints();
  spec.bdsFlag = 0x4;  // octet 4 = 0x40
  const Decoded d = Decode(BuildGrib1(spec));
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.text, "grib_dec: gribgetbds:  unrecognized packing algorithm\n");

  // The same message through the stream path: the caller must get the chained text unchanged.
  MemoryStream stream(BuildGrib1(spec));
  Grib1Message message;
  std::string error;
  EXPECT_FALSE(DecodeGrib1MessageAt(stream.get(), 0, 0.0f, message, error));
  EXPECT_EQ(error, "grib_dec: gribgetbds:  unrecognized packing algorithm\n");
}

// Each value is (reference + X * 2^E) / 10^D. With E = -3 and D = 1, X = 255 gives (-12.5 +
// 31.875) / 10 = 1.9375. Counts 7, 8 and 9 lie around a multiple of eight, so the packed bits end
// both on and inside an octet.
TEST(Grib1Bds, SimplePackingEveryWidth) {
  std::mt19937 random(12345);
  for (int width = 1; width <= 32; ++width) {
    for (int count : {1, 7, 8, 9, 33, 1000}) {
      Grib1Spec spec;
      spec.ni = count;
      spec.nj = 1;
      spec.bitsPerValue = width;
      spec.binaryScale = -3;
      spec.reference = -12.5;
      spec.decimalScale = 1;
      spec.packed.clear();
      // This needs 64 bits: for width 32 the range is 2^32, which a 32-bit type cannot hold.
      const uint64_t range = uint64_t{1} << width;
      for (int i = 0; i < count; ++i) {
        spec.packed.push_back(static_cast<uint32_t>(random() % range));
      }
      // One value with all bits set at each width, which random numbers would seldom give at the
      // wide ones. It shows a mask that is too narrow or a value taken as signed.
      spec.packed[0] = static_cast<uint32_t>(range - 1);
      const Decoded d = Decode(BuildGrib1(spec));
      ASSERT_EQ(d.status, 0) << width << " " << count << " " << d.text;
      ASSERT_EQ(d.values.size(), static_cast<size_t>(count));
      EXPECT_TRUE(d.aligned);
      EXPECT_EQ(d.bds.usBit_pack_num, width);
      for (int i = 0; i < count; ++i) {
        // Compared for equality, without a tolerance, so a change in the order or precision of the
        // decoder's float steps can fail here.
        ASSERT_EQ(d.values[i], Expected(spec.packed[i], -3, -12.5f, 1)) << width << " " << count << " " << i;
      }
    }
  }
}

TEST(Grib1Bds, ReferenceValueIsIbmSinglePrecision) {
  // For reference 0.0 the tolerance below is 0 as well, so zero must decode exactly.
  for (double reference : {0.0, 1.0, -1.0, 100.0, 0.15625, -273.15, 101325.0, 1.0e-5, -4.2e10, 3.0e30}) {
    Grib1Spec spec = FourPoints();
    spec.reference = reference;
    const Decoded d = Decode(BuildGrib1(spec));
    ASSERT_EQ(d.status, 0) << d.text;
    // The IBM mantissa holds 21 to 24 significant bits: within 2^-20 relative.
    EXPECT_NEAR(d.bds.fReference, reference, std::fabs(reference) * 1e-6) << reference;
  }
  // Exact encodings: 100 = 0x42640000, -118.625 = 0xC276A000.
  const uint8_t hundred[] = {0x42, 0x64, 0x00, 0x00};
  // 0xC2 is the sign bit and exponent 0x42, and 66 - 64 = 2 gives a factor of 16^2. The mantissa
  // 0x76A000 / 2^24 times 256 is 118.625.
  const uint8_t negative[] = {0xC2, 0x76, 0xA0, 0x00};
  Grib1Spec spec = FourPoints();
  Bytes message = BuildGrib1(spec);
  // Inside the BDS the reference value follows 3 octets of length, 1 of flags and 2 of binary
  // scale, which puts it at offset 74.
  const size_t referenceAt = 8 + 28 + 32 + 6;
  std::memcpy(message.data() + referenceAt, hundred, 4);
  EXPECT_EQ(Decode(message).bds.fReference, 100.0f);
  std::memcpy(message.data() + referenceAt, negative, 4);
  EXPECT_EQ(Decode(message).bds.fReference, -118.625f);
  // Smallest and largest exponents stay finite or underflow to zero, never trap.
  const uint8_t tiny[] = {0x00, 0x10, 0x00, 0x00};
  // This is nearly 16^63 = 2^252, while floats end near 2^128, so it becomes infinity. The tiny
  // pattern is 16^-65 = 2^-260, which is below the smallest float and becomes 0.
  const uint8_t huge[] = {0x7F, 0xFF, 0xFF, 0xFF};
  std::memcpy(message.data() + referenceAt, tiny, 4);
  EXPECT_EQ(Decode(message).bds.fReference, 0.0f);
  std::memcpy(message.data() + referenceAt, huge, 4);
  EXPECT_TRUE(std::isinf(Decode(message).bds.fReference));
}

TEST(Grib1Bds, ConstantField) {
  Grib1Spec spec;
  spec.ni = 3;
  spec.nj = 2;
  // With zero bits per value nothing is packed, and the count must come from the grid: 3 * 2 = 6
  // copies of 287.5 / 10.
  spec.bitsPerValue = 0;
  spec.packed.clear();
  spec.reference = 287.5;
  spec.decimalScale = 1;
  Decoded d = Decode(BuildGrib1(spec));
  ASSERT_EQ(d.status, 0) << d.text;
  ASSERT_EQ(d.values.size(), 6u);
  for (float v : d.values) {
    EXPECT_EQ(v, 287.5f / 10.0f);
  }
  // Without GDS: one value.
  spec.withGds = false;
  d = Decode(BuildGrib1(spec));
  ASSERT_EQ(d.status, 0) << d.text;
  // Data type 255 marks a message without a GDS.
  EXPECT_EQ(d.gds.usData_type, 255);
  ASSERT_EQ(d.values.size(), 1u);
  EXPECT_EQ(d.values[0], 28.75f);
}

TEST(Grib1Bds, CountsMustMatchGridAndBitmap) {
  Grib1Spec spec = FourPoints();
  // The grid is now 5 by 1 for 4 packed values, which gribgetbds reports with result 3.
  spec.ni = 5;
  Decoded d = Decode(BuildGrib1(spec));
  EXPECT_EQ(d.status, 3);
  EXPECT_EQ(d.text, "grib_dec: gribgetbds:  GDS present, #datapts calculated (4) not same as GDS's grid size (5)\n");

  spec = FourPoints();
  spec.withBms = true;
  // Once a BMS is there, the packed values are counted against its set bits and not against the
  // grid, and the result is 2 instead of 3.
  spec.bitmap = {true, true, false, true};  // 3 set bits, 4 packed values
  d = Decode(BuildGrib1(spec));
  EXPECT_EQ(d.status, 2);
  EXPECT_EQ(d.text, "grib_dec: gribgetbds:  BMS present, #datapts calculated (4) not same as BMS's set bits (3)\n");

  spec = FourPoints();
  spec.withBms = true;
  // This mismatch is reported by gribgetbms, so the text names that parser even though the 4
  // packed values do match the grid.
  spec.bitmap = {true, true, true, true, true};  // 5 bits for a grid of 4
  d = Decode(BuildGrib1(spec));
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.text, "grib_dec: gribgetbms: corrupted BMS, gds_flag set but totbits 5 != ulgrid_sz 4\n");

  // Without GDS the BDS count is taken as it is.
  spec = FourPoints();
  spec.withGds = false;
  d = Decode(BuildGrib1(spec));
  ASSERT_EQ(d.status, 0) << d.text;
  EXPECT_EQ(d.values.size(), 4u);
}

TEST(Grib1Bitmap, Bitmap1011) {
  Grib1Spec spec;
  spec.withBms = true;
  spec.bitmap = {true, false, true, true};
  spec.packed = {10, 20, 30};
  spec.reference = 1.0;
  const Bytes bytes = BuildGrib1(spec);
  // Before the bitmap is applied there are only the 3 packed values, each plus the reference 1.
  // The BMS is 6 octets of header and 1 of bits, of which 4 are unused.
  const Decoded d = Decode(bytes);
  ASSERT_EQ(d.status, 0) << d.text;
  EXPECT_EQ(d.bms.uslength, 7);
  EXPECT_EQ(d.bms.usUnused_bits, 4);
  EXPECT_EQ(d.bms.ulbits_set, 3);
  EXPECT_EQ(d.values, (std::vector<float>{11, 21, 31}));

  MemoryStream stream(bytes);
  Grib1Message message;
  std::string error;
  ASSERT_TRUE(DecodeGrib1MessageAt(stream.get(), 0, -999.0f, message, error)) << error;
  EXPECT_EQ(message.values, (std::vector<float>{11, -999, 21, 31}));
  // Rewritten from the 3 packed values to the 4 grid points when the bitmap is applied.
  EXPECT_EQ(message.bds.ulGrid_size, 4);
  EXPECT_EQ(message.bms.bit_map, nullptr);
  EXPECT_EQ(message.offset, 0);
  EXPECT_EQ(message.length, static_cast<int64_t>(bytes.size()));

  // The same message object is used again, so its values must be replaced and not appended to.
  ASSERT_TRUE(DecodeGrib1MessageAt(stream.get(), 0, 0.0f, message, error)) << error;
  EXPECT_EQ(message.values, (std::vector<float>{11, 0, 21, 31}));
}

TEST(Grib1Bitmap, LongBitmapWithFullAndEmptyOctets) {
  Grib1Spec spec;
  spec.ni = 37;
  spec.nj = 3;
  spec.withBms = true;
  spec.bitsPerValue = 11;
  std::vector<float> expected;
  spec.packed.clear();
  for (int i = 0; i < spec.ni * spec.nj; ++i) {
    // Octets 0, 3, 6, 9 and 12 are fully set; the others have only the points divisible by 5, one
    // or two each. The 111 points end one bit short of a full octet.
    const bool set = (i / 8) % 3 == 0 || (i % 5 == 0);
    spec.bitmap.push_back(set);
    if (set) {
      spec.packed.push_back(static_cast<uint32_t>(i * 13 % 2048));
      expected.push_back(static_cast<float>(spec.packed.back()));
    } else {
      // Packed values with reference 0 are not negative, so this fill value cannot be taken for
      // data.
      expected.push_back(-1.0f);
    }
  }
  MemoryStream stream(BuildGrib1(spec));
  Grib1Message message;
  std::string error;
  ASSERT_TRUE(DecodeGrib1MessageAt(stream.get(), 0, -1.0f, message, error)) << error;
  EXPECT_EQ(message.values, expected);
}

TEST(Grib1Bitmap, ResultsOfApplyBitmap) {
  Grib1Spec spec;
  spec.withBms = true;
  spec.bitmap = {true, false, true, true};
  spec.packed = {10, 20, 30};
  const Bytes bytes = BuildGrib1(spec);
  Grib1Decoding decoding;
  DecodeGrib1Bytes(bytes.data(), bytes.size(), decoding);
  ASSERT_EQ(decoding.status, 0) << decoding.error;
  binary_data_head& bds = decoding.bds;
  bitmap_sec& bms = decoding.bms;
  char* errmsg = decoding.error;
  Grib1Values& values = decoding.values;
  // raw and values point to the same buffer through the calls up to the release below. values
  // keeps ownership, which works because none of those calls replaces raw.
  float* raw = values.get();

  // More set bits than packed values: refused before anything is written.
  binary_data_head fewer = bds;
  fewer.ulGrid_size = 2;
  float* before = values.get();
  EXPECT_EQ(apply_bitmap(&bms, &raw, 0.0f, &fewer, errmsg), 3);
  EXPECT_STREQ(errmsg, "apply_bitmap:  accessing more than 2 elements in Grib_data[]\n");
  EXPECT_EQ(raw, before);

  // No bitmap pointer: 1, nothing done.
  bitmap_sec none = bms;
  none.bit_map = nullptr;
  EXPECT_EQ(apply_bitmap(&none, &raw, 0.0f, &bds, errmsg), 1);
  EXPECT_EQ(raw, before);

  // No bits set: 4.
  bitmap_sec empty = bms;
  empty.ulbits_set = 0;
  EXPECT_EQ(apply_bitmap(&empty, &raw, 0.0f, &bds, errmsg), 4);
  EXPECT_STREQ(errmsg, "apply_bitmap: No bits set in bitmap.  No data retrieved!!\n");

  // A record claiming fewer set bits than the bitmap has: stops with 3.
  bitmap_sec lying = bms;
  // The bitmap really has 3 set bits, so the third one exceeds the claim of 2. The caller must be
  // left with the old buffer, not a partly filled new one.
  lying.ulbits_set = 2;
  EXPECT_EQ(apply_bitmap(&lying, &raw, 0.0f, &bds, errmsg), 3);
  EXPECT_STREQ(errmsg, "apply_bitmap:  accessing more than 2 elements in Grib_data[]\n");
  EXPECT_EQ(raw, before);

  // Predefined bitmap (6 octets): warning, result 0, values unchanged.
  bitmap_sec predefined = bms;
  // Length 6 is a header without bits. It outranks the bit_map pointer, which is still set here.
  predefined.uslength = 6;
  EXPECT_EQ(apply_bitmap(&predefined, &raw, 0.0f, &bds, errmsg), 0);
  EXPECT_EQ(raw, before);

  // apply_bitmap replaces the buffer behind raw when it succeeds. values has to give up the old
  // one first, or the reset below would free a buffer that is no longer its own.
  values.release();
  ASSERT_EQ(apply_bitmap(&bms, &raw, 5.0f, &bds, errmsg), 0);
  values.reset(raw);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(raw) % 32, 0u);
  EXPECT_EQ(bds.ulGrid_size, 4);
  EXPECT_EQ(std::vector<float>(raw, raw + 4), (std::vector<float>{10, 5, 20, 30}));
}

TEST(Grib1Bitmap, ConstantFieldWithBitmap) {
  Grib1Spec spec;
  spec.withBms = true;
  spec.bitmap = {false, true, true, false};
  // Nothing is packed and 2 bits are set: the constant 3 goes to the two middle points and the
  // fill value 9 to the outer ones.
  spec.bitsPerValue = 0;
  spec.packed.clear();
  spec.reference = 3.0;
  MemoryStream stream(BuildGrib1(spec));
  Grib1Message message;
  std::string error;
  ASSERT_TRUE(DecodeGrib1MessageAt(stream.get(), 0, 9.0f, message, error)) << error;
  EXPECT_EQ(message.values, (std::vector<float>{9, 3, 3, 9}));
}

TEST(Grib1Bitmap, PredefinedBitmapIsNotApplied) {
  Grib1Spec spec = FourPoints();
  spec.withBms = true;
  spec.predefinedBitmap = true;
  // A BMS of 6 octets only refers to a bitmap by number. grib_dec still unpacks the four values,
  // but the message does not say where they belong.
  const Decoded d = Decode(BuildGrib1(spec));
  ASSERT_EQ(d.status, 0) << d.text;  // counted against the grid size
  EXPECT_EQ(d.bms.uslength, 6);
  EXPECT_EQ(d.bms.bit_map, nullptr);
  EXPECT_EQ(d.bms.usBMS_id, 1);

  MemoryStream stream(BuildGrib1(spec));
  Grib1Message message;
  std::string error;
  // This function returns values in grid order, which cannot be done without the bits, so it fails
  // where grib_dec alone succeeds.
  EXPECT_FALSE(DecodeGrib1MessageAt(stream.get(), 0, 0.0f, message, error));
  EXPECT_NE(error.find("predefined bitmap"), std::string::npos);
}

TEST(Grib1Message, DecodesEveryMessageOfAFile) {
  std::vector<Bytes> messages;
  Bytes file;
  for (int k = 0; k < 5; ++k) {
    Grib1Spec spec;
    spec.parameter = 11 + k;
    spec.ni = 10 + k;
    spec.nj = 7;
    spec.bitsPerValue = 12;
    spec.binaryScale = -2;
    spec.reference = 250.0;
    spec.packed.clear();
    for (int i = 0; i < spec.ni * spec.nj; ++i) {
      spec.packed.push_back(static_cast<uint32_t>((i * 37 + k) % 4096));
    }
    messages.push_back(BuildGrib1(spec));
    // 0, 3, 6, 9 and 12 octets of junk stand before the messages, so the search has to skip octets
    // and no fixed stride fits.
    file = test::Concat({file, test::Junk(static_cast<size_t>(k * 3)), messages.back()});
  }
  MemoryStream stream(file);
  std::vector<int64_t> offsets;
  std::string error;
  ASSERT_TRUE(FindGrib1Messages(stream.get(), offsets, error)) << error;
  ASSERT_EQ(offsets.size(), 5u);
  for (size_t k = 0; k < offsets.size(); ++k) {
    Grib1Message message;
    ASSERT_TRUE(DecodeGrib1MessageAt(stream.get(), offsets[k], 0.0f, message, error)) << error;
    EXPECT_EQ(message.offset, offsets[k]);
    EXPECT_EQ(message.length, static_cast<int64_t>(messages[k].size()));
    EXPECT_EQ(message.pds.usParm_id, static_cast<int16_t>(11 + k));
    EXPECT_EQ(message.gds.llg.usNi, static_cast<int32_t>(10 + k));
    ASSERT_EQ(message.values.size(), static_cast<size_t>((10 + k) * 7));
    // For k = 0 the packed value is 5 * 37 = 185, so the result is 250 + 185 / 4 = 296.25. Each k
    // gives another number, which shows a mix-up of messages.
    EXPECT_EQ(message.values[5], Expected(static_cast<uint32_t>((5 * 37 + k) % 4096), -2, 250.0f, 0));
  }
  // Not at a message: the mode-1 text.
  Grib1Message message;
  // One octet past the start of a message: the decode needs one exactly at the offset and does not
  // search on.
  EXPECT_FALSE(DecodeGrib1MessageAt(stream.get(), offsets[1] + 1, 0.0f, message, error));
  EXPECT_NE(error.find("No Grib Msg found at IndexFile's offset"), std::string::npos) << error;
}

}  // namespace
}  // namespace zarvo::parse
