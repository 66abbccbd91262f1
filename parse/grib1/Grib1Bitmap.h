#ifndef ZARVO_PARSE_GRIB1_GRIB1_BITMAP_H
#define ZARVO_PARSE_GRIB1_GRIB1_BITMAP_H

// Bitmap expansion of GRIB edition 1 values.

#include "parse/grib1/Grib1Sections.h"

namespace zarvo::parse {

// Expands the packed values *values (bds->ulGrid_size of them, as grib_dec
// left them) to the full grid of the BMS: walking the bitmap most significant
// bit first, a set bit takes the next packed value and a clear bit gets
// `missingValue`. The old array is freed (std::free) and replaced by a new
// 32-byte aligned one; bds->ulGrid_size becomes the bit count. The BMS record
// must come from gribgetbms on the same message, whose buffer must still be
// alive.
// Results: 0 done; 0 also for a predefined bitmap (BMS of 6 octets: a warning
// on standard output, values unchanged); 1 no bitmap pointer (nothing done);
// 2 allocation failure; 3 the bitmap has more set bits than there are packed
// values (checked before anything is written); 4 no bits set;
// kGrib1Corrupt a BMS whose length and unused bits give no bits or whose
// record is inconsistent. On failure *values is unchanged.
int apply_bitmap(const bitmap_sec* bms, float** values, float missingValue, binary_data_head* bds, char* errmsg);

}  // namespace zarvo::parse

#endif
