/*
 * Runs damaged, incomplete and unusual KML files through the C interface and checks what can still
 * be read from them. Each test opens a fixture, and WalkAll moves the handle through its
 * placemarks and adds up names and observations, which are compared with the totals known for that
 * fixture. The walk changes the handle's current placemark, so where a file has several, a test
 * selects the one it needs again afterwards. Handles that were opened are closed at the end of the
 * test.
 */
#include "buoy/zarvoBuoy.h"
#include "buoy/tests/BuoyTestFiles.h"
#include "buoy/tests/ReadPlacemark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zarvo::buoy {
namespace {

using test::FixturePath;

// Reads everything the interface offers about every placemark; the counts
// checked by the caller show how far the file was understood.
struct Walk {
  int placemarks = 0;
  int parameters = 0;
  // Stays below `parameters` when an observation is counted but cannot be read.
  int parsedParameters = 0;
  std::vector<std::string> names;
};

// Begins at the first placemark wherever the handle stood before. A file without placemarks gives
// an empty walk.
Walk WalkAll(BuoyFileHandle* handle) {
  Walk walk;
  if (zarvoFindFirstBuoy(handle) != 1) {
    return walk;
  }
  // The first placemark is already current here, so it must be read before the handle moves on.
  do {
    ++walk.placemarks;
    // The interface refuses a text that does not fit whole, so the buffer is large to keep lack of
    // room from being the reason a read fails.
    const test::PlacemarkFields fields = test::ReadCurrentPlacemark(handle, 70000);
    if (fields.named) walk.names.push_back(fields.name);
    walk.parameters += fields.parameters;
    walk.parsedParameters += fields.parsedParameters;
  } while (zarvoFindNextBuoy(handle) == 1);
  return walk;
}

TEST(MalformedFilesTest, FilesThatAreNotKmlDoNotOpen) {
  for (const char* name : {"empty.kml", "not_xml.kml", "binary.kml", "truncated.kml", "unclosed_cdata.kml"}) {
    EXPECT_EQ(zarvoOpenBuoyFile(FixturePath(name).c_str()), nullptr) << name;
  }
}

TEST(MalformedFilesTest, MissingFieldsGiveEmptyTextsPositionZeroAndFixedStation) {
  BuoyFileHandle* handle = zarvoOpenBuoyFile(FixturePath("missing_fields.kml").c_str());
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(zarvoGetBuoysCount(handle), 5);
  // The name and both floats start with values other than the expected ones, so that a target left
  // unwritten cannot pass for an answer.
  char name[16] = "keep";
  EXPECT_EQ(zarvoGetBuoyName(handle, name, sizeof name), 1);
  EXPECT_STREQ(name, "");
  float latitude = 9;
  float longitude = 9;
  EXPECT_EQ(zarvoGetBuoyLatLon(handle, &latitude, &longitude), 1);
  EXPECT_EQ(latitude, 0);
  EXPECT_EQ(longitude, 0);
  EXPECT_EQ(zarvoGetBuoyType(handle), ZARVO_BUOY_FIXED_STATION);
  // 0 stands for a placemark without a readable time; -1 would mean that there is no current
  // placemark or no usable handle.
  EXPECT_EQ(zarvoGetBuoyUpdateTime(handle), 0);
  EXPECT_EQ(zarvoGetBuoyParametersCount(handle), 0);
  ASSERT_EQ(zarvoFindBuoyByIndex(handle, 2), 1);
  // 1577934240 is 2020-01-02 03:04 UTC: 1577836800 for the start of 2020, plus one day, three
  // hours and four minutes.
  EXPECT_EQ(zarvoGetBuoyUpdateTime(handle), 1577934240);
  EXPECT_EQ(zarvoGetBuoyParametersCount(handle), 1);
  const Walk walk = WalkAll(handle);
  EXPECT_EQ(walk.placemarks, 5);
  EXPECT_EQ(walk.parsedParameters, 1);
  // Unescaped break tags are elements: the description is the text before
  // the first one, a time without observation lines.
  ASSERT_EQ(zarvoFindBuoyByIndex(handle, 3), 1);
  EXPECT_EQ(zarvoGetBuoyUpdateTime(handle), 1577934240);
  EXPECT_EQ(zarvoGetBuoyParametersCount(handle), 0);
  zarvoCloseBuoyFile(handle);
}

TEST(MalformedFilesTest, OddNumbersAndCalendarFieldsStayHarmless) {
  BuoyFileHandle* handle = zarvoOpenBuoyFile(FixturePath("odd_numbers.kml").c_str());
  ASSERT_NE(handle, nullptr);
  const Walk walk = WalkAll(handle);
  EXPECT_EQ(walk.placemarks, 7);
  EXPECT_EQ(walk.parameters, 7);
  EXPECT_EQ(walk.parsedParameters, 7);
  // The walk left the handle on the last placemark. For the first one, month 13 becomes January
  // 2020 and day 45 becomes 14 February; 99 hours add four days and three hours, and 99 minutes
  // another 1 h 39 min.
  ASSERT_EQ(zarvoFindFirstBuoy(handle), 1);
  // 13/45/2019 9999: month 13, day 45, hour 99 and minute 99 roll over.
  EXPECT_EQ(zarvoGetBuoyUpdateTime(handle), 1582000740) << "2020-02-18 04:39 UTC";
  float value = 0;
  float value2 = 0;
  int32_t type = 0;
  char name[16];
  ASSERT_EQ(zarvoGetBuoyParameter(handle, 0, &value, &value2, &type, name, sizeof name), 1);
  // An infinite value still counts as a successful read, so callers have to expect numbers that
  // are not finite.
  EXPECT_TRUE(std::isinf(value));
  EXPECT_FLOAT_EQ(value2, 99999999999.0f);
  zarvoCloseBuoyFile(handle);
}

TEST(MalformedFilesTest, OverLongLinesAreRefusedAndTheRestRead) {
  BuoyFileHandle* handle = zarvoOpenBuoyFile(FixturePath("long_lines.kml").c_str());
  ASSERT_NE(handle, nullptr);
  // Taken before the walk, this is the count of the first placemark alone. Refused lines are part
  // of it, so an index below the count may still fail to read.
  ASSERT_EQ(zarvoGetBuoyParametersCount(handle), 4);
  const Walk walk = WalkAll(handle);
  EXPECT_EQ(walk.parsedParameters, 2) << "air temperature and dew point";
  zarvoCloseBuoyFile(handle);
}

TEST(MalformedFilesTest, EncodingsAreConvertedToUtf8) {
  struct Case {
    const char* file;
    const char* name;
  };
  // The first literal is split because a hex escape takes in every hex digit that follows, and the
  // "a" of "a Blanca" is one.
  const Case cases[] = {{"latin1.kml", "Bah\xc3\xad" "a Blanca"}, {"utf16.kml", "B\xc3\xb8lgen"}};
  for (const auto& c : cases) {
    BuoyFileHandle* handle = zarvoOpenBuoyFile(FixturePath(c.file).c_str());
    ASSERT_NE(handle, nullptr) << c.file;
    EXPECT_EQ(WalkAll(handle).names, std::vector<std::string>{c.name}) << c.file;
    zarvoCloseBuoyFile(handle);
  }
  // Bytes that are not UTF-8 pass through as they are.
  BuoyFileHandle* handle = zarvoOpenBuoyFile(FixturePath("bad_utf8.kml").c_str());
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(WalkAll(handle).placemarks, 9);
  zarvoCloseBuoyFile(handle);
}

TEST(MalformedFilesTest, DeeplyNestedFoldersStillGiveTheirPlacemark) {
  BuoyFileHandle* handle = zarvoOpenBuoyFile(FixturePath("deep_nesting.kml").c_str());
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(WalkAll(handle).names, std::vector<std::string>{"DEEP"});
  // The failed move that ended the walk left the handle on its only placemark, so the type is that
  // of DEEP.
  EXPECT_EQ(zarvoGetBuoyType(handle), ZARVO_BUOY_SHIP);
  zarvoCloseBuoyFile(handle);
}

}  // namespace
}  // namespace zarvo::buoy
