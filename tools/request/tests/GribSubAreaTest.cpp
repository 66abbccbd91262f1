// The local service's GRIB cutter on its own: what it refuses and the edges
// of a cut. Values are checked against ecCodes in LocalServiceProgramTest.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tools/request/ForecastLibrary.h"
#include "tools/request/GribSubArea.h"
#include "tools/request/LocalService.h"
#include "tools/request/TestService.h"

namespace zarvo {
namespace testservice {
namespace {

constexpr int64_t kRun = 1765843200;  // 2025-12-16 00:00 UTC

// Reads the first GRIB2 message of a file that may hold many. A missing file or an implausible
// length gives an empty vector, which parse() is expected to refuse.
std::vector<uint8_t> firstMessage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(16);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), 16)) return {};
  uint64_t length = 0;
  // Section 0 is 16 octets long and holds the total message length, big-endian, in its last eight.
  for (size_t i = 8; i < 16; ++i) length = (length << 8) | bytes[i];
  if (length < 16 || length > (64u << 20)) return {};
  bytes.resize(length);
  in.read(reinterpret_cast<char*>(bytes.data()) + 16, static_cast<std::streamsize>(length - 16));
  // If the file ends early, the result keeps only the bytes that were there.
  bytes.resize(16 + static_cast<size_t>(in.gcount()));
  return bytes;
}

GribField globalField() {
  GribField field;
  std::string error;
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(field.parse(firstMessage(std::string(ZARVO_SERVICE_DATA_DIR) + "/global-1.grb2"), error)) << error;
  return field;
}

// Reads `count` octets as a big-endian number: 0x01 0x02 gives 258. The caller makes sure that
// they lie inside the vector.
uint32_t octets(const std::vector<uint8_t>& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
  return value;
}

TEST(GribSubAreaTest, ReadsTheFieldItServes) {
  const GribField field = globalField();
  EXPECT_EQ(field.meteoId(), kMeteoWindU);
  EXPECT_EQ(field.forecastHours(), 0);
  EXPECT_EQ(field.columns(), 360);
  EXPECT_EQ(field.rows(), 151);
  EXPECT_EQ(field.north(), 75000000);
  EXPECT_EQ(field.west(), 0);
}

TEST(GribSubAreaTest, RefusesMessagesItCannotCut) {
  std::string error;
  GribField field;
  // The GFS example: complex packing with spatial differencing.
  EXPECT_FALSE(field.parse(firstMessage(ZARVO_GRIB_EXAMPLES "/gfs.grb"), error));
  EXPECT_NE(error.find("simple packing"), std::string::npos) << error;
  auto message = globalField().message();
  // The damaged inputs are nothing at all, the bare magic word, a message cut short, and one that
  // claims edition 1 in octet 8.
  const std::vector<std::vector<uint8_t>> broken = {
      {},
      {'G', 'R', 'I', 'B'},
      std::vector<uint8_t>(message.begin(), message.begin() + 100),  // cut inside section 3
      [&] {
        auto grib1 = message;
        grib1[7] = 1;
        return grib1;
      }(),
  };
  for (const auto& bytes : broken) {
    GribField bad;
    // Cleared so that text left from an earlier parse cannot pass for this one's message.
    error.clear();
    EXPECT_FALSE(bad.parse(bytes, error));
    EXPECT_FALSE(error.empty());
  }
}

// A longitude of section 3 (sign and magnitude, millionths of a degree).
int64_t section3Longitude(const std::vector<uint8_t>& message, size_t offsetInSection) {
  // Starts behind the 16 octets of section 0 and hops from section to section: each begins with
  // its length in four octets, followed by its number.
  size_t at = 16;
  while (at + 5 <= message.size() && message[at + 4] != 3) at += octets(message, at, 4);
  // GRIB2 keeps the sign in the top bit instead of using two's complement, so 0x80000001 means -1.
  const uint32_t raw = octets(message, at + offsetInSection, 4);
  const int64_t magnitude = raw & 0x7fffffffu;
  return (raw & 0x80000000u) != 0 ? -magnitude : magnitude;
}

TEST(GribSubAreaTest, CutsAreBoundedByTheGrid) {
  const GribField field = globalField();
  struct Case {
    const char* name;
    int32_t top, bottom, left, right;
    uint32_t columns, rows;
  };
  // Box edges are in thousandths of a degree and the grid has one point per degree. From 178 to
  // 182 degrees lie 5 columns, from 1 to -1 degrees 3 rows. A box between 10.2 and 10.5 degrees
  // north holds no point, and zero columns stand for an empty cut.
  const Case cases[] = {
      {"whole globe and more", 90000, -90000, -180000, 180000, 360, 151},
      {"one point", 10000, 10000, 20000, 20000, 1, 1},
      {"between grid points", 10500, 10200, 20100, 20900, 0, 0},
      {"across the date line", 1000, -1000, 178000, 182000, 5, 3},
      {"box named a turn west", 1000, -1000, -362000, -358000, 5, 3},
      {"south of the grid", -80000, -85000, 0, 10000, 0, 0},
  };
  // A box starting at -362 degrees begins at the same meridian as 358, and the cut must write the
  // latter. Offset 50 is the first longitude of the grid, 59 the last.
  EXPECT_EQ(section3Longitude(field.cut(1000, -1000, -362000, -358000, kRun, 6), 50), 358000000);
  for (const auto& c : cases) {
    const auto cut = field.cut(c.top, c.bottom, c.left, c.right, kRun, 6);
    if (c.columns == 0) {
      EXPECT_TRUE(cut.empty()) << c.name;
      continue;
    }
    // Fatal, because the checks below index into the message.
    ASSERT_GT(cut.size(), 100u) << c.name;
    GribField reread;
    std::string error;
    ASSERT_TRUE(reread.parse(cut, error)) << c.name << ": " << error;
    EXPECT_EQ(static_cast<uint32_t>(reread.columns()), c.columns) << c.name;
    EXPECT_EQ(static_cast<uint32_t>(reread.rows()), c.rows) << c.name;
    EXPECT_EQ(reread.forecastHours(), 6) << c.name;
    // GRIB2 longitudes run from 0 to 360, as producers write them.
    for (const size_t longitude : {size_t{50}, size_t{59}}) {
      const int64_t written = section3Longitude(cut, longitude);
      EXPECT_TRUE(written >= 0 && written < 360000000) << c.name << ": " << written;
    }
    // The length field has eight octets: the upper four are zero for a message this small, and the
    // lower four must equal its new size.
    EXPECT_EQ(octets(cut, 8, 4), 0u);
    EXPECT_EQ(octets(cut, 12, 4), cut.size()) << "section 0 holds the new length";
    EXPECT_EQ(std::string(cut.end() - 4, cut.end()), "7777");
  }
}

TEST(GribSubAreaTest, LibraryRefusesWhatItCannotServe) {
  ForecastLibrary library;
  std::string error;
  EXPECT_FALSE(library.load("missing", "/nonexistent/set.grb2", error));
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(library.load("global-1", std::string(ZARVO_SERVICE_DATA_DIR) + "/global-1.grb2", error)) << error;
  // The last forecast hour is 240, which is why the request for hour 250 below must be refused.
  EXPECT_EQ(library.forecastHours("global-1").back(), 240);
  const auto unknown = library.cut("global-2", {kMeteoWindU}, {kRun}, 1000, 0, 0, 1000, kRun, 3, 240);
  EXPECT_EQ(unknown.statusCode, kStatusUnknownResource);
  const auto nothing = library.cut("global-1", {}, {kRun}, 1000, 0, 0, 1000, kRun, 3, 240);
  EXPECT_EQ(nothing.statusCode, kStatusNothingRequested);
  const auto late = library.cut("global-1", {kMeteoWindU}, {kRun + 250 * 3600}, 1000, 0, 0, 1000, kRun, 3, 240);
  EXPECT_EQ(late.statusCode, kStatusOutsideForecast);
  const auto absent = library.cut("global-1", {kMeteoWaveHeight}, {kRun}, 1000, 0, 0, 1000, kRun, 3, 240);
  EXPECT_EQ(absent.statusCode, kStatusOutsideRegion);
  // A request that can be met in part is served: wave height, refused when asked for alone, does
  // not spoil the wind. The time 4000 seconds after the run adds no forecast hour of its own, so
  // hours 0 and 3 remain.
  const auto served = library.cut("global-1", {kMeteoWindU, kMeteoWaveHeight}, {kRun, kRun + 3 * 3600, kRun + 4000},
                                  1000, 0, 0, 1000, kRun, 3, 240);
  EXPECT_EQ(served.statusCode, 0);
  EXPECT_EQ(served.forecastHours, (std::vector<int32_t>{0, 3}));
}

TEST(GribSubAreaTest, MeteoMaskSelectsFromTheResourcesList) {
  const std::vector<int64_t> offered = {10, 20, 30, 40};
  // Bit n selects entry n of the offered list: 0x5 has bits 0 and 2 set, giving 10 and 30.
  EXPECT_EQ(SelectedMeteoIds(0x5, offered), (std::vector<uint64_t>{10, 30}));
  // Bits 4 and 5 lie past the four entries and select nothing; likewise, a mask with all bits set
  // gives just the four offered.
  EXPECT_EQ(SelectedMeteoIds(0x30, offered), std::vector<uint64_t>{});
  EXPECT_EQ(SelectedMeteoIds(~0ull, offered), (std::vector<uint64_t>{10, 20, 30, 40}));
}

}  // namespace
}  // namespace testservice
}  // namespace zarvo
