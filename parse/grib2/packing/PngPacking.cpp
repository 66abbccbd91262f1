#include "parse/grib2/packing/PngPacking.h"

#include "parse/grib2/packing/SimplePacking.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace zarvo::parse::grib2 {
namespace {

constexpr size_t kSignatureSize = 8;

struct MemoryStream {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* stream = static_cast<MemoryStream*>(png_get_io_ptr(png));
  if (length > stream->size - stream->position) {
    png_error(png, "read past the end of section 7");
  }
  std::memcpy(out, stream->data + stream->position, length);
  stream->position += length;
}

// libpng reports through these; the long jump returns to decode_png, whose
// frame holds nothing that needs destruction after its setjmp.
[[noreturn]] void FailQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop endInfo = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr); }
};

// Image format checks done after the header, before any pixel is read.
// Returns the pixel width in bits after the transforms, or 0 when refused.
int PreparePixelFormat(png_structp png, png_infop info) {
  const int depth = png_get_bit_depth(png, info);
  const int colourType = png_get_color_type(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    return 0;
  }
  if (depth < 8) {
    // Grey samples of 1, 2 or 4 bits: one octet each, values unchanged.
    png_set_packing(png);
    return 8;
  }
  const int bits = depth * png_get_channels(png, info);
  return bits <= 32 ? bits : 0;
}

int DecodeRows(png_structp png, png_infop info, uint32_t width, uint32_t height, size_t rowBytes,
               std::vector<uint8_t>& pixels) {
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != rowBytes) {
    return -3;
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t row = 0; row < height; ++row) {
      png_read_row(png, pixels.data() + static_cast<size_t>(row) * rowBytes, nullptr);
    }
  }
  (void)width;
  return 0;
}

}  // namespace

int decode_png(const uint8_t* stream, size_t size, uint64_t maxPixels, uint32_t* width, uint32_t* height,
               std::vector<uint8_t>& pixels, int* bitsPerPixel) {
  if (size < kSignatureSize || png_sig_cmp(stream, 0, kSignatureSize) != 0) {
    return -3;
  }
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailQuietly, IgnoreWarning);
  if (!reader.png) {
    return -1;
  }
  reader.info = png_create_info_struct(reader.png);
  reader.endInfo = png_create_info_struct(reader.png);
  if (!reader.info || !reader.endInfo) {
    return -2;
  }
  MemoryStream source{stream, size, 0};
  png_set_read_fn(reader.png, &source, ReadFromMemory);
  if (setjmp(png_jmpbuf(reader.png))) {
    return -3;
  }
  png_read_info(reader.png, reader.info);
  const uint32_t w = png_get_image_width(reader.png, reader.info);
  const uint32_t h = png_get_image_height(reader.png, reader.info);
  *width = w;
  *height = h;
  if (static_cast<uint64_t>(w) * h > maxPixels) {
    return -4;
  }
  const int bits = PreparePixelFormat(reader.png, reader.info);
  if (bits == 0) {
    return -3;
  }
  const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bits / 8);
  pixels.assign(rowBytes * h, 0);
  if (DecodeRows(reader.png, reader.info, w, h, rowBytes, pixels) != 0) {
    return -3;
  }
  *bitsPerPixel = bits;
  return 0;
}

int UnpackPng(const DataSections& data, float* values, UnpackError& error) {
  PackingScale scale;
  if (!ReadPackingScale(data, scale)) {
    return error.Fail("section 5 is too short for PNG packing");
  }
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
      std::printf("png size mismatch");
    } else {
      std::printf("png size mismatch w*h=%d", static_cast<int>(static_cast<uint64_t>(width) * height));
    }
    return error.Fail("PNG image is larger than the " + std::to_string(data.definedPoints) + " points with data");
  }
  if (result != 0) {
    std::printf("unpk: png decode error %d", result);
    return error.Fail("PNG decode error " + std::to_string(result));
  }
  const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
  if (pixelCount != data.definedPoints) {
    if (data.bitmap) {
      std::printf("png size mismatch");
    } else {
      std::printf("png size mismatch w*h=%d", static_cast<int>(pixelCount));
    }
    return error.Fail("PNG image has " + std::to_string(pixelCount) + " pixels for " +
                      std::to_string(data.definedPoints) + " points with data");
  }
  return unpk_simple(values, pixels.data(), pixels.size(), data.bitmap, bitsPerPixel, data.points,
                     scale.reference, scale.binaryFactor, scale.decimalFactor, error);
}

}  // namespace zarvo::parse::grib2
