// Every message of every GRIB fixture decoded by our decoders and by ecCodes:
// the same messages at the same offsets, every value equal within the
// packing's precision, the same missing points.

#include <eccodes.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/parse/EccodesOracle.h"
#include "tests/parse/GribFixtures.h"

#include "common/testing/TemporaryFolder.h"
#include "parse/grib1/Grib1Message.h"
#include "parse/grib2/Grib2SectionReader.h"
#include "parse/grib2/packing/Jpeg2000Packing.h"

using namespace zarvo::parse;

namespace zarvo::test {
namespace {

namespace fs = std::filesystem;

// Compares our values with the reference; reports the first few differences.
void ExpectSameValues(const float* ours, size_t count, const OracleMessage& reference, const std::string& label) {
  // The loop indexes the reference by our count, so the sizes must agree first. A failed ASSERT
  // leaves just this helper; the calling test carries on.
  ASSERT_EQ(count, reference.values.size()) << label << ": number of values";
  size_t wrongMissing = 0, wrongValues = 0;
  std::ostringstream detail;
  for (size_t i = 0; i < count; ++i) {
    // Missing points are recognised by exact equality, so the decoder must have written
    // kMissingValue itself, not a scaled or rounded form of it.
    const bool oursMissing = ours[i] == kMissingValue;
    if (oursMissing != reference.missing[i]) {
      // The counter rises for every mismatch while the text stops after five, so the totals in the
      // final message stay complete.
      if (wrongMissing++ < 5) {
        detail << "\n  point " << i << ": ours " << ours[i] << ", ecCodes "
               << (reference.missing[i] ? std::string("missing") : std::to_string(reference.values[i]));
      }
      // A point missing on one side has no pair of values to compare, and going on would count it
      // a second time as a wrong value.
      continue;
    }
    if (oursMissing) continue;
    const double difference = std::fabs(static_cast<double>(ours[i]) - reference.values[i]);
    // Written as a negation so that a NaN difference, for which every comparison is false, counts
    // as wrong instead of slipping through.
    if (!(difference <= reference.tolerance)) {
      if (wrongValues++ < 5) {
        detail << "\n  point " << i << ": ours " << ours[i] << ", ecCodes " << reference.values[i]
               << " (difference " << difference << ", allowed " << reference.tolerance << ")";
      }
    }
  }
  // One expectation for the whole field keeps a badly decoded message from producing a failure per
  // grid point.
  EXPECT_EQ(wrongMissing + wrongValues, 0u)
      << label << " (" << reference.packingType << ", " << reference.bitsPerValue << " bits): " << wrongMissing
      << " points differ in being missing, " << wrongValues << " values differ" << detail.str();
}

std::string Label(const std::string& path, size_t index, const OracleMessage& m) {
  return fs::path(path).filename().string() + " message " + std::to_string(index) + " at offset " +
         std::to_string(m.offset);
}

// Each test instance gets one fixture path as its parameter. SetUp reads the ecCodes view of that
// file and opens it for our decoders; a fatal failure there keeps the test body from running, so
// the bodies can rely on a non-empty reference and an open file.
class GribCrossCheck : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    reference_ = ReadWithEccodes(GetParam());
    ASSERT_FALSE(reference_.empty()) << "ecCodes finds no message in " << GetParam();
    file_.reset(std::fopen(GetParam().c_str(), "rb"));
    ASSERT_TRUE(file_) << GetParam();
  }

  std::vector<OracleMessage> reference_;
  File file_;
};

// Our header field against the ecCodes key of the same meaning, when the
// message defines it.
template <typename Field>
void ExpectSameKey(const OracleMessage& reference, const char* key, Field ours, const std::string& label) {
  // A key absent from the reference passes without a check, because not every message defines
  // every key. Both sides are compared as long, so a fractional part in our field would be cut
  // off.
  const auto found = reference.keys.find(key);
  if (found == reference.keys.end()) return;
  EXPECT_EQ(static_cast<long>(ours), found->second) << label << ": " << key;
}

bool IsLatLonFamily(int type) { return type == 0 || type == 4 || type == 10 || type == 14 || type == 20 || type == 24 || type == 30 || type == 34; }

void ExpectSameGrib1Header(const parse::Grib1Message& ours, const OracleMessage& m, const std::string& label) {
  ExpectSameKey(m, "table2Version", ours.pds.usParm_tbl, label);
  ExpectSameKey(m, "indicatorOfParameter", ours.pds.usParm_id, label);
  ExpectSameKey(m, "indicatorOfTypeOfLevel", ours.pds.usLevel_id, label);
  ExpectSameKey(m, "yearOfCentury", ours.pds.usYear, label);
  ExpectSameKey(m, "month", ours.pds.usMonth, label);
  ExpectSameKey(m, "day", ours.pds.usDay, label);
  ExpectSameKey(m, "hour", ours.pds.usHour, label);
  ExpectSameKey(m, "P1", ours.pds.usP1, label);
  ExpectSameKey(m, "decimalScaleFactor", ours.pds.sDec_sc_fctr, label);
  ExpectSameKey(m, "dataRepresentationType", ours.gds.usData_type, label);
  // The llg part of the grid description is compared just for the listed types; for others its
  // fields need not describe the grid. Ni and Nj come from members of the reference instead of its
  // key map, so they are checked even where no such key was recorded.
  if (IsLatLonFamily(ours.gds.usData_type)) {
    ExpectSameKey(m, "latitudeOfFirstGridPoint", ours.gds.llg.lLat1, label);
    ExpectSameKey(m, "longitudeOfFirstGridPoint", ours.gds.llg.lLon1, label);
    EXPECT_EQ(ours.gds.llg.usNi, m.ni) << label << ": Ni";
    EXPECT_EQ(ours.gds.llg.usNj, m.nj) << label << ": Nj";
  }
}

TEST_P(GribCrossCheck, Grib1MessagesMatchEccodes) {
  std::vector<int64_t> expectedOffsets;
  // Builds the offsets the scan should find, in file order. For a fixture without edition 1
  // messages the list is empty, and the scan must still succeed and find nothing.
  for (const auto& m : reference_) {
    if (m.edition == 1) expectedOffsets.push_back(m.offset);
  }
  std::vector<int64_t> offsets;
  std::string error;
  ASSERT_TRUE(parse::FindGrib1Messages(file_.get(), offsets, error)) << error;
  // Not fatal: decoding below starts from the offsets of ecCodes, so a scan that misses a message
  // does not hide how the decoder fares on it.
  EXPECT_EQ(offsets, expectedOffsets) << "GRIB1 message offsets in " << GetParam();

  for (size_t i = 0; i < reference_.size(); ++i) {
    const OracleMessage& m = reference_[i];
    if (m.edition != 1) continue;
    const std::string label = Label(GetParam(), i, m);
    // An edition 1 message without reference values fails the test rather than being skipped, so a
    // fixture cannot lose its coverage unnoticed.
    ASSERT_TRUE(m.decodable) << label << ": ecCodes cannot decode it";
    parse::Grib1Message message;
    // Passing kMissingValue as the fill value is what lets ExpectSameValues recognise our missing
    // points.
    ASSERT_TRUE(parse::DecodeGrib1MessageAt(file_.get(), m.offset, kMissingValue, message, error)) << label << ": " << error;
    EXPECT_EQ(message.offset, m.offset) << label;
    EXPECT_EQ(message.length, m.length) << label;
    ExpectSameGrib1Header(message, m, label);
    ExpectSameValues(message.values.data(), message.values.size(), m, label);
  }
}

void ExpectSameGrib2Header(const Grib2Record& ours, const OracleMessage& m, const std::string& label) {
  ExpectSameKey(m, "discipline", ours.discipline, label);
  ExpectSameKey(m, "parameterCategory", ours.parameterCategory, label);
  ExpectSameKey(m, "parameterNumber", ours.parameterNumber, label);
  ExpectSameKey(m, "typeOfFirstFixedSurface", ours.typeOfFirstFixedSurface, label);
  ExpectSameKey(m, "scaledValueOfFirstFixedSurface", ours.scaledValueOfFirstFixedSurface, label);
  ExpectSameKey(m, "year", ours.year, label);
  ExpectSameKey(m, "month", ours.month, label);
  ExpectSameKey(m, "day", ours.day, label);
  ExpectSameKey(m, "hour", ours.hour, label);
  ExpectSameKey(m, "minute", ours.minute, label);
  ExpectSameKey(m, "gridDefinitionTemplateNumber", ours.gridDefinitionTemplateNumber, label);
  ExpectSameKey(m, "dataRepresentationTemplateNumber", ours.dataRepresentationTemplateNumber, label);
  // The counts on our side are compared as doubles, exactly; whole numbers of this size have an
  // exact double form.
  EXPECT_EQ(ours.numberOfDataPoints, static_cast<double>(m.numberOfPoints)) << label << ": number of data points";
  if (m.Key("gridDefinitionTemplateNumber") != 0) return;  // the corners below are those of a lat/lon grid
  EXPECT_EQ(ours.Ni, static_cast<double>(m.ni)) << label << ": Ni";
  EXPECT_EQ(ours.Nj, static_cast<double>(m.nj)) << label << ": Nj";
  ExpectSameKey(m, "latitudeOfFirstGridPoint", ours.La1, label);
  ExpectSameKey(m, "longitudeOfFirstGridPoint", ours.Lo1, label);
  ExpectSameKey(m, "latitudeOfLastGridPoint", ours.La2, label);
  ExpectSameKey(m, "longitudeOfLastGridPoint", ours.Lo2, label);
  ExpectSameKey(m, "iDirectionIncrement", ours.Di, label);
  ExpectSameKey(m, "jDirectionIncrement", ours.Dj, label);
}

// The run-length fixtures pair each 5.200 message, which ecCodes cannot
// decode, with the same field in simple packing right after it.
const OracleMessage* ReferenceFor(const std::vector<OracleMessage>& messages, size_t index) {
  const OracleMessage& m = messages[index];
  if (m.templateNumber != 200) return &m;
  if (index + 1 < messages.size() && messages[index + 1].templateNumber == 0) return &messages[index + 1];
  return nullptr;
}

TEST_P(GribCrossCheck, Grib2MessagesMatchEccodes) {
  for (size_t i = 0; i < reference_.size(); ++i) {
    const OracleMessage& m = reference_[i];
    if (m.edition != 2) continue;
    const std::string label = Label(GetParam(), i, m);

    // First pass without data: the reader must still report the full message length, both as
    // result and through the out parameter, so that a caller can step to the next message, and
    // must leave values null.
    Grib2SectionReader headOnly;
    int64_t length = 0;
    EXPECT_EQ(headOnly.Read(file_.get(), m.offset, length, false), m.length) << label;
    EXPECT_EQ(length, m.length) << label;
    EXPECT_EQ(headOnly.GetRecord()->values, nullptr) << label << ": values read without data";

    // A fresh reader, so nothing kept from the pass without data can stand in for values that were
    // not read.
    Grib2SectionReader reader;
    EXPECT_EQ(reader.Read(file_.get(), m.offset, length, true), m.length) << label;
    ASSERT_TRUE(reader.Ok()) << label << ": " << reader.Error();
    const Grib2Record* record = reader.GetRecord();
    ASSERT_NE(record->values, nullptr) << label;
    // The header is compared with the message itself, even where the values below come from its
    // simple-packing twin.
    ExpectSameGrib2Header(*record, m, label);
    const OracleMessage* expected = ReferenceFor(reference_, i);
    ASSERT_NE(expected, nullptr) << label << ": no reference message";
    ASSERT_TRUE(expected->decodable) << label << ": ecCodes cannot decode the reference";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record->values) % 32, 0u) << label << ": values not 32-byte aligned";
    // The count is taken from this message, so the size check inside also fails if a run-length
    // message and its twin differ in their number of points.
    ExpectSameValues(record->values, static_cast<size_t>(m.numberOfPoints), *expected, label);
  }
}

// Runs both parameterised tests once per fixture file; a file holding one edition passes through
// the loop of the other without decoding anything.
INSTANTIATE_TEST_SUITE_P(Fixtures, GribCrossCheck, testing::ValuesIn(GribFixtureFiles(ZARVO_GRIB_FIXTURES)),
                         GribFixtureTestName);

// The worked example of run-length packing, checked against the numbers
// themselves rather than a second encoding of them.
TEST(GribRunLength, WorkedExampleWritesLevelTwoOnAllSixtyTwoPoints) {
  const std::string path = (fs::path(ZARVO_GRIB_FIXTURES) / "grib2" / "runlength.grb2").string();
  File file(std::fopen(path.c_str(), "rb"));
  ASSERT_TRUE(file);
  Grib2SectionReader reader;
  int64_t length = 0;
  // The worked example is the message at offset 0. The returned length is not needed here; Ok
  // below tells whether the read succeeded.
  reader.Read(file.get(), 0, length, true);
  ASSERT_TRUE(reader.Ok()) << reader.Error();
  const Grib2Record* record = reader.GetRecord();
  // Guards the loop below, which reads 62 values through a bare pointer.
  ASSERT_EQ(record->Ni * record->Nj, 62.0);
  for (int i = 0; i < 62; ++i) EXPECT_FLOAT_EQ(record->values[i], 2.5f) << "point " << i;
}

// A JPEG 2000 field large enough for a threaded decode, written by ecCodes:
// every thread count gives the very values of one thread, and ecCodes' values.
TEST(GribJpeg2000, ThreadedDecodeGivesTheValuesOfOneThread) {
  constexpr long kColumns = 600;
  constexpr long kRows = 301;
  // 600 by 301 makes 180600 samples. Should the threshold rise above that, the build stops instead
  // of the test quietly comparing unthreaded decodes.
  static_assert(kColumns * kRows >= static_cast<long>(grib2::kJpeg2000ThreadedSamples), "too small for threads");
  codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "regular_ll_sfc_grib2");
  ASSERT_NE(h, nullptr);
  codes_set_long(h, "Ni", kColumns);
  codes_set_long(h, "Nj", kRows);
  codes_set_double(h, "latitudeOfFirstGridPointInDegrees", 75.0);
  codes_set_double(h, "latitudeOfLastGridPointInDegrees", 0.0);
  codes_set_double(h, "longitudeOfFirstGridPointInDegrees", 0.0);
  // The corners must agree with the increments: 599 steps of 0.25 give 149.75 degrees, and 300
  // steps give the 75 degrees from first to last latitude.
  codes_set_double(h, "longitudeOfLastGridPointInDegrees", 149.75);
  codes_set_double(h, "iDirectionIncrementInDegrees", 0.25);
  codes_set_double(h, "jDirectionIncrementInDegrees", 0.25);
  // Packing and bit width are set before the values, since ecCodes encodes the field with the
  // settings in force when the values are set.
  ASSERT_EQ(codes_set_string(h, "packingType", "grid_jpeg", nullptr), 0);
  codes_set_long(h, "bitsPerValue", 16);
  std::vector<double> field(static_cast<size_t>(kColumns * kRows));
  for (size_t i = 0; i < field.size(); ++i) {
    // Splits the index into column and row: i = 601 is column 1 of row 1. The waves and the slope
    // make neighbouring samples differ, so misplaced blocks would change the result.
    const double x = static_cast<double>(i % kColumns);
    const double y = static_cast<double>(i / kColumns);
    field[i] = 101300.0 + 1500.0 * std::sin(0.03 * x) * std::cos(0.05 * y) + 3.0 * y;
  }
  ASSERT_EQ(codes_set_double_array(h, "values", field.data(), field.size()), 0);
  const void* bytes = nullptr;
  size_t size = 0;
  ASSERT_EQ(codes_get_message(h, &bytes, &size), 0);
  // The pointer from ecCodes refers to memory of the handle, so the message is copied before the
  // handle is deleted.
  std::vector<char> message(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
  codes_handle_delete(h);

  const test_support::TemporaryFolder folder("zarvo-parse-jpeg");
  const std::string path = folder.File("jpeg.grb2");
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fwrite(message.data(), 1, message.size(), out), message.size());
  // Closing flushes the buffered bytes; ecCodes opens the file by its path next and must see all
  // of it.
  std::fclose(out);
  const std::vector<OracleMessage> oracle = ReadWithEccodes(path);
  ASSERT_EQ(oracle.size(), 1u);
  // Confirms that the message really is JPEG 2000; with another packing the thread setting would
  // have no bearing on the decode.
  ASSERT_EQ(oracle[0].packingType, "grid_jpeg");

  std::vector<float> oneThread;
  // The single thread must come first, because its result is the baseline for the later turns.
  for (const uint32_t threads : {1u, 2u, 8u, 0u}) {
    grib2::SetJpeg2000DecodeThreads(threads);
    // Reads straight from the message vector, which has to stay alive and unresized until the
    // stream is closed.
    FILE* stream = fmemopen(message.data(), message.size(), "rb");
    ASSERT_NE(stream, nullptr);
    Grib2SectionReader reader;
    int64_t length = 0;
    reader.Read(stream, 0, length, true);
    std::fclose(stream);
    ASSERT_TRUE(reader.Ok()) << threads << " threads: " << reader.Error();
    const float* values = reader.GetRecord()->values;
    // Copied out so that the values outlast this turn's reader and can serve as the baseline.
    const std::vector<float> decoded(values, values + field.size());
    if (threads == 1) {
      oneThread = decoded;
      ExpectSameValues(decoded.data(), decoded.size(), oracle[0], "one thread");
    } else {
      // Exact equality, without the packing tolerance: splitting the work must not change a single
      // value. Closeness to ecCodes is checked once, on the baseline.
      EXPECT_TRUE(decoded == oneThread) << threads << " threads";
    }
  }
  // Sets the thread count back to 0, since the setting is not tied to a reader and would carry
  // over to later tests.
  grib2::SetJpeg2000DecodeThreads(0);
}

}  // namespace
}  // namespace zarvo::test
