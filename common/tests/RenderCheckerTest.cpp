/*
 * Runs RenderChecker against small grey pictures in temporary folders and checks both its verdicts
 * and the files it leaves. The fixture writes one reference, grey.png at level 100, and each test
 * varies the picture, the tolerance or the name. Since every picture has about 100 pixels,
 * differing shares can be read as percentages.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/testing/RenderChecker.h"
#include "common/testing/TemporaryFolder.h"

namespace {

using zarvo::test_support::Picture;
using zarvo::test_support::PictureTolerance;
using zarvo::test_support::ReadPng;
using zarvo::test_support::RenderChecker;
using zarvo::test_support::TemporaryFolder;
using zarvo::test_support::WritePng;

// A 10 x 10 grey picture.
Picture Grey(uint8_t level) {
  Picture picture{10, 10, {}};
  for (int i = 0; i < 100; ++i) picture.rgba.insert(picture.rgba.end(), {level, level, level, 255});
  return picture;
}

// The first `count` pixels' red channel raised by `by`.
Picture WithRedRaised(Picture picture, int count, int by) {
  // The channel is a byte and would wrap past 255, so level plus `by` has to stay within it.
  for (int i = 0; i < count; ++i) picture.rgba[static_cast<size_t>(i) * 4] += static_cast<uint8_t>(by);
  return picture;
}

class RenderCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A value inherited from the caller's environment would make every check write a reference and
    // pass.
    unsetenv("ZARVO_WRITE_REFERENCE");
    ASSERT_TRUE(WritePng(references_.Path().string() + "/grey.png", Grey(100)));
  }
  bool Exists(const std::string& path) const { return std::filesystem::exists(path); }

  TemporaryFolder references_;
  TemporaryFolder output_;
  // Declared after the two folders because its initialiser uses their paths. The "pictures"
  // subfolder does not exist yet, so the checker has to create it.
  RenderChecker checker_{references_.Path().string(), output_.Path().string() + "/pictures"};
};

TEST_F(RenderCheckerTest, ToleranceDecidesAndOnlyFailuresLeavePictures) {
  const struct {
    const char* what;
    Picture picture;
    PictureTolerance tolerance;
    bool matches;
  } cases[] = {
      {"the same picture", Grey(100), {0, 0.0}, true},
      {"alpha is not compared", [] { Picture p = Grey(100); p.rgba[3] = 0; return p; }(), {0, 0.0}, true},
      {"within the channel tolerance", WithRedRaised(Grey(100), 100, 8), {8, 0.0}, true},
      {"one step past it", WithRedRaised(Grey(100), 100, 9), {8, 0.0}, false},
      {"as many differing pixels as the share allows", WithRedRaised(Grey(100), 5, 50), {0, 0.05}, true},
      {"one more", WithRedRaised(Grey(100), 6, 50), {0, 0.05}, false},
  };
  for (const auto& c : cases) {
    // Clears what an earlier failing case wrote; otherwise the next matching case would find those
    // files and seem to have left them.
    std::filesystem::remove_all(output_.Path().string() + "/pictures");
    EXPECT_EQ(static_cast<bool>(checker_.Check("grey", c.picture, c.tolerance)), c.matches) << c.what;
    EXPECT_EQ(Exists(checker_.OutputPath("grey")), !c.matches) << c.what;
    EXPECT_EQ(Exists(checker_.DifferencePath("grey")), !c.matches) << c.what;
  }
}

TEST_F(RenderCheckerTest, DifferenceImageMarksTheDifferingPixelsInRed) {
  ASSERT_FALSE(checker_.Check("grey", WithRedRaised(Grey(100), 3, 20), {0, 0.0}));
  Picture picture;
  ASSERT_TRUE(ReadPng(checker_.OutputPath("grey"), picture));
  // 100 raised by 20: the file holds the picture under test, not the reference.
  EXPECT_EQ(picture.rgba[0], 120);
  Picture difference;
  ASSERT_TRUE(ReadPng(checker_.DifferencePath("grey"), difference));
  ASSERT_EQ(difference.rgba.size(), picture.rgba.size());
  for (size_t i = 0; i < 100; ++i) {
    const uint8_t* p = &difference.rgba[i * 4];
    if (i < 3) {
      // The difference is only 20, so red is lifted to the minimum of 128.
      EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{128, 0, 0})) << i;
    } else {
      // The reference level of 100 divided by 4.
      EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{25, 25, 25})) << i;
    }
  }
}

TEST_F(RenderCheckerTest, MissingReferenceOrOtherSizeFailsWithThePictureWritten) {
  // This tolerance accepts any pixels at all, so the failures in this test can only come from the
  // missing reference, the size or the buffer.
  const ::testing::AssertionResult missing = checker_.Check("absent", Grey(100), {255, 1.0});
  EXPECT_FALSE(missing);
  EXPECT_NE(std::string(missing.message()).find("no readable reference"), std::string::npos) << missing.message();
  EXPECT_TRUE(Exists(checker_.OutputPath("absent")));

  Picture wider{11, 10, std::vector<uint8_t>(11 * 10 * 4, 100)};
  const ::testing::AssertionResult size = checker_.Check("grey", wider, {255, 1.0});
  EXPECT_FALSE(size);
  EXPECT_NE(std::string(size.message()).find("11 x 10"), std::string::npos) << size.message();
  EXPECT_TRUE(Exists(checker_.OutputPath("grey")));

  // One byte short, 399 instead of 400, which the checker refuses before it looks at the
  // reference.
  Picture torn = Grey(100);
  torn.rgba.pop_back();
  EXPECT_FALSE(checker_.Check("grey", torn, {255, 1.0}));
}

TEST_F(RenderCheckerTest, WriteReferenceReplacesTheReference) {
  setenv("ZARVO_WRITE_REFERENCE", "1", 1);
  EXPECT_TRUE(checker_.Check("grey", Grey(30), {0, 0.0}));
  // Has to be unset before the next checks, which would otherwise write again instead of
  // comparing.
  unsetenv("ZARVO_WRITE_REFERENCE");
  EXPECT_TRUE(checker_.Check("grey", Grey(30), {0, 0.0}));
  // The old level fails now, which shows that the reference on disk was really replaced.
  EXPECT_FALSE(checker_.Check("grey", Grey(100), {0, 0.0}));
}

}  // namespace
