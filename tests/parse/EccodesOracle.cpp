/*
 * Opens a GRIB file with ecCodes and turns each message into a plain record of header fields,
 * values, missing flags and a comparison tolerance. ReadWithEccodes walks the file and Describe
 * fills one record per message. The order inside Describe matters: the header fields and missing
 * flags steer the correction of constant fields, and the tolerance is computed from the corrected
 * values. A message whose values cannot be decoded stays in the list with empty arrays, while an
 * error in reading the next message from the file throws.
 */
#include "tests/parse/EccodesOracle.h"

#include <eccodes.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace zarvo::test {
namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen does not reach
// fclose.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
struct HandleDeleter {
  void operator()(codes_handle* h) const { codes_handle_delete(h); }
};
using Handle = std::unique_ptr<codes_handle, HandleDeleter>;

// An unreadable key gives the fallback, so callers pick one that suits the field, such as -1 for
// an offset.
long GetLong(codes_handle* h, const char* key, long fallback) {
  long value = 0;
  return codes_get_long(h, key, &value) == CODES_SUCCESS ? value : fallback;
}

double GetDouble(codes_handle* h, const char* key, double fallback) {
  double value = 0;
  return codes_get_double(h, key, &value) == CODES_SUCCESS ? value : fallback;
}

// A text that does not fit the 256 bytes with its terminator fails in ecCodes and also comes back
// as "unknown".
std::string GetString(codes_handle* h, const char* key) {
  char buffer[256] = {};
  size_t length = sizeof(buffer);
  return codes_get_string(h, key, buffer, &length) == CODES_SUCCESS ? std::string(buffer) : std::string("unknown");
}

bool ReadValues(codes_handle* h, OracleMessage& m) {
  // Asking for our missing value makes bitmap gaps and complex-packing
  // missing codes come back as exactly that number.
  if (codes_set_double(h, "missingValue", kMissingValue) != CODES_SUCCESS) return false;
  size_t count = 0;
  if (codes_get_size(h, "values", &count) != CODES_SUCCESS) return false;
  // The array must have its full size before the call below, which writes straight into it.
  m.values.assign(count, 0.0);
  // count goes in as the room available and comes out as the number of values written, hence the
  // resize after it.
  if (codes_get_double_array(h, "values", m.values.data(), &count) != CODES_SUCCESS) return false;
  m.values.resize(count);
  m.missing.resize(count);
  // Exact equality is right here, because ecCodes hands back the very number set above. A real
  // value equal to it would count as missing.
  for (size_t i = 0; i < count; ++i) m.missing[i] = m.values[i] == kMissingValue;
  return true;
}

// The regulations give a constant field (no bits per value) the value
// R x 10^-D; ecCodes 2.28 returns R and ignores D. Only matters when D != 0.
void ApplyDecimalScaleToConstantField(codes_handle* h, OracleMessage& m) {
  static const char* const kSimpleFamily[] = {"grid_simple", "grid_jpeg", "grid_png"};
  const long decimal = GetLong(h, "decimalScaleFactor", 0);
  // With no bits per value, R = 2731 and D = 1, each present point becomes 2731 x 10^-1 = 273.1.
  if (m.bitsPerValue != 0 || decimal == 0) return;
  if (std::find(std::begin(kSimpleFamily), std::end(kSimpleFamily), m.packingType) == std::end(kSimpleFamily)) return;
  const double value = GetDouble(h, "referenceValue", 0.0) * std::pow(10.0, -static_cast<double>(decimal));
  for (size_t i = 0; i < m.values.size(); ++i) {
    // Missing points keep their marker, so the flags and the values still agree.
    if (!m.missing[i]) m.values[i] = value;
  }
}

// Missing points are left out because their marker would count as a field value and distort the
// tolerance. An empty or wholly missing field gives 0.
double LargestMagnitude(const OracleMessage& m) {
  double largest = 0.0;
  for (size_t i = 0; i < m.values.size(); ++i) {
    if (!m.missing[i]) largest = std::max(largest, std::fabs(m.values[i]));
  }
  return largest;
}

const char* const kGrib1Keys[] = {"table2Version", "indicatorOfParameter", "indicatorOfTypeOfLevel", "level",
                                  "yearOfCentury", "month", "day", "hour", "P1", "decimalScaleFactor",
                                  "dataRepresentationType", "latitudeOfFirstGridPoint", "longitudeOfFirstGridPoint"};
const char* const kGrib2Keys[] = {"discipline", "parameterCategory", "parameterNumber", "typeOfFirstFixedSurface",
                                  "scaledValueOfFirstFixedSurface", "year", "month", "day", "hour", "minute",
                                  "gridDefinitionTemplateNumber", "dataRepresentationTemplateNumber",
                                  "latitudeOfFirstGridPoint", "longitudeOfFirstGridPoint", "latitudeOfLastGridPoint",
                                  "longitudeOfLastGridPoint", "iDirectionIncrement", "jDirectionIncrement",
                                  "forecastTime"};

void ReadKeys(codes_handle* h, OracleMessage& m) {
  auto read = [&](const char* key) {
    long value = 0;
    // A key that cannot be read is left out of the map rather than stored as 0, so Key can answer
    // with its fallback.
    if (codes_get_long(h, key, &value) == CODES_SUCCESS) m.keys[key] = value;
  };
  // Any edition other than 1, also the 0 of a failed read, is asked for the GRIB2 keys.
  if (m.edition == 1) {
    for (const char* key : kGrib1Keys) read(key);
  } else {
    for (const char* key : kGrib2Keys) read(key);
  }
}

OracleMessage Describe(codes_handle* h) {
  OracleMessage m;
  m.offset = GetLong(h, "offset", -1);
  m.length = GetLong(h, "totalLength", 0);
  m.edition = GetLong(h, "edition", 0);
  m.ni = GetLong(h, "Ni", 0);
  m.nj = GetLong(h, "Nj", 0);
  m.numberOfPoints = GetLong(h, "numberOfDataPoints", 0);
  m.packingType = GetString(h, "packingType");
  m.templateNumber = m.edition == 2 ? GetLong(h, "dataRepresentationTemplateNumber", -1) : -1;
  m.bitsPerValue = GetLong(h, "bitsPerValue", 0);
  ReadKeys(h, m);
  m.decodable = ReadValues(h, m);
  // ReadValues may fail after it has sized the arrays, so they are emptied to keep half-read data
  // from the tests.
  if (!m.decodable) {
    m.values.clear();
    m.missing.clear();
    return m;
  }
  ApplyDecimalScaleToConstantField(h, m);
  const long binary = GetLong(h, "binaryScaleFactor", 0);
  const long decimal = GetLong(h, "decimalScaleFactor", 0);
  const double reference = GetDouble(h, "referenceValue", 0.0);
  // Taken after the correction above, so the tolerance fits the values that are compared.
  const double largest = LargestMagnitude(m);
  if (m.packingType == "grid_simple_log_preprocessing") {
    // Values are exp(y) - P with y packed: exp() magnifies the packing step
    // of y by the value plus the shift P.
    const double shift = std::fabs(GetDouble(h, "preProcessingParameter", 0.0));
    // The tolerance of y itself, whose magnitude is the logarithm of the largest shifted value.
    // The added 1 keeps that logarithm finite and not negative for a field of zeros.
    const double packed = PackingTolerance("grid_simple", m.bitsPerValue, binary, decimal, reference,
                                           std::fabs(std::log(largest + shift + 1.0)));
    // A small error in y grows by exp(y), the value plus the shift. With largest 99, shift 1 and
    // packed 0.001, the first term is 0.1.
    m.tolerance = packed * (largest + shift) + 4.0 * FLT_EPSILON * largest;
  } else {
    m.tolerance = PackingTolerance(m.packingType, m.bitsPerValue, binary, decimal, reference, largest);
  }
  return m;
}

}  // namespace

long OracleMessage::Key(const std::string& name, long fallback) const {
  const auto found = keys.find(name);
  return found == keys.end() ? fallback : found->second;
}

double PackingTolerance(const std::string& packingType, long bitsPerValue, long binaryScaleFactor,
                        long decimalScaleFactor, double referenceValue, double largestMagnitude) {
  if (packingType == "grid_ieee") return 0.0;
  const double decimal = std::pow(10.0, -static_cast<double>(decimalScaleFactor));
  // A binary scale of -2 and a decimal scale of 1 give a step of 0.25 x 0.1 = 0.025, of which half
  // is allowed. A constant field has no step.
  const double step = bitsPerValue > 0 ? std::ldexp(1.0, static_cast<int>(binaryScaleFactor)) * decimal : 0.0;
  // The reference is stored before decimal scaling and must be scaled here; the largest magnitude
  // is already in final units. A magnitude of 1000 adds about 0.0005 for rounding.
  const double magnitude = std::fabs(referenceValue) * decimal + largestMagnitude;
  return 0.5 * step + 4.0 * FLT_EPSILON * magnitude;
}

std::vector<OracleMessage> ReadWithEccodes(const std::string& path) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error("cannot open " + path);
  std::vector<OracleMessage> messages;
  for (;;) {
    int error = 0;
    // The handle lives for one turn of the loop, so each message is freed before the next is read.
    Handle h(codes_handle_new_from_file(nullptr, file.get(), PRODUCT_GRIB, &error));
    if (!h) {
      // A null handle without an error is the normal end; with one, the throw discards the
      // messages read so far.
      if (error == CODES_SUCCESS) break;  // end of file
      throw std::runtime_error(path + ": ecCodes: " + codes_get_error_message(error));
    }
    // Describe copies all it needs, so the record stays valid after the handle is deleted.
    messages.push_back(Describe(h.get()));
  }
  return messages;
}

}  // namespace zarvo::test

// ecCodes keeps a few small allocations of messages it cannot fully parse
// (the run-length fixtures) beyond the handle's life; they are not ours.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this function up by name and ignores leaks whose call stack passes through
  // a matching library.
  return "leak:libeccodes.so\n";
}
