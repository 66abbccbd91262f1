/*
 * Checks how description text becomes an update time and a numbered list of observations, and how
 * one observation line yields a name, a type and two values. Single-line tests go through
 * ParseLine, which places the line after a valid time and reads it back at index 0. The other
 * tests build whole descriptions to probe line counting, calendar arithmetic and concurrent reads,
 * or compare the library's search with a plain regular expression search.
 */
#include "buoy/BuoyData.h"
#include "common/tests/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace zarvo::buoy {
namespace {

constexpr int kJune7th2019At1950 = 1559937000;  // 2019-06-07 19:50:00 UTC

// The starting values are ones the tested lines do not produce, so a failed parse can be shown to
// have left its outputs alone.
struct Parsed {
  bool ok = false;
  std::string name = "untouched";
  int type = -7;
  double value = -7;
  double value2 = -7;
};

Parsed ParseLine(const std::string& line) {
  // Both additions are needed: without a time no lines are counted, and a last line without its
  // line feed is not counted either.
  BuoyData data("06/07/2019 1950 UTC\n" + line + "\n");
  Parsed parsed;
  parsed.ok = data.GetParameter(0, parsed.name, parsed.type, parsed.value, parsed.value2);
  return parsed;
}

TEST(BuoyDataTest, PatternTextsAreTheFeedsOwn) {
  EXPECT_STREQ(BuoyTimePattern(), R"((\d{2})/(\d{2})/(\d{4}) (\d{2})(\d{2}) UTC)");
  // Pinning the length makes an edit to the pattern fail here even when the sample lines still
  // match.
  EXPECT_EQ(std::string(BuoyObservationPattern()).size(), 157u);
}

TEST(BuoyDataTest, TimeAndLinesAfterIt) {
  BuoyData three("Last Updated: 06/07/2019 1950 UTC\nWinds: N (0&#176;) 1 kts\nTide: 1 ft\nDew Point: 2 &#176;F\n");
  EXPECT_EQ(three.GetUpdateTime(), kJune7th2019At1950);
  EXPECT_EQ(three.GetParametersCount(), 3);

  // Three lines follow the time, but the last has no line feed, so two are counted.
  BuoyData lastUnterminated("06/07/2019 1950 UTC\nWinds: N (0&#176;) 1 kts\nTide: 1 ft\nDew Point: 2 &#176;F");
  EXPECT_EQ(lastUnterminated.GetParametersCount(), 2);

  // The Tide line before the time is ignored. Index 0 is " trailing", the blank lines are skipped
  // and index 1 is the second Tide line, so reading 1 rather than 9 below proves where counting
  // starts.
  BuoyData blankLines("Tide: 9 ft\nheader 06/07/2019 1950 UTC trailing\n\n\nTide: 1 ft\n\n");
  EXPECT_EQ(blankLines.GetParametersCount(), 2) << "the text after the time on its line counts as a line";
  std::string name;
  int type = 0;
  double value = 0;
  double value2 = 0;
  ASSERT_TRUE(blankLines.GetParameter(1, name, type, value, value2));
  EXPECT_EQ(name, "Tide");
  EXPECT_DOUBLE_EQ(value, 1.0);
}

TEST(BuoyDataTest, NoTimeOrNoRecentDataGiveNothing) {
  // "No recent data" cancels the whole description whether it stands before or after the time. The
  // last two texts show that month and day need two digits and that the zone must be UTC.
  for (const char* description :
       {"", "Winds: N (0&#176;) 1 kts\n", "No recent data\n06/07/2019 1950 UTC\nTide: 1 ft\n",
        "06/07/2019 1950 UTC\nTide: 1 ft\nNo recent data\n", "6/7/2019 1950 UTC\nTide: 1 ft\n",
        "06/07/2019 1950 GMT\nTide: 1 ft\n"}) {
    BuoyData data(description);
    EXPECT_EQ(data.GetUpdateTime(), 0) << description;
    EXPECT_EQ(data.GetParametersCount(), 0) << description;
  }
}

TEST(BuoyDataTest, CalendarFieldsOutOfRangeRollOver) {
  EXPECT_EQ(BuoyData("13/01/2019 0000 UTC\n").GetUpdateTime(), 1577836800) << "month 13 is January";
  // The epoch itself also gives 0, the value used for a missing time, so 0 alone does not tell the
  // two apart. The next case is one minute earlier and gives -60.
  EXPECT_EQ(BuoyData("01/01/1970 0000 UTC\n").GetUpdateTime(), 0);
  EXPECT_EQ(BuoyData("12/31/1969 2359 UTC\n").GetUpdateTime(), -60);
}

// Only 32 bits of the time are kept: past 2038-01-19 03:14:07 it wraps.
TEST(BuoyDataTest, TimesPast2038WrapToNegative) {
  // 03:14:00 is 7 seconds before the largest signed 32-bit value, 2147483647. One minute later the
  // count is 2147483700, which is 53 too large and wraps to -2147483596; read as unsigned it is
  // still the true count.
  EXPECT_EQ(BuoyData("01/19/2038 0314 UTC\n").GetUpdateTime(), 2147483640);
  const int wrapped = BuoyData("01/19/2038 0315 UTC\n").GetUpdateTime();
  EXPECT_LT(wrapped, 0);
  EXPECT_EQ(static_cast<uint32_t>(wrapped), 2147483700u);
}

TEST(BuoyDataTest, ObservationLinesByType) {
  struct Case {
    const char* line;
    const char* name;
    int type;
    double value;
    double value2;
  };
  // A wind line gives the speed as value and the angle as value2, or 0 when it has no angle; a
  // wave direction line gives its angle as value. Where a line holds two readings, the first is
  // taken. Types depend on the exact case of the name: "Air temperature" and "Dominant Wave
  // Period" both become other. In the last case the name starts after the digits and keeps its
  // space, so " Winds" is not a wind and its 225 is dropped.
  const Case cases[] = {
      {"Winds: SW (225&#176;) 12.3 kts", "Winds", kParameterWind, 12.3, 225},
      {"Winds: 12.3 kts", "Winds", kParameterWind, 12.3, 0},
      {"Winds: N (-5&#176;) -2 kts gusting", "Winds", kParameterWind, -2, -5},
      {"Atmospheric Pressure: 30.06 in (1018.0 mb)", "Atmospheric Pressure", kParameterPressure, 30.06, 0},
      {"Air Temperature: 70.0 &#176;F", "Air Temperature", kParameterAirTemperature, 70, 0},
      {"Air temperature: 70.0 &#176;F", "Air temperature", kParameterOther, 70, 0},
      {"Water Temperature: 64.4 &#176;F (18.0&#176;C)", "Water Temperature", kParameterWaterTemperature, 64.4, 0},
      {"Significant Wave Height: 3.9 ft", "Significant Wave Height", kParameterWaveHeight, 3.9, 0},
      {"Dominant Wave period: 8 sec", "Dominant Wave period", kParameterWavePeriod, 8, 0},
      {"Dominant Wave Period: 8 sec", "Dominant Wave Period", kParameterOther, 8, 0},
      {"Mean Wave Direction: SW (225&#176;)", "Mean Wave Direction", kParameterWaveDirection, 225, 0},
      {"Tide (ft): -0.42 ft", "Tide (ft)", kParameterTide, -0.42, 0},
      {"Predicted Tide: 1.5 ft", "Predicted Tide", kParameterTide, 1.5, 0},
      {"Visibility: 5.0 nmi", "Visibility", kParameterVisibility, 5, 0},
      {"Dew Point: 55.0 &#176;F (12.8&#176;C)", "Dew Point", kParameterDewPoint, 55, 0},
      {"Pressure Tendency: +0.03 in (+1.0 mb)", "Pressure Tendency", kParameterOther, 0.03, 0},
      {"12 Winds: SW (225&#176;) 12.3 kts", " Winds", kParameterOther, 12.3, 0},
  };
  for (const auto& c : cases) {
    const Parsed parsed = ParseLine(c.line);
    ASSERT_TRUE(parsed.ok) << c.line;
    EXPECT_EQ(parsed.name, c.name) << c.line;
    EXPECT_EQ(parsed.type, c.type) << c.line;
    EXPECT_NEAR(parsed.value, c.value, 1e-12) << c.line;
    EXPECT_NEAR(parsed.value2, c.value2, 1e-12) << c.line;
  }
}

TEST(BuoyDataTest, ValuesReadTheSameUnderACommaDecimalLocale) {
  zarvo::test::CommaDecimalLocale locale;
  // Without this check a machine lacking the locale would pass the test while still using a
  // decimal point. A number reader that followed the comma locale would stop at the point and read
  // 30.06 as 30.
  ASSERT_TRUE(locale.active()) << zarvo::test::CommaDecimalLocale::kName << " is missing: run scripts/install-deps.sh";
  const struct {
    const char* line;
    double value;
  } cases[] = {{"Atmospheric Pressure: 30.06 in (1018.0 mb)", 30.06},
               {"Tide (ft): -0.42 ft", -0.42},
               {"Winds: SW (225&#176;) 12.3 kts", 12.3}};
  for (const auto& c : cases) {
    const Parsed parsed = ParseLine(c.line);
    ASSERT_TRUE(parsed.ok) << c.line;
    EXPECT_NEAR(parsed.value, c.value, 1e-12) << c.line;
  }
}

TEST(BuoyDataTest, LinesThatDoNotMatchFailAndLeaveTheOutputs) {
  // Each line breaks one part of the form: no colon, no number, no unit, letters run on to the
  // numbers, an empty name, and a degree sign given as raw bytes instead of the entity.
  for (const char* line : {"Winds SW (225&#176;) 12.3 kts", "Winds: calm", "Air Temperature: 70.0", "Location: 34.7N 72.3W",
                           ": 1 kts", "Mean Wave Direction: SW (225\xc2\xb0)"}) {
    const Parsed parsed = ParseLine(line);
    EXPECT_FALSE(parsed.ok) << line;
    EXPECT_EQ(parsed.name, "untouched");
    EXPECT_EQ(parsed.type, -7);
    EXPECT_EQ(parsed.value, -7);
  }
  BuoyData data("06/07/2019 1950 UTC\nTide: 1 ft\n");
  std::string name;
  int type = 0;
  double value = 0;
  double value2 = 0;
  // The description has one observation, so index 1 is just past the end and -1 just before the
  // start.
  EXPECT_FALSE(data.GetParameter(1, name, type, value, value2));
  EXPECT_FALSE(data.GetParameter(-1, name, type, value, value2));
}

// The standard matcher overflows the stack near 27,000 characters and takes
// seconds on 20,000 without a colon; such lines are refused unread.
TEST(BuoyDataTest, OverLongLinesAreRefusedBeforeMatching) {
  const std::string padding(kMaxObservationLineLength, ' ');
  // "Tide:" has 5 characters and "1 ft" has 4, so this padding makes the line one shorter than the
  // limit. Two more spaces below take it one over.
  const std::string fits = "Tide:" + std::string(kMaxObservationLineLength - 10, ' ') + "1 ft";
  ASSERT_EQ(fits.size(), kMaxObservationLineLength - 1);
  EXPECT_TRUE(ParseLine(fits).ok);
  EXPECT_FALSE(ParseLine(fits + "  ").ok);
  // This line has a proper form apart from its length, so the refusal comes from the limit.
  EXPECT_FALSE(ParseLine("Winds: SW (225&#176;) " + std::string(30000, '1') + " kts").ok);
  EXPECT_FALSE(ParseLine(std::string(20000, 'W')).ok);
}

TEST(BuoyDataTest, NameRunsAndDigitRunsStayCheap) {
  // Lines within the limit built to make a backtracking matcher work hard.
  std::string manyNames;
  for (int k = 0; k < 113; ++k) {
    manyNames += "1A:";
  }
  // The lines are 1000, 1023, 1020 and 1021 characters long. None has a unit after a number, so a
  // matcher has to try its alternatives before it gives up. The assertions check the result alone;
  // a loss of speed shows in the running time.
  const std::vector<std::string> lines = {
      std::string(1000, 'A'),
      std::string(500, 'A') + ": " + std::string(520, '1') + " ",
      [] { std::string s; while (s.size() < 1020) s += "A: "; return s; }(),
      manyNames + " " + std::string(680, '1') + " ",
  };
  for (const auto& line : lines) {
    EXPECT_FALSE(ParseLine(line).ok);
  }
}

// The observation search skips starts that cannot hold the first match; it
// must find exactly what a plain search of the pattern finds, groups and all.
TEST(BuoyDataTest, ObservationSearchAgreesWithAPlainSearch) {
  const std::regex plain(BuoyObservationPattern());
  const std::vector<std::string> tokens = {
      "Winds:", "Tide", "A", ":", ": ", " ", " 12.3 kts", " -1 F", " 7 &#176;F", " SW (225&#176;)",
      " N (-5&#176;)", "SW", "(", ")", "225", "+3", "1.", "&#176;", "kts", "x", "1A:", " 9",
      "\r", std::string(1, '\0')};
  // A fixed seed repeats the same lines on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(20190607);
  std::uniform_int_distribution<size_t> pick(0, tokens.size() - 1);
  std::uniform_int_distribution<int> length(0, 16);
  int matched = 0;
  for (int round = 0; round < 6000; ++round) {
    std::string line;
    // Zero to sixteen fragments are joined, so the empty line is covered as well as near misses
    // and several candidates on one line.
    for (int n = length(random); n > 0; --n) {
      line += tokens[pick(random)];
    }
    std::smatch expected;
    std::smatch actual;
    const bool found = std::regex_search(line, expected, plain);
    ASSERT_EQ(SearchObservation(line, actual), found) << line;
    if (!found) {
      continue;
    }
    ++matched;
    for (size_t group = 0; group < expected.size(); ++group) {
      // Optional groups, such as the wind angle, may take no part in a match, and both searches
      // must agree on that before positions are compared.
      ASSERT_EQ(actual[group].matched, expected[group].matched) << line << " group " << group;
      if (expected[group].matched) {
        // Offsets are compared because equal text could come from a different place in a line that
        // repeats a name or number.
        ASSERT_EQ(actual[group].first - line.cbegin(), expected[group].first - line.cbegin())
            << line << " group " << group;
        ASSERT_EQ(actual.length(group), expected.length(group)) << line << " group " << group;
      }
    }
  }
  EXPECT_GT(matched, 600) << "the generated lines should match often enough to compare groups";
}

TEST(BuoyDataTest, ParametersCanBeReadFromSeveralThreads) {
  BuoyData data("06/07/2019 1950 UTC\nWinds: SW (225&#176;) 12.3 kts\nTide: 1 ft\n");
  std::vector<std::thread> threads;
  // Each thread writes to its own element, so the counters need no lock; they are read after the
  // joins.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&data, &failures, t] {
      for (int i = 0; i < 200; ++i) {
        std::string name;
        int type = 0;
        double value = 0;
        double value2 = 0;
        // Even rounds read the wind line and also check its angle of 225, odd rounds the tide
        // line. A matcher state shared between calls would show up as a mixed result.
        if (!data.GetParameter(i % 2, name, type, value, value2) || (i % 2 == 0 && value2 != 225)) {
          ++failures[static_cast<size_t>(t)];
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace zarvo::buoy
