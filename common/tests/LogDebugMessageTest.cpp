/*
 * Checks the debug log's line layout, which is a 14-character time prefix, the message cut to 511
 * characters, then CR LF, and how ZARVO_DEBUG_LOG picks the sink: a file path, "stderr", or
 * nothing when unset. The LogSink tests point the variable at a file of their own and read it
 * back.
 */
#include "common/LogDebugMessage.h"
#include "common/testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

// Counts in units of 100 ns since 1970, so 10,000,000 a second and 10,000 a millisecond. The extra
// 1234 is a fraction of a millisecond (0.1234 ms) that the prefix must drop.
int64_t TicksAt(int hour, int minute, int second, int millisecond) {
  const int64_t dayStart = 1718323200LL;  // 2024-06-14 00:00:00 UTC
  const int64_t seconds = dayStart + hour * 3600 + minute * 60 + second;
  return seconds * 10000000 + static_cast<int64_t>(millisecond) * 10000 + 1234;
}

// GoogleTest builds a new fixture for each test, so each one starts with a new folder and no log
// file.
class LogSink : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.File("debug.log");
    setenv("ZARVO_DEBUG_LOG", path_.c_str(), 1);
  }
  // The environment belongs to the whole process; without this, later tests would inherit the
  // path.
  void TearDown() override {
    unsetenv("ZARVO_DEBUG_LOG");
  }
  std::string Written() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  zarvo::test_support::TemporaryFolder folder_{"zarvo-log"};
  std::filesystem::path path_;
};

TEST(DebugLogPrefix, FormatsMinuteSecondMillisecondWithZeroPadding) {
  struct Case {
    int64_t ticks;
    const char* expected;
  } cases[] = {
      {TicksAt(12, 34, 56, 789), "[34:56.789] - "},
      {TicksAt(9, 5, 3, 7), "[05:03.007] - "},
      {TicksAt(0, 0, 0, 0), "[00:00.000] - "},
      {TicksAt(23, 59, 59, 999), "[59:59.999] - "},
  };
  for (const Case& c : cases) {
    char prefix[19] = {};
    // The 14 does not count the terminating zero, which needs a fifteenth byte of the buffer.
    EXPECT_EQ(FormatDebugLogPrefix(c.ticks, prefix, sizeof prefix), 14);
    EXPECT_STREQ(prefix, c.expected);
  }
}

TEST_F(LogSink, WritesPrefixMessageAndLineEnd) {
  LogDebugMessage("--->%s %d", "RenderMap", 42);
  const std::string line = Written();
  // The time of the call is unknown, so the prefix is matched by pattern.
  EXPECT_TRUE(std::regex_match(line, std::regex(R"(\[\d\d:\d\d\.\d\d\d\] - --->RenderMap 42\r\n)")))
      << line;
}

TEST_F(LogSink, CutsLongMessagesAfter511Characters) {
  const std::string longText(600, 'x');
  LogDebugMessage("%s", longText.c_str());
  const std::string line = Written();
  // substr throws when its start lies past the end, so a short line has to stop the test here.
  ASSERT_GE(line.size(), 14u);
  EXPECT_EQ(line.substr(14), std::string(511, 'x') + "\r\n");
}

TEST_F(LogSink, EmptyFormatWritesPrefixAndLineEndOnly) {
  LogDebugMessage("%s", "");
  const std::string line = Written();
  // 14 characters of prefix plus CR LF.
  EXPECT_EQ(line.size(), 16u);
  EXPECT_EQ(line.substr(14), "\r\n");
}

TEST_F(LogSink, AppendsLinesInOrder) {
  LogDebugMessage("first");
  LogDebugMessage("second");
  const std::string text = Written();
  EXPECT_NE(text.find("first\r\n"), std::string::npos);
  EXPECT_LT(text.find("first"), text.find("second"));
}

TEST(DebugLogSilence, UnsetVariableWritesNothing) {
  unsetenv("ZARVO_DEBUG_LOG");
  testing::internal::CaptureStderr();
  LogDebugMessage("nothing to see");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DebugLogSilence, StderrSinkWritesToStandardError) {
  setenv("ZARVO_DEBUG_LOG", "stderr", 1);
  testing::internal::CaptureStderr();
  LogDebugMessage("to stderr");
  const std::string text = testing::internal::GetCapturedStderr();
  // No fixture cleans up after this test, so it unsets the variable itself.
  unsetenv("ZARVO_DEBUG_LOG");
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[\d\d:\d\d\.\d\d\d\] - to stderr\r\n)"))) << text;
}

}  // namespace
