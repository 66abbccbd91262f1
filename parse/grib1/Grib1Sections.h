#ifndef ZARVO_PARSE_GRIB1_GRIB1_SECTIONS_H
#define ZARVO_PARSE_GRIB1_GRIB1_SECTIONS_H

// The parsed sections of a GRIB edition 1 message, their parsers and the
// message decoder grib_dec.
//
// Every parser takes the number of bytes available from the section's first
// octet to the end of the message (`available`) and never reads past it;
// a section whose own length does not fit fails the parse.

#include <cstddef>
#include <cstdint>

#include "parse/GribLimits.h"
#include "parse/grib1/Grib1Common.h"

namespace zarvo::parse {

// The product definition section; every field signed 16-bit (values above
// 32767, for example a 16-bit level of 40000, keep their low 16 bits).
struct product_def_sec {
  int16_t uslength = 0;          // PDS length (octets 1-3)
  int16_t usEd_num = 0;          // GRIB edition, set by grib_dec from octet 8 of the indicator
  int16_t usParm_tbl = 0;        // parameter table version (octet 4)
  int16_t usCenter_id = 0;       // originating centre (5)
  int16_t usProc_id = 0;         // generating process (6)
  int16_t usGrid_id = 0;         // grid identification (7)
  int16_t usGds_bms_id = 0;      // flag (8): 0x80 GDS present, 0x40 BMS present
  int16_t usParm_id = 0;         // parameter (9)
  int16_t usLevel_id = 0;        // level type (10)
  int16_t usHeight1 = 0;         // level value 1 (octets 11-12, or octet 11 for layer types)
  int16_t usHeight2 = 0;         // level value 2 (octet 12 for layer types, else 0)
  int16_t usYear = 0;            // year of century (13)
  int16_t usMonth = 0;           // (14)
  int16_t usDay = 0;             // (15)
  int16_t usHour = 0;            // (16)
  int16_t usMinute = 0;          // (17)
  int16_t usFcst_unit_id = 0;    // forecast time unit (18)
  int16_t usP1 = 0;              // P1 (19; octets 19-20 for time range indicator 10)
  int16_t usP2 = 0;              // P2 (20; 0 for time range indicator 10)
  int16_t usTime_range = 0;      // time range indicator (21)
  int16_t usTime_range_avg = 0;  // number included in average (22-23)
  int16_t usTime_range_mis = 0;  // number missing (24)
  int16_t usCentury = 0;         // century (25)
  int16_t usCenter_sub = 0;      // sub-centre (26)
  int16_t sDec_sc_fctr = 0;      // decimal scale factor D (27-28, sign and magnitude)
};

// GDS data representation types (GRIB1 table 6) the decoder parses.
enum : int {
  kGrib1LatLon = 0,
  kGrib1Mercator = 1,
  kGrib1Lambert = 3,
  kGrib1Gaussian = 4,
  kGrib1PolarStereographic = 5,
  kGrib1Albers = 8,
  kGrib1RotatedLatLon = 10,
  kGrib1ObliqueLambert = 13,
  kGrib1RotatedGaussian = 14,
  kGrib1StretchedLatLon = 20,
  kGrib1StretchedGaussian = 24,
  kGrib1StretchedRotatedLatLon = 30,
  kGrib1StretchedRotatedGaussian = 34,
  kGrib1NoGds = 255,  // usData_type of a message without GDS
};

// Latitude/longitude and Gaussian families (types 0, 4, 10, 14, 20, 24, 30,
// 34). Coordinates in thousandths of a degree (three-octet sign and magnitude).
struct grib1_latlon_grid {
  int32_t usNi = 0;          // octets 7-8
  int32_t usNj = 0;          // 9-10
  int32_t lLat1 = 0;         // 11-13
  int32_t lLon1 = 0;         // 14-16
  int32_t usRes_flag = 0;    // resolution and component flags (17)
  int32_t lLat2 = 0;         // 18-20
  int32_t lLon2 = 0;         // 21-23
  int32_t iDi = 0;           // 24-25 (65535: not given)
  int32_t iDj = 0;           // 26-27 (Gaussian: number of parallels pole to equator)
  int32_t usScan_mode = 0;   // 28
  int32_t usZero = 0;        // reserved, 29-32
  // As far as the GDS length reaches (rotated and stretched grids):
  int32_t lLat_southpole = 0;  // 33-35
  int32_t lLon_southpole = 0;  // 36-38
  float fRotate_angle = 0;     // 39-42 (IBM float)
  int32_t lLat_str_pole = 0;   // 43-45
  int32_t lLon_str_pole = 0;   // 46-48
  float fStr_factor = 0;       // 49-52 (IBM float)
};

// Mercator (type 1).
struct grib1_mercator_grid {
  int32_t cols = 0;         // Ni, 7-8
  int32_t rows = 0;         // Nj, 9-10
  int32_t first_lat = 0;    // La1, 11-13
  int32_t first_lon = 0;    // Lo1, 14-16
  int32_t usRes_flag = 0;   // 17
  int32_t La2 = 0;          // 18-20
  int32_t Lo2 = 0;          // 21-23
  int32_t latin = 0;        // 24-26
  int32_t usScan_mode = 0;  // 28
  int32_t lon_inc = 0;      // Di in metres, 29-31
  int32_t lat_inc = 0;      // Dj in metres, 32-34
};

// Octets 11-28, laid out alike by the Lambert family and polar
// stereographic.
struct grib1_conformal_head {
  int32_t lLat1 = 0;          // 11-13
  int32_t lLon1 = 0;          // 14-16
  int32_t usRes_flag = 0;     // 17
  int32_t lLon_orient = 0;    // LoV, 18-20
  int32_t ulDx = 0;           // 21-23
  int32_t ulDy = 0;           // 24-26
  int32_t usProj_flag = 0;    // 27
  int32_t usScan_mode = 0;    // 28
};

// Lambert conformal, Albers and oblique Lambert (types 3, 8, 13).
struct grib1_lambert_grid : grib1_conformal_head {
  int32_t iNx = 0;             // 7-8
  int32_t iNy = 0;             // 9-10
  int32_t lLat_cut1 = 0;       // Latin1, 29-31
  int32_t lLat_cut2 = 0;       // Latin2, 32-34
  int32_t lLat_southpole = 0;  // 35-37
  int32_t lLon_southpole = 0;  // 38-40
};

// Polar stereographic (type 5).
struct grib1_polar_grid : grib1_conformal_head {
  int32_t usNx = 0;  // 7-8
  int32_t usNy = 0;  // 9-10
};

// The grid description section. Only the member of usData_type's family is
// filled; the others stay zero.
struct grid_desc_sec {
  int32_t uslength = 0;     // GDS length (octets 1-3)
  int32_t usNum_v = 0;      // number of vertical coordinates (4)
  int32_t usPl_Pv = 0;      // PV/PL location (5)
  int32_t usData_type = 0;  // data representation type (6); 255 without GDS
  grib1_latlon_grid llg;
  grib1_mercator_grid merc;
  grib1_lambert_grid lam;
  grib1_polar_grid pol;
};

// The bitmap section.
struct bitmap_sec {
  int32_t uslength = 0;               // BMS length (octets 1-3)
  int32_t usUnused_bits = 0;          // unused bits at the end (4)
  int32_t usBMS_id = 0;               // table reference (5-6); non-zero: predefined bitmap
  const uint8_t* bit_map = nullptr;   // octet 7 onward, inside the message; null without bits
  int64_t ulbits_set = 0;             // number of set bits
};

// The head of the binary data section.
struct binary_data_head {
  int32_t length = 0;          // BDS length (octets 1-3)
  int32_t usBDS_flag = 0;      // packing flag: the high four bits of octet 4
  int32_t Bin_sc_fctr = 0;     // binary scale factor E (5-6, sign and magnitude)
  float fReference = 0;        // reference value R (7-10, IBM single precision)
  int32_t usBit_pack_num = 0;  // bits per value (11)
  int64_t ulGrid_size = 0;     // grid size from the GDS before the BDS is read, then the
                               // number of unpacked values
};

// Result codes beyond those of the Part, for input the Part does not guard
// against: lengths that do not fit the message or the buffer, truncated
// sections, bits per value above 32, scale factors out of float range.
constexpr int kGrib1Corrupt = 5;

// Zero-fills the four records and sets gds->usData_type to 255.
void init_dec_records(product_def_sec* pds, grid_desc_sec* gds, binary_data_head* bds, bitmap_sec* bms);

// Parses the PDS at `bytes`. Returns 0; kGrib1Corrupt with a text in errmsg
// when the PDS is shorter than 28 octets or longer than `available`
// (errmsg may be null). Does not set usEd_num.
int gribreadpds(const uint8_t* bytes, size_t available, product_def_sec* pds, char* errmsg = nullptr);

// Parses the GDS at `bytes`. Returns 0; 2 when its length is below 32 (the
// fields are parsed all the same, as far as `available` reaches, the rest 0);
// 1 for an unknown data representation type; kGrib1Corrupt when the length is
// below 6 or above `available`.
int gribgetgds(const uint8_t* bytes, size_t available, grid_desc_sec* gds, char* errmsg);

// Parses the BMS at `bytes` and counts its set bits. `gdsPresent` non-zero:
// the bit count must equal `gridSize` (result 1). kGrib1Corrupt when the
// length is below 6 or above `available`, or the unused bits exceed the bitmap;
// 4 for a bitmap of more than kGribMaxDataPoints points.
int gribgetbms(const uint8_t* bytes, size_t available, bitmap_sec* bms, int gdsPresent, int64_t gridSize,
               char* errmsg);

// Parses the BDS at `bytes` and unpacks its values into a new 32-byte aligned
// array (*values, owned by the caller, std::free). bds->ulGrid_size must hold
// the GDS grid size (0 without GDS) on entry. Results: 0; 1 packing other than
// simple grid-point packing; 2 value count differs from the BMS's set bits;
// 3 differs from the grid size; 4 allocation failure (fields above
// kGribMaxDataPoints count as such); kGrib1Corrupt length below 11 or above
// `available`, more unused bits than data, more than 32 bits per value, or a
// decimal scale factor outside -37..37. On failure *values is unchanged.
int gribgetbds(const uint8_t* bytes, size_t available, int decimalScale, const bitmap_sec* bms, float** values,
               binary_data_head* bds, char* errmsg);

// Decodes the message of `size` bytes at `msg` ("GRIB" .. "7777"; size may
// exceed the message's total length). The records should be zero-filled by
// init_dec_records first. On success *values (null on entry) holds
// bds->ulGrid_size packed values (bitmap not yet applied), a 32-byte aligned
// array the caller frees with std::free. Results: 0; 2 no "7777" at the end;
// 3 not edition 1; kGrib1Corrupt no "GRIB" at the start, a total length below
// 51 or above `size`, or sections that do not fit; otherwise the code of the
// failing section parser (4 when the bitmap or the data announce more than
// kGribMaxDataPoints points: nothing is allocated then). Errors of the
// section parsers are chained with "grib_dec". On failure *values stays null.
int grib_dec(const uint8_t* msg, size_t size, product_def_sec* pds, grid_desc_sec* gds, binary_data_head* bds,
             bitmap_sec* bms, float** values, char* errmsg);

}  // namespace zarvo::parse

#endif
