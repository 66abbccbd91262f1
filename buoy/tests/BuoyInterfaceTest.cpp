/*
 * Exercises the C interface from opening a file to closing it, mainly on a shared feed of nine
 * placemarks and on small documents written by the tests. Handles are held by a closing pointer,
 * and the fixture opens a new one for each of its tests, so the current placemark never carries
 * over. The tests pin down return values, which differ between functions for a null handle, an
 * empty file and a failed search, and check that failed calls leave the caller's buffers and the
 * current placemark unchanged.
 */
#include "buoy/zarvoBuoy.h"
#include "buoy/tests/BuoyTestFiles.h"
#include "common/testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// This repeats the signature of the C definition by hand. C linkage carries no parameter types, so
// a mismatch would still link; change both together.
extern "C" int32_t BuoyCountNamesFromC(const char* path, char* lastName, int32_t size);

namespace zarvo::buoy {
namespace {

using namespace test;

// Closing in a deleter also covers a fatal assertion, which returns from the test early.
struct HandleCloser {
  void operator()(BuoyFileHandle* handle) const { zarvoCloseBuoyFile(handle); }
};
using Handle = std::unique_ptr<BuoyFileHandle, HandleCloser>;

Handle OpenPath(const char* path) { return Handle(zarvoOpenBuoyFile(path)); }

std::string CurrentName(BuoyFileHandle* handle) {
  char name[256] = {};
  // A failed read gives a visible marker, so a name comparison then fails with a readable message
  // instead of an empty string.
  return zarvoGetBuoyName(handle, name, sizeof name) == 1 ? name : "<none>";
}

class FeedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = OpenPath(FixturePath("feed.kml").c_str());
    // A fatal failure in SetUp keeps the test body from running with a null handle.
    ASSERT_NE(handle_, nullptr);
  }
  BuoyFileHandle* h() const { return handle_.get(); }
  Handle handle_;
};

TEST(BuoyInterfaceTest, HeaderWorksFromC) {
  char last[64] = {};
  // The C function returns the number walked when it equals the library's count, -2 when the two
  // differ and -1 when the file does not open.
  EXPECT_EQ(BuoyCountNamesFromC(FixturePath("feed.kml").c_str(), last, sizeof last), 9);
  EXPECT_STREQ(last, "UNKN1");
  EXPECT_EQ(BuoyCountNamesFromC(FixturePath("empty.kml").c_str(), last, sizeof last), -1);
}

TEST(BuoyInterfaceTest, OpenRefusesWhatIsNotAKmlDocument) {
  EXPECT_EQ(zarvoOpenBuoyFile(nullptr), nullptr);
  for (const char* name : {"missing.kml", "empty.kml", "not_xml.kml", "truncated.kml", "binary.kml"}) {
    EXPECT_EQ(OpenPath(FixturePath(name).c_str()), nullptr) << name;
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The trace lines are the only report of how far a failed open got.
TEST(BuoyInterfaceTest, OpenTracesItsSteps) {
  const zarvo::test_support::TemporaryFolder folder("zarvo-buoy-log");
  const std::string log = folder.File("debug.log");
  // The variable is set around the two opens alone and removed before the assertions, so a failure
  // below cannot leave tracing on for later tests.
  setenv("ZARVO_DEBUG_LOG", log.c_str(), 1);
  const std::string missing = FixturePath("missing.kml");
  EXPECT_EQ(OpenPath(missing.c_str()), nullptr);
  EXPECT_NE(OpenPath(FixturePath("feed.kml").c_str()), nullptr);
  unsetenv("ZARVO_DEBUG_LOG");
  const std::string trace = ReadAll(log);
  // The first open stops after access reports -1; the second continues to the last step. The list
  // leaves out some lines of the second open, which works because the search below accepts other
  // text between two matches.
  const std::vector<std::string> expected = {
      "zarvoOpenBuoyFile step 1 \n",
      "KMLFileFactory::Create enter \n",
      "KMLFileFactory::Create after dup \n",
      "KMLFileFactory::Create: szFileName'" + missing + "' \n",
      "KMLFileFactory::Create: _access return '-1' \n",
      "zarvoOpenBuoyFile step 1 \n",
      "KMLFileFactory::Create: _access return '0' \n",
      "KMLFileFactory::Create: access passed \n",
      "KMLFileFactory::Create: try open file \n",
      "zarvoOpenBuoyFile step 2 \n",
      "zarvoOpenBuoyFile step 3 \n",
  };
  size_t from = 0;
  for (const auto& line : expected) {
    // The trace text keeps its own line feed and the log adds a carriage return and line feed
    // after it, so both endings are part of the search.
    const size_t found = trace.find(line + "\r\n", from);
    ASSERT_NE(found, std::string::npos) << line << " in\n" << trace;
    // Continuing behind the match is what makes this a check of order; the repeated "step 1" line
    // would otherwise match its first occurrence twice.
    from = found + line.size();
  }
}

TEST(BuoyInterfaceTest, NullHandleGivesEachFunctionsOwnValue) {
  char buffer[16] = "keep";
  float latitude = 5;
  float longitude = 6;
  float value = 0;
  float value2 = 0;
  int32_t type = 0;
  zarvoCloseBuoyFile(nullptr);
  // Functions that report a number mostly use -1 here, while moves and copies use 0.
  EXPECT_EQ(zarvoGetBuoysCount(nullptr), -1);
  EXPECT_EQ(zarvoFindFirstBuoy(nullptr), 0);
  EXPECT_EQ(zarvoFindNextBuoy(nullptr), 0);
  EXPECT_EQ(zarvoFindPreviousBuoy(nullptr), 0);
  EXPECT_EQ(zarvoFindLastBuoy(nullptr), 0);
  EXPECT_EQ(zarvoFindBuoyByIndex(nullptr, 0), 0);
  // The result is 0, not the -1 that a valid handle gives for an unknown name, so a caller cannot
  // tell a null handle from a match at index 0.
  EXPECT_EQ(zarvoFindBuoyByName(nullptr, "41001"), 0);
  EXPECT_EQ(zarvoFindBuoyByLocation(nullptr, 0, 0), 0);
  EXPECT_EQ(zarvoGetBuoyName(nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(zarvoGetBuoyID(nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(zarvoGetBuoyRawData(nullptr, buffer, sizeof buffer), -1);
  EXPECT_EQ(zarvoGetBuoyLatLon(nullptr, &latitude, &longitude), 0);
  EXPECT_EQ(zarvoGetBuoyType(nullptr), -1);
  EXPECT_EQ(zarvoGetBuoyUpdateTime(nullptr), -1);
  EXPECT_EQ(zarvoGetBuoyParametersCount(nullptr), -1);
  EXPECT_EQ(zarvoGetBuoyParameter(nullptr, 0, &value, &value2, &type, buffer, sizeof buffer), 0);
  // A call that fails must leave the buffer and the coordinates as the caller set them.
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(latitude, 5);
}

TEST(BuoyInterfaceTest, FileWithoutPlacemarksOpensEmpty) {
  const Handle handle = OpenPath(FixturePath("no_placemarks.kml").c_str());
  ASSERT_NE(handle, nullptr);
  BuoyFileHandle* h = handle.get();
  char buffer[16] = "keep";
  float latitude = 5;
  float longitude = 6;
  float value = 0;
  float value2 = 0;
  int32_t type = 0;
  EXPECT_EQ(zarvoGetBuoysCount(h), 0);
  EXPECT_EQ(zarvoFindFirstBuoy(h), 0);
  EXPECT_EQ(zarvoFindLastBuoy(h), 0);
  EXPECT_EQ(zarvoFindNextBuoy(h), 0);
  EXPECT_EQ(zarvoFindPreviousBuoy(h), 0);
  EXPECT_EQ(zarvoFindBuoyByIndex(h, 0), 0);
  // Index 0 is returned although no placemark exists, so a caller has to check the count before
  // using a nearest result.
  EXPECT_EQ(zarvoFindBuoyByLocation(h, 10, 10), 0);
  EXPECT_EQ(zarvoFindBuoyByName(h, "41001"), -1);
  EXPECT_EQ(zarvoGetBuoyName(h, buffer, sizeof buffer), 0);
  // With an open file but no current placemark, raw data and type give 0, where a null handle gave
  // -1.
  EXPECT_EQ(zarvoGetBuoyRawData(h, buffer, sizeof buffer), 0);
  EXPECT_EQ(zarvoGetBuoyLatLon(h, &latitude, &longitude), 0);
  EXPECT_EQ(zarvoGetBuoyType(h), 0);
  // No current placemark gives -1 here. A placemark without recent data gives 0 instead, as a
  // later test shows.
  EXPECT_EQ(zarvoGetBuoyUpdateTime(h), -1);
  EXPECT_EQ(zarvoGetBuoyParametersCount(h), -1);
  EXPECT_EQ(zarvoGetBuoyParameter(h, 0, &value, &value2, &type, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(latitude, 5);
}

TEST_F(FeedFile, WalkKeepsTheLastPlacemarkAfterAFailedMove) {
  EXPECT_EQ(zarvoGetBuoysCount(h()), 9);
  EXPECT_EQ(CurrentName(h()), "41001") << "open makes the first placemark current";
  std::vector<std::string> names;
  // The body runs before the first move because opening has already selected index 0; starting
  // with a move would miss it.
  do {
    names.push_back(CurrentName(h()));
  } while (zarvoFindNextBuoy(h()) == 1);
  EXPECT_EQ(names.size(), 9u);
  EXPECT_EQ(CurrentName(h()), "UNKN1");
  EXPECT_EQ(zarvoGetBuoyType(h()), ZARVO_BUOY_FIXED_STATION);
  // The failed move that ended the loop left index 8 current, so one step back reaches index 7.
  EXPECT_EQ(zarvoFindPreviousBuoy(h()), 1);
  EXPECT_EQ(CurrentName(h()), "21413");

  // With nine placemarks the valid indexes are 0 to 8, so 9 and -1 are the nearest refused values
  // on either side.
  EXPECT_EQ(zarvoFindBuoyByIndex(h(), 9), 0);
  EXPECT_EQ(zarvoFindBuoyByIndex(h(), -1), 0);
  EXPECT_EQ(CurrentName(h()), "21413");
  EXPECT_EQ(zarvoFindFirstBuoy(h()), 1);
  EXPECT_EQ(zarvoFindPreviousBuoy(h()), 0);
  EXPECT_EQ(CurrentName(h()), "41001");
  EXPECT_EQ(zarvoFindLastBuoy(h()), 1);
  EXPECT_EQ(CurrentName(h()), "UNKN1");
  EXPECT_EQ(zarvoFindBuoyByIndex(h(), 5), 1);
  EXPECT_EQ(CurrentName(h()), "SHIP");
}

TEST_F(FeedFile, TextIsCopiedOnlyWhenItFitsWhole) {
  ASSERT_EQ(zarvoFindBuoyByName(h(), "41001"), 0);
  char buffer[8];
  // "41001" has 5 characters: it needs 6 bytes.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(zarvoGetBuoyName(h(), buffer, 6), 1);
  EXPECT_STREQ(buffer, "41001");
  std::memset(buffer, 'x', sizeof buffer);
  // Five bytes hold the letters but not the terminator, so the call fails instead of cutting the
  // name short.
  EXPECT_EQ(zarvoGetBuoyName(h(), buffer, 5), 0);
  EXPECT_EQ(zarvoGetBuoyID(h(), buffer, 5), 0);
  EXPECT_EQ(zarvoGetBuoyName(h(), buffer, 0), 0);
  EXPECT_EQ(zarvoGetBuoyName(h(), buffer, -3), 0);
  EXPECT_EQ(zarvoGetBuoyName(h(), nullptr, 8), 0);
  // The whole buffer is still filled with x, so none of the refused calls wrote even one byte.
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(8, 'x'));
  EXPECT_EQ(zarvoGetBuoyID(h(), buffer, 6), 1);
  EXPECT_STREQ(buffer, "41001");

  // The same boundary is tried with another length: nine characters are refused with 9 bytes and
  // copied with 10.
  const TempKml nine(KmlDocument(PlacemarkXml("123456789")));
  const Handle handle = OpenPath(nine.path());
  ASSERT_NE(handle, nullptr);
  char ten[10];
  std::memset(ten, 'x', sizeof ten);
  EXPECT_EQ(zarvoGetBuoyName(handle.get(), ten, 9), 0);
  EXPECT_EQ(std::string(ten, sizeof ten), std::string(10, 'x'));
  EXPECT_EQ(zarvoGetBuoyName(handle.get(), ten, 10), 1);
  EXPECT_STREQ(ten, "123456789");

  std::vector<char> raw(4096);
  ASSERT_EQ(zarvoGetBuoyRawData(h(), raw.data(), static_cast<int32_t>(raw.size())), 1);
  const std::string description(raw.data());
  // Searching backwards from position 0 can match just at the start, so this tests a prefix.
  EXPECT_EQ(description.rfind("Last Updated: 06/07/2019 1950 UTC\nWinds: SW (225&#176;) 12.3 kts\n", 0), 0u);
  // A size equal to the text length lacks the terminator and fails; one byte more succeeds.
  EXPECT_EQ(zarvoGetBuoyRawData(h(), raw.data(), static_cast<int32_t>(description.size())), 0);
  EXPECT_EQ(zarvoGetBuoyRawData(h(), raw.data(), static_cast<int32_t>(description.size() + 1)), 1);
}

TEST_F(FeedFile, ReadsEveryParameterOfTheFullBuoy) {
  EXPECT_EQ(zarvoGetBuoyUpdateTime(h()), 1559937000);
  // The count is asserted fatally because the loop below indexes the table of expected values with
  // the same 11.
  ASSERT_EQ(zarvoGetBuoyParametersCount(h()), 11);
  struct Expected {
    const char* name;
    int32_t type;
    float value;
    float value2;
  };
  // The entries follow the order of the lines in the feed. Values are floats because the C
  // interface narrows the parser's doubles, hence the float comparisons below.
  const Expected expected[] = {
      {"Winds", ZARVO_BUOY_PARAMETER_WIND, 12.3f, 225},
      {"Atmospheric Pressure", ZARVO_BUOY_PARAMETER_PRESSURE, 30.06f, 0},
      {"Air Temperature", ZARVO_BUOY_PARAMETER_AIR_TEMPERATURE, 70, 0},
      {"Water Temperature", ZARVO_BUOY_PARAMETER_WATER_TEMPERATURE, 64.4f, 0},
      {"Significant Wave Height", ZARVO_BUOY_PARAMETER_WAVE_HEIGHT, 3.9f, 0},
      {"Dominant Wave period", ZARVO_BUOY_PARAMETER_WAVE_PERIOD, 8, 0},
      {"Mean Wave Direction", ZARVO_BUOY_PARAMETER_WAVE_DIRECTION, 158, 0},
      {"Visibility", ZARVO_BUOY_PARAMETER_VISIBILITY, 5, 0},
      {"Dew Point", ZARVO_BUOY_PARAMETER_DEW_POINT, 55, 0},
      {"Tide (ft)", ZARVO_BUOY_PARAMETER_TIDE, -0.42f, 0},
      {"Pressure Tendency", ZARVO_BUOY_PARAMETER_OTHER, 0.03f, 0},
  };
  for (int32_t i = 0; i < 11; ++i) {
    char name[64] = {};
    float value = -1;
    // Starting at -1 shows that a value2 of 0 was really written and not just left over.
    float value2 = -1;
    int32_t type = -1;
    ASSERT_EQ(zarvoGetBuoyParameter(h(), i, &value, &value2, &type, name, sizeof name), 1) << i;
    EXPECT_STREQ(name, expected[i].name);
    EXPECT_EQ(type, expected[i].type) << name;
    EXPECT_FLOAT_EQ(value, expected[i].value) << name;
    EXPECT_FLOAT_EQ(value2, expected[i].value2) << name;
  }
}

TEST_F(FeedFile, ParameterNameMustFitAndIndexMustExist) {
  char name[6] = "keep";
  float value = -1;
  float value2 = -1;
  int32_t type = -1;
  // "Winds" needs 6 bytes.
  EXPECT_EQ(zarvoGetBuoyParameter(h(), 0, &value, &value2, &type, name, 5), 0);
  // The refused name holds back the numbers as well: nothing is written unless the whole result
  // can be delivered.
  EXPECT_STREQ(name, "keep");
  EXPECT_EQ(type, -1);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(zarvoGetBuoyParameter(h(), 0, &value, &value2, &type, name, 0), 0);
  EXPECT_EQ(zarvoGetBuoyParameter(h(), 0, &value, &value2, &type, nullptr, 6), 0);
  EXPECT_EQ(zarvoGetBuoyParameter(h(), 0, nullptr, &value2, &type, name, 6), 0);
  // Index 11 equals the count, so it is the first one past the end.
  EXPECT_EQ(zarvoGetBuoyParameter(h(), 11, &value, &value2, &type, name, 6), 0);
  EXPECT_EQ(zarvoGetBuoyParameter(h(), -1, &value, &value2, &type, name, 6), 0);
  // The same arguments with enough room succeed, which shows that each earlier call failed for its
  // one changed argument.
  EXPECT_EQ(zarvoGetBuoyParameter(h(), 0, &value, &value2, &type, name, 6), 1);
  EXPECT_STREQ(name, "Winds");
}

TEST_F(FeedFile, NoRecentDataAndTsunamiBuoys) {
  // A search gives an index without moving, so it is passed on to select the placemark. An unknown
  // name would give -1, which the move refuses, and the test would stop here.
  ASSERT_EQ(zarvoFindBuoyByIndex(h(), zarvoFindBuoyByName(h(), "41003")), 1);
  EXPECT_EQ(zarvoGetBuoyUpdateTime(h()), 0);
  EXPECT_EQ(zarvoGetBuoyParametersCount(h()), 0);

  ASSERT_EQ(zarvoFindBuoyByIndex(h(), zarvoFindBuoyByName(h(), "21413")), 1);
  EXPECT_EQ(zarvoGetBuoyType(h()), ZARVO_BUOY_TSUNAMI_BUOY);
  char raw[128] = {};
  ASSERT_EQ(zarvoGetBuoyRawData(h(), raw, sizeof raw), 1);
  // The description has been replaced by the image address, which contains no time or lines; that
  // is why the time and the count below are 0.
  EXPECT_STREQ(raw, "https://buoys.example/tsunami/21413.png");
  EXPECT_EQ(zarvoGetBuoyUpdateTime(h()), 0);
  EXPECT_EQ(zarvoGetBuoyParametersCount(h()), 0);
}

TEST_F(FeedFile, SearchesReportAnIndexWithoutMoving) {
  // Starting at index 2, which none of the searches below returns, makes an unwanted move visible
  // in the last check.
  ASSERT_EQ(zarvoFindBuoyByIndex(h(), 2), 1);
  EXPECT_EQ(zarvoFindBuoyByName(h(), "SHIP"), 5);
  EXPECT_EQ(zarvoFindBuoyByName(h(), "ship"), -1);
  // A name has to match whole: "4100" is a prefix of "41001" and is not found.
  EXPECT_EQ(zarvoFindBuoyByName(h(), "4100"), -1);
  EXPECT_EQ(zarvoFindBuoyByName(h(), nullptr), -1);
  EXPECT_EQ(zarvoFindBuoyByLocation(h(), 34.7f, -72.3f), 0);
  EXPECT_EQ(CurrentName(h()), "41003");
}

TEST(BuoyInterfaceTest, NearestPlacemarkInPlainSquaredDegrees) {
  // The indexes run from 0 for "east" to 4 for "far", with latitude before longitude. A query at
  // latitude 0, longitude -179 shows the missing wrap: "east" is 358 degrees away, or 128164
  // squared, while "twin" is 9 and 10 degrees away, or 81 + 100 = 181, so index 1 wins.
  const TempKml file(KmlDocument(PlacemarkXml("east", "0", "179") + PlacemarkXml("twin", "10", "-170") +
                                 PlacemarkXml("twin", "10", "-170") + PlacemarkXml("mid", "0", "0") +
                                 PlacemarkXml("far", "80", "100")));
  const Handle handle = OpenPath(file.path());
  ASSERT_NE(handle, nullptr);
  BuoyFileHandle* h = handle.get();
  EXPECT_EQ(zarvoFindBuoyByName(h, "twin"), 1) << "the lower of equal names";
  EXPECT_EQ(zarvoFindBuoyByLocation(h, 10, 190), 1) << "190 is -170; the first of equals wins";
  // 550 degrees is 360 more than 190, and both reduce to -170.
  EXPECT_EQ(zarvoFindBuoyByLocation(h, 10, -170 + 720), 1);
  // 179 and -179 are 358 degrees apart: no wrap across the 180th meridian.
  EXPECT_EQ(zarvoFindBuoyByLocation(h, 0, -179), 1);
  EXPECT_EQ(zarvoFindBuoyByLocation(h, 0, 178), 0);
  // "mid" is at a squared distance of 1 + 1 = 2, while "east" is at 178 squared plus 1, or 31685.
  EXPECT_EQ(zarvoFindBuoyByLocation(h, 1, 1), 3);
  EXPECT_EQ(zarvoFindBuoyByLocation(h, 90, 100), 4);
  // Queries without any finite position yield the empty-search result.
  EXPECT_EQ(zarvoFindBuoyByLocation(h, NAN, 0), 0);
  // Index 0 stands for no result here, although it is also the index of a real placemark.
  EXPECT_EQ(zarvoFindBuoyByLocation(h, 0, INFINITY), 0);
  // A huge longitude is reduced (3.0e38 lies at 152 degrees), not stepped by 360.
  EXPECT_EQ(zarvoFindBuoyByLocation(h, 0, 3.0e38f), 0);
}

TEST(BuoyInterfaceTest, LatLonOfTheCurrentPlacemark) {
  // The longitude is one full turn above 180 and comes back as 180, not -180.
  const TempKml file(KmlDocument(PlacemarkXml("P", "-33.5", "540")));
  const Handle handle = OpenPath(file.path());
  ASSERT_NE(handle, nullptr);
  float latitude = 0;
  float longitude = 0;
  ASSERT_EQ(zarvoGetBuoyLatLon(handle.get(), &latitude, &longitude), 1);
  EXPECT_FLOAT_EQ(latitude, -33.5f);
  EXPECT_FLOAT_EQ(longitude, 180.0f);
  // Both pointers are required; one null pointer makes the call fail even though the other is
  // usable.
  EXPECT_EQ(zarvoGetBuoyLatLon(handle.get(), nullptr, &longitude), 0);
}

TEST(BuoyInterfaceTest, HandlesAreIndependent) {
  // This handle is not const because it is closed by hand below, while the second is still in use.
  Handle first = OpenPath(FixturePath("feed.kml").c_str());
  const Handle second = OpenPath(FixturePath("feed.kml").c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(zarvoFindLastBuoy(first.get()), 1);
  // Moving the first handle to its last placemark leaves the second on its first.
  EXPECT_EQ(CurrentName(second.get()), "41001");
  first.reset();
  EXPECT_EQ(zarvoGetBuoysCount(second.get()), 9);
  // This is the test's first request for the second file's observations, and it comes after the
  // first handle is closed, so nothing they need may belong to that handle.
  EXPECT_EQ(zarvoGetBuoyParametersCount(second.get()), 11);
}

}  // namespace
}  // namespace zarvo::buoy
