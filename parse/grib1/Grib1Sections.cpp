/*
 * Decodes one GRIB1 message in memory into section records and an array of floats. grib_dec checks
 * the frame and the section layout, then runs the parsers in message order, because each needs
 * earlier results: the PDS gives the decimal scale, the GDS the grid size, and the BMS the number
 * of values the BDS must hold. Each parser first passes its length through ReadSectionLength, and
 * the first non-zero status ends the decoding. The caller owns the returned array, while the
 * bitmap pointer stays tied to the message bytes.
 */
#include "parse/grib1/Grib1Sections.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "parse/GribBits.h"
#include "parse/PackedBits.h"
#include "parse/grib1/Grib1Errors.h"
#include "parse/grib1/Grib1Header.h"
#include "parse/grib1/Grib1Layout.h"
#include "parse/ReaderDiagnostic.h"
#include "parse/zarvoPackings.h"

namespace zarvo::parse {

using namespace grib1_detail;

namespace {

// 10^-38 falls below the smallest normal float, about 1.18 x 10^-38, so 37 is the widest range
// that works for both signs.
constexpr int kMaxDecimalScale = 37;

// Keeps the low 16 bits. One-octet values come through unchanged, while two-octet values from
// 32768 up turn negative: 40000 becomes -25536.
int16_t To16(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

uint32_t Read16(const uint8_t* p) { return static_cast<uint32_t>(ReadUnsigned(p, 2)); }

// Level types whose octets 11 and 12 are two one-octet values.
bool IsLayerLevelType(int levelType) {
  // A type missing from this list has its two octets joined into one number by gribreadpds, so the
  // list decides how both heights are read.
  switch (levelType) {
    case 101:
    case 104:
    case 106:
    case 108:
    case 110:
    case 112:
    case 114:
    case 121:
    case 128:
    case 141:
      return true;
    default:
      return false;
  }
}

// Reads GDS fields by octet number (1-based), giving 0 for fields that lie
// beyond `limit` octets.
class OctetReader {
 public:
  // Only the pointer is kept, so the bytes must outlive the reader, and at least `limit` of them
  // must be readable.
  OctetReader(const uint8_t* bytes, int64_t limit) : bytes_(bytes), limit_(limit) {}
  // A field counts only when its last octet is inside: with limit 32, four octets from 29 end at
  // 32 and are read, while three from 33 end at 35 and give 0.
  bool Has(int first, int count) const { return first + count - 1 <= limit_; }
  int32_t U(int first, int count) const {
    return Has(first, count) ? static_cast<int32_t>(ReadUnsigned(bytes_ + first - 1, count)) : 0;
  }
  int32_t S(int first, int count) const {
    return Has(first, count) ? static_cast<int32_t>(ReadSignMagnitude(bytes_ + first - 1, count)) : 0;
  }
  float Ibm(int first) const { return Has(first, 4) ? IbmToFloat(bytes_ + first - 1) : 0.0f; }

 private:
  const uint8_t* bytes_;
  int64_t limit_;
};

// One layout serves the eight latitude/longitude and Gaussian types. With a limit of 32 the
// reading ends at usZero, and the pole, rotation and stretching fields come out 0.
void ParseLatLon(const OctetReader& in, grib1_latlon_grid* g) {
  g->usNi = in.U(7, 2);
  g->usNj = in.U(9, 2);
  g->lLat1 = in.S(11, 3);
  g->lLon1 = in.S(14, 3);
  g->usRes_flag = in.U(17, 1);
  g->lLat2 = in.S(18, 3);
  g->lLon2 = in.S(21, 3);
  g->iDi = in.U(24, 2);
  g->iDj = in.U(26, 2);
  g->usScan_mode = in.U(28, 1);
  g->usZero = in.U(29, 4);
  g->lLat_southpole = in.S(33, 3);
  g->lLon_southpole = in.S(36, 3);
  g->fRotate_angle = in.Ibm(39);
  g->lLat_str_pole = in.S(43, 3);
  g->lLon_str_pole = in.S(46, 3);
  g->fStr_factor = in.Ibm(49);
}

// Octet 27 is skipped here. The last increment ends at octet 34, so a limit of 32 leaves lat_inc
// at 0.
void ParseMercator(const OctetReader& in, grib1_mercator_grid* g) {
  g->cols = in.U(7, 2);
  g->rows = in.U(9, 2);
  g->first_lat = in.S(11, 3);
  g->first_lon = in.S(14, 3);
  g->usRes_flag = in.U(17, 1);
  g->La2 = in.S(18, 3);
  g->Lo2 = in.S(21, 3);
  g->latin = in.S(24, 3);
  g->usScan_mode = in.U(28, 1);
  g->lon_inc = in.U(29, 3);
  g->lat_inc = in.U(32, 3);
}

// Octets 11 to 28 are laid out alike for the Lambert and polar stereographic grids. The two grid
// dimensions are left to the callers, whose records name them differently.
void ParseConformalHead(const OctetReader& in, grib1_conformal_head* g) {
  g->lLat1 = in.S(11, 3);
  g->lLon1 = in.S(14, 3);
  g->usRes_flag = in.U(17, 1);
  g->lLon_orient = in.S(18, 3);
  g->ulDx = in.U(21, 3);
  g->ulDy = in.U(24, 3);
  g->usProj_flag = in.U(27, 1);
  g->usScan_mode = in.U(28, 1);
}

// The second cut latitude ends at octet 34, so it needs a limit of at least 34; below that it and
// the southern pole fields are 0.
void ParseLambert(const OctetReader& in, grib1_lambert_grid* g) {
  g->iNx = in.U(7, 2);
  g->iNy = in.U(9, 2);
  ParseConformalHead(in, g);
  g->lLat_cut1 = in.S(29, 3);
  g->lLat_cut2 = in.S(32, 3);
  g->lLat_southpole = in.S(35, 3);
  g->lLon_southpole = in.S(38, 3);
}

void ParsePolar(const OctetReader& in, grib1_polar_grid* g) {
  g->usNx = in.U(7, 2);
  g->usNy = in.U(9, 2);
  ParseConformalHead(in, g);
}

// Number of grid points the GDS describes (0 for an unknown type).
int64_t GridSize(const grid_desc_sec& gds) {
  switch (gds.usData_type) {
    case kGrib1LatLon:
    case kGrib1Gaussian:
    case kGrib1RotatedLatLon:
    case kGrib1RotatedGaussian:
    case kGrib1StretchedLatLon:
    case kGrib1StretchedGaussian:
    case kGrib1StretchedRotatedLatLon:
    case kGrib1StretchedRotatedGaussian:
      // The product is taken in 64 bits because two dimensions of 65535 give 4294836225, beyond a
      // 32-bit int.
      return int64_t{gds.llg.usNi} * gds.llg.usNj;
    case kGrib1Mercator:
      return int64_t{gds.merc.cols} * gds.merc.rows;
    case kGrib1Lambert:
    case kGrib1Albers:
    case kGrib1ObliqueLambert:
      return int64_t{gds.lam.iNx} * gds.lam.iNy;
    case kGrib1PolarStereographic:
      return int64_t{gds.pol.usNx} * gds.pol.usNy;
    default:
      return 0;
  }
}

// (X x 2^E + R) / 10^D in single precision. Fields narrower than 32 bits fit
// a signed int, whose conversion to float is a single vector instruction
// (unsigned needs several) and gives the same value.
struct SimpleScale {
  float binary;
  float reference;
  float decimal;

  template <typename Field>
  float operator()(Field field) const {
    // The reference is added before the division, so the decimal scale acts on both terms.
    return (static_cast<float>(field) * binary + reference) / decimal;
  }
};

// Fields that straddle octets are unpacked a chunk at a time into a small
// buffer and then scaled: the fixed-length scaling loop vectorises. The chunk
// length is a multiple of 8, so every chunk starts on a whole octet.
constexpr size_t kChunk = 256;

// raw and out must not overlap, as __restrict promises the compiler. The cast to Field picks the
// signed or unsigned conversion; both give the same number while the value is below 2^31.
template <typename Field>
void ScaleFields(const uint32_t* __restrict raw, size_t count, SimpleScale scale, float* __restrict out) {
  for (size_t i = 0; i < count; ++i) {
    out[i] = scale(static_cast<Field>(raw[i]));
  }
}

// Passes the constant kChunk as the count, which gives the compiler the fixed loop length
// mentioned above.
template <typename Field>
void ScaleChunk(const uint32_t* __restrict raw, SimpleScale scale, float* __restrict out) {
  ScaleFields<Field>(raw, kChunk, scale, out);
}

// Unpacks `count` fields of `width` bits (1 to 32) packed from the first bit
// of `data` (dataBytes bytes, enough for count x width bits) into `out`,
// scaled.
template <typename Field>
void UnpackSimpleAs(const uint8_t* data, size_t dataBytes, unsigned width, size_t count, SimpleScale scale,
                    float* out) {
  if (width % 8 == 0) {
    // Whole octets: assembling and scaling each value in one pass vectorises
    // best.
    ForEachPackedValue(data, dataBytes, 0, width, count,
                       [scale, out](size_t i, uint32_t field) { out[i] = scale(static_cast<Field>(field)); });
    return;
  }
  uint32_t raw[kChunk];
  size_t done = 0;
  for (; done + kChunk <= count; done += kChunk) {
    // The start is a bit position, computed in 64 bits. With 12-bit fields the second chunk starts
    // at bit 256 x 12 = 3072, which is octet 384 exactly.
    UnpackValues(data, dataBytes, static_cast<uint64_t>(done) * width, width, kChunk, raw);
    ScaleChunk<Field>(raw, scale, out + done);
  }
  // Between 0 and 255 fields remain, so they fit in raw, and they too start on a whole octet.
  const size_t rest = count - done;
  UnpackValues(data, dataBytes, static_cast<uint64_t>(done) * width, width, rest, raw);
  ScaleFields<Field>(raw, rest, scale, out + done);
}

void UnpackSimple(const uint8_t* data, size_t dataBytes, unsigned width, size_t count, SimpleScale scale,
                  float* out) {
  // A 31-bit field reaches at most 2147483647 and still fits int32_t. A 32-bit field may have its
  // top bit set and would turn negative there, so it goes through uint32_t.
  if (width < 32) {
    UnpackSimpleAs<int32_t>(data, dataBytes, width, count, scale, out);
  } else {
    UnpackSimpleAs<uint32_t>(data, dataBytes, width, count, scale, out);
  }
}

// What the section parsers check before anything else: a section to read, and
// a three-octet length between the section's minimum and what is available.
struct SectionCheck {
  // parser and section only fill in the error text. minAvailable must be at least 3, because the
  // length octets are read as soon as that test has passed.
  const char* parser;
  const char* section;
  size_t minAvailable;
  int64_t minLength;
};

// Reads the section length into *length; false, with the parser's error text,
// when there is no section (`bytes` or an output record null, or fewer than
// minAvailable bytes) or its length does not fit.
bool ReadSectionLength(const SectionCheck& check, const uint8_t* bytes, size_t available, bool haveOutput,
                       char* errmsg, int64_t* length) {
  if (bytes == nullptr || !haveOutput || available < check.minAvailable) {
    WriteError(errmsg, "%s:  no %s to read\n", check.parser, check.section);
    return false;
  }
  *length = Read24(bytes);
  // `available` may reach beyond this section, so this proves only that the section stays within
  // the bytes given; whether its contents add up is left to the parser.
  if (*length < check.minLength || *length > static_cast<int64_t>(available)) {
    WriteError(errmsg, "%s:  corrupt %s length %ld (%ld bytes available)\n", check.parser, check.section,
               static_cast<long>(*length), static_cast<long>(available));
    return false;
  }
  return true;
}

}  // namespace

// Null records are skipped. The GDS type is set to kGrib1NoGds, the same mark grib_dec writes for
// a message without a GDS.
void init_dec_records(product_def_sec* pds, grid_desc_sec* gds, binary_data_head* bds, bitmap_sec* bms) {
  if (pds != nullptr) {
    *pds = product_def_sec{};
  }
  if (gds != nullptr) {
    *gds = grid_desc_sec{};
    gds->usData_type = kGrib1NoGds;
  }
  if (bds != nullptr) {
    *bds = binary_data_head{};
  }
  if (bms != nullptr) {
    *bms = bitmap_sec{};
  }
}

// The 28-octet minimum covers the highest index used, 27, so the fields need no checks of their
// own. Octets beyond 28 count in uslength but are not copied.
int gribreadpds(const uint8_t* bytes, size_t available, product_def_sec* pds, char* errmsg) {
  constexpr const char* kName = "gribreadpds";
  int64_t length = 0;
  if (!ReadSectionLength({kName, "PDS", 3, kPdsMinLength}, bytes, available, pds != nullptr, errmsg, &length)) {
    return kGrib1Corrupt;
  }
  // bytes[n - 1] is octet n.
  pds->uslength = To16(static_cast<uint32_t>(length));
  pds->usParm_tbl = To16(bytes[3]);
  pds->usCenter_id = To16(bytes[4]);
  pds->usProc_id = To16(bytes[5]);
  pds->usGrid_id = To16(bytes[6]);
  pds->usGds_bms_id = To16(bytes[7]);
  pds->usParm_id = To16(bytes[8]);
  pds->usLevel_id = To16(bytes[9]);
  // Octets 0x01 0xF4 give heights 1 and 244 for a layer type, but the single height 500 for the
  // others.
  if (IsLayerLevelType(bytes[9])) {
    pds->usHeight1 = To16(bytes[10]);
    pds->usHeight2 = To16(bytes[11]);
  } else {
    pds->usHeight1 = To16(Read16(bytes + 10));
    pds->usHeight2 = 0;
  }
  pds->usYear = To16(bytes[12]);
  pds->usMonth = To16(bytes[13]);
  pds->usDay = To16(bytes[14]);
  pds->usHour = To16(bytes[15]);
  pds->usMinute = To16(bytes[16]);
  pds->usFcst_unit_id = To16(bytes[17]);
  pds->usTime_range = To16(bytes[20]);
  // Time range 10 joins both period octets into P1: octets 1 and 44 give P1 = 300 and P2 = 0,
  // where other ranges give 1 and 44.
  if (bytes[20] == 10) {
    pds->usP1 = To16(Read16(bytes + 18));
    pds->usP2 = 0;
  } else {
    pds->usP1 = To16(bytes[18]);
    pds->usP2 = To16(bytes[19]);
  }
  pds->usTime_range_avg = To16(Read16(bytes + 21));
  pds->usTime_range_mis = To16(bytes[23]);
  pds->usCentury = To16(bytes[24]);
  pds->usCenter_sub = To16(bytes[25]);
  // The top bit is the sign and not part of a two's complement number: 0x8002 means -2. gribgetbds
  // uses this as the power of ten D.
  pds->sDec_sc_fctr = static_cast<int16_t>(ReadSignMagnitude(bytes + 26, 2));
  return 0;
}

// Result 1 means an unknown grid type and 2 a GDS shorter than 32 octets whose fields were still
// read. grib_dec stops on either.
int gribgetgds(const uint8_t* bytes, size_t available, grid_desc_sec* gds, char* errmsg) {
  constexpr const char* kName = "gribgetgds";
  int64_t length = 0;
  const SectionCheck check{kName, "GDS", static_cast<size_t>(kGdsMinLength), kGdsMinLength};
  if (!ReadSectionLength(check, bytes, available, gds != nullptr, errmsg, &length)) {
    return kGrib1Corrupt;
  }
  gds->uslength = static_cast<int32_t>(length);
  gds->usNum_v = bytes[3];
  gds->usPl_Pv = bytes[4];
  gds->usData_type = bytes[5];

  // A GDS shorter than 32 octets is read all the same, as far as the bytes
  // that follow it in the message reach.
  constexpr int64_t kFullHead = 32;
  // A length of 28 gives limit 32 when 200 bytes are available, and 30 when only 30 are. A length
  // of 40 gives 40, already checked against `available`.
  const int64_t limit =
      length >= kFullHead ? length : (static_cast<int64_t>(available) < kFullHead ? static_cast<int64_t>(available)
                                                                                   : kFullHead);
  const OctetReader in(bytes, limit);
  switch (gds->usData_type) {
    case kGrib1LatLon:
    case kGrib1Gaussian:
    case kGrib1RotatedLatLon:
    case kGrib1RotatedGaussian:
    case kGrib1StretchedLatLon:
    case kGrib1StretchedGaussian:
    case kGrib1StretchedRotatedLatLon:
    case kGrib1StretchedRotatedGaussian:
      ParseLatLon(in, &gds->llg);
      break;
    case kGrib1Mercator:
      ParseMercator(in, &gds->merc);
      break;
    case kGrib1Lambert:
    case kGrib1Albers:
    case kGrib1ObliqueLambert:
      ParseLambert(in, &gds->lam);
      break;
    case kGrib1PolarStereographic:
      ParsePolar(in, &gds->pol);
      break;
    default:
      // The length and type are already stored at this point, but no grid fields are.
      WriteError(errmsg, "%s:  unknown datatype=%d\n", kName, gds->usData_type);
      return 1;
  }
  if (length < kFullHead) {
    WriteError(errmsg, "GDS length too short (%ld).  Will attempt to load struct grid_desc_sec\n",
               static_cast<long>(length));
    return 2;
  }
  return 0;
}

// bit_map borrows from `bytes` and is set only after every check has passed. ulbits_set is the
// number of packed values that gribgetbds will then demand.
int gribgetbms(const uint8_t* bytes, size_t available, bitmap_sec* bms, int gdsPresent, int64_t gridSize,
               char* errmsg) {
  constexpr const char* kName = "gribgetbms";
  int64_t length = 0;
  const SectionCheck check{kName, "BMS", static_cast<size_t>(kBmsMinLength), kBmsMinLength};
  if (!ReadSectionLength(check, bytes, available, bms != nullptr, errmsg, &length)) {
    return kGrib1Corrupt;
  }
  bms->uslength = static_cast<int32_t>(length);
  bms->usUnused_bits = bytes[3];
  bms->usBMS_id = static_cast<int32_t>(Read16(bytes + 4));
  bms->bit_map = nullptr;
  bms->ulbits_set = 0;
  // Six octets are just the head, with the bitmap named by usBMS_id instead of sent. The result is
  // 0 with a null bit_map, so callers must look at uslength before using the bits.
  if (length <= kBmsMinLength) {
    return 0;
  }
  // The 48 bits are the 6-octet head. A 26-octet BMS with 4 unused bits gives 208 - 4 - 48 = 156
  // points, enough for a 12 x 13 grid.
  const int64_t bitCount = length * 8 - bms->usUnused_bits - 48;
  if (bitCount > kGribMaxDataPoints) {
    WriteError(errmsg, "%s:  bitmap of %ld points, more than the %ld points a field may hold\n", kName,
               static_cast<long>(bitCount), static_cast<long>(kGribMaxDataPoints));
    return 4;
  }
  if (bitCount < 0) {
    WriteError(errmsg, "%s:  corrupt BMS, %d unused bits in a bitmap of %ld octets\n", kName, bms->usUnused_bits,
               static_cast<long>(length - kBmsMinLength));
    return kGrib1Corrupt;
  }
  // Without a GDS there is no grid size to compare with, so the bitmap's own length stands.
  if (gdsPresent && bitCount != gridSize) {
    WriteError(errmsg, "%s: corrupted BMS, gds_flag set but totbits %d != ulgrid_sz %d\n", kName,
               static_cast<int>(bitCount), static_cast<int>(gridSize));
    return 1;
  }
  bms->bit_map = bytes + kBmsMinLength;
  bms->ulbits_set = CountSetBits(bms->bit_map, bitCount);
  return 0;
}

// bds->ulGrid_size is both input and output: the caller sets it to the grid size, or 0 when
// unknown, and on success it holds the length of the returned array. *values is written only on
// success and then belongs to the caller.
int gribgetbds(const uint8_t* bytes, size_t available, int decimalScale, const bitmap_sec* bms, float** values,
               binary_data_head* bds, char* errmsg) {
  constexpr const char* kName = "gribgetbds";
  int64_t length = 0;
  const SectionCheck check{kName, "BDS", static_cast<size_t>(kBdsMinLength), kBdsMinLength};
  if (!ReadSectionLength(check, bytes, available, bds != nullptr && values != nullptr, errmsg, &length)) {
    return kGrib1Corrupt;
  }
  bds->length = static_cast<int32_t>(length);
  // One octet carries two fields: 0x04 means flags 0 and 4 unused bits at the end of the data.
  bds->usBDS_flag = bytes[3] >> 4;
  const int unusedBits = bytes[3] & 0x0F;
  bds->Bin_sc_fctr = static_cast<int32_t>(ReadSignMagnitude(bytes + 4, 2));
  bds->fReference = IbmToFloat(bytes + 6);
  bds->usBit_pack_num = bytes[10];

  if (!zarvoReadsGrib1Packing(bytes[3])) {
    WriteError(errmsg, "%s:  unrecognized packing algorithm\n", kName);
    return 1;
  }
  // 10^D must be a normal float: |D| <= 37.
  if (decimalScale < -kMaxDecimalScale || decimalScale > kMaxDecimalScale) {
    WriteError(errmsg, "%s:  decimal scale factor %d out of range\n", kName, decimalScale);
    return kGrib1Corrupt;
  }
  // D = 1 divides by 10, and D = -2 divides by 0.01, which multiplies by 100.
  const float decimal = static_cast<float>(std::pow(10.0, decimalScale));
  const float reference = bds->fReference;

  // Zero bits per value means that every point equals the reference. This has to be settled before
  // the value count is worked out, which divides by the width.
  if (bds->usBit_pack_num == 0) {
    const float constant = reference / decimal;
    // With no GDS and no grid size the field becomes a single point, so the constant is still
    // handed back.
    if (bds->ulGrid_size <= 0) {
      PrintDiagnostic("WARNING:  gribgetbds detects bad ulGrid_size (%ld); Set to 1 to hold constant value %lf",
                  static_cast<long>(bds->ulGrid_size), static_cast<double>(constant));
      bds->ulGrid_size = 1;
    }
    // A grid above the limit takes the null path, so it ends in the same result 4 as a failed
    // allocation.
    Grib1Values filled(bds->ulGrid_size <= kGribMaxDataPoints
                           ? AllocateGrib1Values(static_cast<size_t>(bds->ulGrid_size))
                           : nullptr);
    if (!filled) {
      WriteError(errmsg, "%s: failed to create array[%d] for grid to hold Constant data", kName,
                 static_cast<int>(bds->ulGrid_size));
      return 4;
    }
    float* out = filled.get();
    for (int64_t i = 0; i < bds->ulGrid_size; ++i) {
      out[i] = constant;
    }
    *values = filled.release();
    return 0;
  }

  if (bds->usBit_pack_num > 32) {
    WriteError(errmsg, "%s:  %d bits per value not supported (at most 32)\n", kName, bds->usBit_pack_num);
    return kGrib1Corrupt;
  }
  const int64_t dataBits = (length - kBdsMinLength) * 8 - unusedBits;
  // An 11-octet BDS has no data at all, so 4 unused bits would make this -4.
  if (dataBits < 0) {
    WriteError(errmsg, "%s:  corrupt BDS, %d unused bits in %ld data octets\n", kName, unusedBits,
               static_cast<long>(length - kBdsMinLength));
    return kGrib1Corrupt;
  }
  // Leftover bits too few for another value are dropped: 198 data bits at 12 bits each give 16
  // values, with 6 bits ignored.
  const int64_t count = dataBits / bds->usBit_pack_num;
  if (count > kGribMaxDataPoints) {
    WriteError(errmsg, "%s:  %ld packed values, more than the %ld points a field may hold\n", kName,
               static_cast<long>(count), static_cast<long>(kGribMaxDataPoints));
    return 4;
  }
  // With a bitmap only the points whose bit is set are packed: a grid of 156 points with 100 set
  // bits must bring 100 values. A BMS of 6 octets has no bits to count, so it falls to the
  // grid-size test, which a size of 0 switches off.
  if (bms != nullptr && bms->uslength >= 7) {
    if (count != bms->ulbits_set) {
      WriteError(errmsg, "%s:  BMS present, #datapts calculated (%d) not same as BMS's set bits (%d)\n", kName,
                 static_cast<int>(count), static_cast<int>(bms->ulbits_set));
      return 2;
    }
  } else if (bds->ulGrid_size != 0 && count != bds->ulGrid_size) {
    WriteError(errmsg, "%s:  GDS present, #datapts calculated (%d) not same as GDS's grid size (%d)\n", kName,
               static_cast<int>(count), static_cast<int>(bds->ulGrid_size));
    return 3;
  }

  Grib1Values unpacked(AllocateGrib1Values(static_cast<size_t>(count)));
  if (!unpacked) {
    WriteError(errmsg, "%s: failed to malloc Grib_Data\n", kName);
    return 4;
  }
  // With E = -2, R = 100 and D = 1, a packed 40 becomes 40 x 0.25 + 100 = 110, and divided by 10
  // gives 11.
  const SimpleScale scale{std::ldexp(1.0f, bds->Bin_sc_fctr), reference, decimal};
  UnpackSimple(bytes + kBdsMinLength, static_cast<size_t>(length - kBdsMinLength),
               static_cast<unsigned>(bds->usBit_pack_num), static_cast<size_t>(count), scale, unpacked.get());
  // From here this is the length of the array; with a bitmap that is the number of set bits, not
  // of grid points.
  bds->ulGrid_size = count;
  *values = unpacked.release();
  return 0;
}

// On failure *values is left as it was, but records parsed before the failing step keep what was
// read.
int grib_dec(const uint8_t* msg, size_t size, product_def_sec* pds, grid_desc_sec* gds, binary_data_head* bds,
             bitmap_sec* bms, float** values, char* errmsg) {
  constexpr const char* kName = "grib_dec";
  if (pds == nullptr || gds == nullptr || bds == nullptr || bms == nullptr || values == nullptr) {
    WriteError(errmsg, "%s:  missing output record\n", kName);
    return kGrib1Corrupt;
  }
  // Eight bytes are needed for the length in octets 5 to 7 and the edition in octet 8.
  if (msg == nullptr || size < 8 || std::memcmp(msg, "GRIB", 4) != 0) {
    WriteError(errmsg, "%s:  no 'GRIB' at beg. of this msg\n", kName);
    return kGrib1Corrupt;
  }
  const int64_t total = Read24(msg + 4);
  // `size` may exceed the message; from here on only `total` counts. The lower bound also keeps
  // the read of the last four octets inside the buffer.
  if (total < kGrib1MinMessageLength || total > static_cast<int64_t>(size)) {
    WriteError(errmsg, "%s:  corrupt Totlen=%ld (%ld bytes in the message buffer)\n", kName,
               static_cast<long>(total), static_cast<long>(size));
    return kGrib1Corrupt;
  }
  if (std::memcmp(msg + total - kEndLength, "7777", 4) != 0) {
    WriteError(errmsg, "%s:  no '7777' at end of this msg\n", kName);
    return 2;
  }
  // Stored before the test, so a caller can see which edition was refused.
  pds->usEd_num = msg[7];
  if (msg[7] != 1) {
    WriteError(errmsg, "%s:  not Grib Edition 1 \n", kName);
    return 3;
  }

  SectionLayout layout;
  int64_t badLength = 0;
  const SectionFault fault = LayOutSections(msg, static_cast<int32_t>(total), &layout, &badLength);
  if (fault != SectionFault::kNone) {
    const char* section = fault == SectionFault::kPds   ? "PDS"
                          : fault == SectionFault::kGds ? "GDS"
                          : fault == SectionFault::kBms ? "BMS"
                                                        : "BDS";
    WriteError(errmsg, "%s:  corrupt %slen= %ld, Totlen=%ld\n", kName, section, static_cast<long>(badLength),
               static_cast<long>(total));
    return kGrib1Corrupt;
  }
  const int64_t sectionsEnd = total - kEndLength;
  // Each parser is told how many bytes remain up to the end section, not just its own length. That
  // is how gribgetgds can read past a short GDS without reaching "7777".
  auto availableFrom = [sectionsEnd](int32_t offset) { return static_cast<size_t>(sectionsEnd - offset); };

  int status = gribreadpds(msg + layout.pdsOffset, availableFrom(layout.pdsOffset), pds, errmsg);
  if (status != 0) {
    chain_errmsg(kName, errmsg);
    return status;
  }
  // LayOutSections leaves the length at 0 for an absent section, while a present GDS has at least
  // 6 octets.
  const bool gdsPresent = layout.gdsLength > 0;
  int64_t gridSize = 0;
  if (gdsPresent) {
    status = gribgetgds(msg + layout.gdsOffset, availableFrom(layout.gdsOffset), gds, errmsg);
    if (status != 0) {
      chain_errmsg(kName, errmsg);
      return status;
    }
    gridSize = GridSize(*gds);
  } else {
    gds->usData_type = kGrib1NoGds;
  }
  // Must be set before gribgetbds runs, which reads it as the expected grid size; without a GDS it
  // is 0.
  bds->ulGrid_size = gridSize;

  *bms = bitmap_sec{};
  if (layout.bmsLength > 0) {
    status = gribgetbms(msg + layout.bmsOffset, availableFrom(layout.bmsOffset), bms, gdsPresent ? 1 : 0, gridSize,
                        errmsg);
    if (status != 0) {
      chain_errmsg(kName, errmsg);
      return status;
    }
  }

  // Comes last because it needs the decimal scale from the PDS, the set-bit count from the BMS and
  // the grid size stored above.
  status = gribgetbds(msg + layout.bdsOffset, availableFrom(layout.bdsOffset), pds->sDec_sc_fctr, bms, values, bds,
                      errmsg);
  if (status != 0) {
    chain_errmsg(kName, errmsg);
    return status;
  }
  return 0;
}

}  // namespace zarvo::parse
