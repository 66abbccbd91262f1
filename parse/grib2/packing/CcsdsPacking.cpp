#include "parse/grib2/packing/CcsdsPacking.h"

namespace zarvo::parse::grib2 {

int UnpackCcsds(const DataSections& data, float* values, UnpackError& error) {
  PackingScale scale;
  if (!ReadPackingScale(data, scale)) {
    return error.Fail("section 5 is too short for CCSDS packing");
  }
  if (scale.bits == 0) {
    FillConstantField(data, static_cast<float>(scale.Offset()), values);
    return 0;
  }
  return error.Fail("CCSDS packing (template 5.42) is not supported: no CCSDS decoder");
}

}  // namespace zarvo::parse::grib2
