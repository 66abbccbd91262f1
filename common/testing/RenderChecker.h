#ifndef ZARVO_COMMON_TESTING_RENDER_CHECKER_H
#define ZARVO_COMMON_TESTING_RENDER_CHECKER_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zarvo::test_support {

// A picture as the checker sees it: RGBA, 8 bits a channel, rows top first.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
};

// How far a picture may stray from its reference. A pixel differs when one of
// its colour channels (alpha is not compared) is off by more than `channel`;
// the picture matches while no more than `differingShare` of its pixels differ.
struct PictureTolerance {
  int32_t channel = 0;
  double differingShare = 0.0;
};

// The outcome of comparing two pictures of the same size.
struct PictureDifference {
  size_t differingPixels = 0;
  // Differing pixels in red, as bright as their largest channel difference;
  // the others as the reference, dimmed to a quarter.
  Picture image;
};
PictureDifference Compare(const Picture& picture, const Picture& reference, int32_t channelTolerance);

// False, with the picture left empty, when the file is missing or not a PNG.
bool ReadPng(const std::string& path, Picture& picture);
bool WritePng(const std::string& path, const Picture& picture);

// Compares pictures with named references: the reference of name N is N.png
// in the reference folder (by default the tree's tests/reference/, one folder
// for every picture test). A picture that does not match is written as N.png
// into the output folder, its difference image beside it as
// N.difference.png; the output folder is ZARVO_TEST_PICTURES when set, else
// test-pictures/ of the build tree. With ZARVO_WRITE_REFERENCE=1 a check
// writes the picture as the new reference instead, and passes.
class RenderChecker {
 public:
  RenderChecker();
  RenderChecker(std::string referenceFolder, std::string outputFolder);

  ::testing::AssertionResult Check(const std::string& name, const Picture& picture,
                                   const PictureTolerance& tolerance) const;

  std::string ReferencePath(const std::string& name) const;
  std::string OutputPath(const std::string& name) const;
  std::string DifferencePath(const std::string& name) const;

 private:
  ::testing::AssertionResult Mismatch(const std::string& name, const Picture& picture, const std::string& why,
                                      const Picture* difference) const;

  std::string referenceFolder_;
  std::string outputFolder_;
};

}  // namespace zarvo::test_support

#endif
