#ifndef ZARVO_TESTS_PARSE_ECCODES_ORACLE_H
#define ZARVO_TESTS_PARSE_ECCODES_ORACLE_H

// What ecCodes makes of a GRIB file, message by message: the reference the
// decoder tests compare against.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/MissingValue.h"

// ecCodes is asked to write the missing value our decoders write.
namespace zarvo::test {

struct OracleMessage {
  int64_t offset = 0;       // of "GRIB" in the file
  int64_t length = 0;       // total length
  long edition = 0;
  long ni = 0;              // 0 when the grid has no Ni/Nj (e.g. reduced grids)
  long nj = 0;
  long numberOfPoints = 0;
  std::string packingType;  // ecCodes' name, e.g. "grid_simple"; "unknown" when ecCodes cannot read it
  long templateNumber = -1; // GRIB2 data representation template, -1 for GRIB1
  long bitsPerValue = 0;
  bool decodable = false;   // ecCodes produced values
  // Stored order; kMissingValue where missing. Constant fields with a
  // decimal scale factor follow the regulations (R x 10^-D), not ecCodes.
  std::vector<double> values;
  std::vector<bool> missing;
  double tolerance = 0.0;   // largest difference that still counts as equal
  // Integer header keys as ecCodes names them (identification, time, grid
  // corners and increments, parameter, level); absent when not defined.
  std::map<std::string, long> keys;

  // The key's value, or `fallback` when the message does not define it.
  long Key(const std::string& name, long fallback = -1) const;
};

// Reads every message of the file. Throws std::runtime_error when the file
// cannot be opened.
std::vector<OracleMessage> ReadWithEccodes(const std::string& path);

// Packing precision of a message from its scale factors, reference value and
// width: half a packing step plus the rounding of single-precision
// arithmetic over the field's magnitude; IEEE packing is exact.
double PackingTolerance(const std::string& packingType, long bitsPerValue, long binaryScaleFactor,
                        long decimalScaleFactor, double referenceValue, double largestMagnitude);

}  // namespace zarvo::test

#endif
