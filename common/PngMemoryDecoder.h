#ifndef ZARVO_COMMON_PNG_MEMORY_DECODER_H
#define ZARVO_COMMON_PNG_MEMORY_DECODER_H

#include <cstddef>
#include <cstdint>
#include <vector>

// The one libpng decoder of the system, for PNG images held in memory: the
// GRIB reader's PNG packing and the chart tiles of the rendering engine.
namespace zarvo::png {

enum class PixelFormat {
  // Each pixel's samples as stored, big-endian, in bitsPerPixel bits; grey
  // depths of 1, 2 and 4 bits are widened to one octet each, values kept.
  // Palette images and pixels wider than 32 bits are refused.
  Samples,
  // Eight-bit red, green, blue and alpha whatever the colour type.
  Rgba,
};

enum class DecodeStatus {
  Ok,
  SetupFailed,        // libpng could not be set up
  InformationFailed,  // its information structure could not be made
  NotDecodable,       // not a PNG, corrupt, truncated or refused by the format
  TooLarge,           // more pixels than allowed; nothing decoded
};

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  int bitsPerPixel = 0;
  std::vector<uint8_t> pixels;  // rows top first, without padding
};

// Decodes the PNG of `size` bytes at `data`. Width and height are filled in
// once the header is read, also when the image is refused as too large.
DecodeStatus Decode(const uint8_t* data, size_t size, PixelFormat format, uint64_t maxPixels, Image& image);

}  // namespace zarvo::png

#endif
