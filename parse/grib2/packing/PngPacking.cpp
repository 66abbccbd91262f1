/*
 * Unpacks fields whose samples are stored as a PNG image. decode_png turns the stream into raw
 * big-endian samples and maps the decoder's status to a number. UnpackPng checks that there is one
 * pixel per point with data, then hands the samples to unpk_simple for scaling and the bitmap.
 */
#include "parse/grib2/packing/PngPacking.h"

#include "parse/grib2/packing/SimplePacking.h"

#include "common/PngMemoryDecoder.h"
#include "parse/ReaderDiagnostic.h"

#include <cstdio>
#include <utility>

namespace zarvo::parse::grib2 {

int decode_png(const uint8_t* stream, size_t size, uint64_t maxPixels, uint32_t* width, uint32_t* height,
               std::vector<uint8_t>& pixels, int* bitsPerPixel) {
  png::Image image;
  const png::DecodeStatus status = png::Decode(stream, size, png::PixelFormat::Samples, maxPixels, image);
  *width = image.width;
  *height = image.height;
  // Width and height are stored for every status, but pixels and bitsPerPixel only change on Ok.
  switch (status) {
    case png::DecodeStatus::Ok:
      pixels = std::move(image.pixels);
      *bitsPerPixel = image.bitsPerPixel;
      return 0;
    case png::DecodeStatus::SetupFailed:
      return -1;
    case png::DecodeStatus::InformationFailed:
      return -2;
    case png::DecodeStatus::TooLarge:
      return -4;
    case png::DecodeStatus::NotDecodable:
      // Leaves the switch for the -3 below it, which also covers a status not listed here.
      break;
  }
  return -3;
}

int UnpackPng(const DataSections& data, float* values, UnpackError& error) {
  PackingScale scale;
  if (!ReadPackingScale(data, scale)) {
    return error.Fail("section 5 is too short for PNG packing");
  }
  // A constant field needs no image, so the stream is not decoded.
  if (scale.bits == 0) {
    FillConstantField(data, static_cast<float>(scale.Offset()), values);
    return 0;
  }
  std::vector<uint8_t> pixels;
  uint32_t width = 0;
  uint32_t height = 0;
  int bitsPerPixel = 0;
  const int result = decode_png(data.Packed(), data.PackedSize(), data.definedPoints, &width, &height, pixels,
                                &bitsPerPixel);
  if (result == -4) {
    if (data.bitmap) {
      PrintDiagnostic("png size mismatch");
    } else {
      PrintDiagnostic("png size mismatch w*h=%d", static_cast<int>(static_cast<uint64_t>(width) * height));
    }
    return error.Fail("PNG image is larger than the " + std::to_string(data.definedPoints) + " points with data");
  }
  if (result != 0) {
    PrintDiagnostic("unpk: png decode error %d", result);
    return error.Fail("PNG decode error " + std::to_string(result));
  }
  const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
  // decode_png has already refused images with too many pixels; this refuses those with too few.
  if (pixelCount != data.definedPoints) {
    if (data.bitmap) {
      PrintDiagnostic("png size mismatch");
    } else {
      PrintDiagnostic("png size mismatch w*h=%d", static_cast<int>(pixelCount));
    }
    return error.Fail("PNG image has " + std::to_string(pixelCount) + " pixels for " +
                      std::to_string(data.definedPoints) + " points with data");
  }
  // The sample width comes from the decoded image and not from section 5, because decode_png
  // widens small grey depths: a 4-bit image arrives with one octet per pixel.
  return unpk_simple(values, pixels.data(), pixels.size(), data.bitmap, bitsPerPixel, data.points,
                     scale.reference, scale.binaryFactor, scale.decimalFactor, error);
}

}  // namespace zarvo::parse::grib2
