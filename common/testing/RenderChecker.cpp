/*
 * Judges a rendered RGBA picture against a PNG reference and leaves the evidence on disk when the
 * two disagree. Check first proves that the pixel buffer fits the stated size, because the code
 * after it indexes and writes the buffer without testing it again. It then either stores the
 * picture as the new reference or reads the old one, compares sizes, and hands both to Compare.
 * Failures found from the reading onwards go through Mismatch, which writes the picture and, if
 * there is one, the difference image.
 */
#include "common/testing/RenderChecker.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>

namespace zarvo::test_support {

namespace {

constexpr size_t kChannels = 4;

// Both sides are widened before multiplying, so large pictures do not overflow 32 bits. A negative
// side would turn into a huge count, which is why Check tests the signs first.
size_t PixelCount(const Picture& picture) {
  return static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string FolderFromEnvironment(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// Read again on each call, so a test can switch the mode on and off around a single check. Only
// the exact text "1" turns it on.
bool WritesReferences() {
  const char* value = std::getenv("ZARVO_WRITE_REFERENCE");
  return value != nullptr && std::string(value) == "1";
}

// Looks at red, green and blue only: (100, 100, 100) against (120, 95, 100) gives 20.
int32_t LargestChannelDifference(const uint8_t* a, const uint8_t* b) {
  int32_t largest = 0;
  for (size_t c = 0; c < 3; ++c) {
    largest = std::max(largest, std::abs(static_cast<int32_t>(a[c]) - static_cast<int32_t>(b[c])));
  }
  return largest;
}

}  // namespace

// Both pictures must have the same size and full buffers: the loop runs over the pixels of
// `picture` and reads `reference` at the same offsets without a bounds check.
PictureDifference Compare(const Picture& picture, const Picture& reference, int32_t channelTolerance) {
  PictureDifference result;
  result.image.width = picture.width;
  result.image.height = picture.height;
  result.image.rgba.resize(picture.rgba.size());
  for (size_t i = 0; i < PixelCount(picture); ++i) {
    const uint8_t* actual = &picture.rgba[i * kChannels];
    const uint8_t* expected = &reference.rgba[i * kChannels];
    uint8_t* out = &result.image.rgba[i * kChannels];
    const int32_t difference = LargestChannelDifference(actual, expected);
    // A difference equal to the tolerance still counts as a match.
    if (difference > channelTolerance) {
      ++result.differingPixels;
      // At least half bright, so that a small difference still shows.
      out[0] = static_cast<uint8_t>(std::max(128, difference));
      out[1] = 0;
      out[2] = 0;
    } else {
      // Integer division keeps these channels at 63 or less (100 becomes 25), well below the 128
      // or more of a marked pixel.
      for (size_t c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(expected[c] / 4);
    }
    // Opaque throughout, so the image stays visible where the compared pictures are transparent.
    out[3] = 255;
  }
  return result;
}

bool ReadPng(const std::string& path, Picture& picture) {
  picture = Picture{};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return false;
  }
  // Must be set between the two read calls: the first fills in the format from the file's header,
  // and this replaces it, so that PNG_IMAGE_SIZE below counts four bytes a pixel and libpng
  // converts to that layout.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // The pixels go into a local buffer first, so a file that breaks off midway leaves `picture`
  // empty. A row stride of 0 means rows without padding.
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    return false;
  }
  picture.width = static_cast<int32_t>(image.width);
  picture.height = static_cast<int32_t>(image.height);
  picture.rgba = std::move(pixels);
  return true;
}

// libpng is not told the length of the buffer, so the caller must ensure it holds width x height x
// 4 bytes. The folder must already exist.
bool WritePng(const std::string& path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr) != 0;
}

// Only the output folder can be moved through the environment, and it is looked up once, at
// construction.
RenderChecker::RenderChecker()
    : RenderChecker(ZARVO_REFERENCE_PICTURES, FolderFromEnvironment("ZARVO_TEST_PICTURES", ZARVO_TEST_PICTURES_DEFAULT)) {}

RenderChecker::RenderChecker(std::string referenceFolder, std::string outputFolder)
    : referenceFolder_(std::move(referenceFolder)), outputFolder_(std::move(outputFolder)) {}

std::string RenderChecker::ReferencePath(const std::string& name) const {
  return referenceFolder_ + "/" + name + ".png";
}

std::string RenderChecker::OutputPath(const std::string& name) const { return outputFolder_ + "/" + name + ".png"; }

std::string RenderChecker::DifferencePath(const std::string& name) const {
  return outputFolder_ + "/" + name + ".difference.png";
}

::testing::AssertionResult RenderChecker::Check(const std::string& name, const Picture& picture,
                                                const PictureTolerance& tolerance) const {
  // The sign tests come first, so PixelCount only sees positive sides and the share computed
  // further down never divides by zero.
  if (picture.width <= 0 || picture.height <= 0 || picture.rgba.size() != PixelCount(picture) * kChannels) {
    return ::testing::AssertionFailure() << name << ": the picture's size does not match its pixels";
  }
  // Comes before any reading, so a reference that does not exist yet can be made. The tolerance
  // plays no part here.
  if (WritesReferences()) {
    if (!WritePng(ReferencePath(name), picture)) {
      return ::testing::AssertionFailure() << "cannot write the reference " << ReferencePath(name);
    }
    return ::testing::AssertionSuccess() << "wrote the reference " << ReferencePath(name);
  }
  Picture reference;
  if (!ReadPng(ReferencePath(name), reference)) {
    return Mismatch(name, picture, "no readable reference " + ReferencePath(name), nullptr);
  }
  // Has to precede Compare, which relies on equal sizes.
  if (reference.width != picture.width || reference.height != picture.height) {
    std::ostringstream why;
    why << "the picture is " << picture.width << " x " << picture.height << ", its reference " << reference.width
        << " x " << reference.height;
    return Mismatch(name, picture, why.str(), nullptr);
  }
  const PictureDifference difference = Compare(picture, reference, tolerance.channel);
  const double share = static_cast<double>(difference.differingPixels) / static_cast<double>(PixelCount(picture));
  // The limit itself passes: 5 differing pixels of 100 match a share of 0.05, 6 do not.
  if (share > tolerance.differingShare) {
    std::ostringstream why;
    why << difference.differingPixels << " pixels (" << share * 100.0 << " %) differ by more than "
        << tolerance.channel << " in a channel; " << tolerance.differingShare * 100.0 << " % may";
    return Mismatch(name, picture, why.str(), &difference.image);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RenderChecker::Mismatch(const std::string& name, const Picture& picture,
                                                   const std::string& why, const Picture* difference) const {
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  result << name << ": " << why;
  // An error here is not reported by itself: if the folder cannot be made, the writes below fail
  // and the message leaves out their paths, while the mismatch is still returned.
  std::error_code ignored;
  std::filesystem::create_directories(outputFolder_, ignored);
  if (WritePng(OutputPath(name), picture)) {
    result << "; the picture: " << OutputPath(name);
  }
  // Null when there was nothing to compare pixel by pixel, that is, without a readable reference
  // or with another size.
  if (difference != nullptr && WritePng(DifferencePath(name), *difference)) {
    result << ", the difference: " << DifferencePath(name);
  }
  return result;
}

}  // namespace zarvo::test_support
