/*
 * Decodes a PNG image held in memory into tightly packed rows. Decode checks the signature,
 * creates the libpng structures and leaves the reading to RunDecode, which takes the header,
 * applies the pixel limit, sets the transforms for the wanted format and reads the rows. An error
 * inside libpng jumps back to the setjmp in RunDecode and becomes a status. After a failure the
 * pixels are empty, but width and height may remain set.
 */
#include "common/PngMemoryDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace zarvo::png {
namespace {

constexpr size_t kSignatureSize = 8;

struct MemorySource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  // Compares with what is left instead of adding to the position, which could overflow.
  if (count > source->size - source->position) {
    png_error(png, "read past the end of the image");
  }
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

// libpng reports through these; the long jump returns to RunDecode.
[[noreturn]] void FailQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Everything the decoder touches after setjmp lives outside RunDecode's
// frame, so a libpng error unwinds no C++ object.
struct Decoder {
  png_structp png = nullptr;
  png_infop info = nullptr;
  MemorySource source{};
  // Runs on every way out of Decode, also when only the first structure was created.
  ~Decoder() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The transforms of the Samples format; the pixel width in bits, 0 when refused.
int PrepareSamples(png_structp png, png_infop info) {
  const int depth = png_get_bit_depth(png, info);
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
    return 0;
  }
  // Only grey images get here, so one sample is one pixel; packing gives each its own byte without
  // scaling its value.
  if (depth < 8) {
    png_set_packing(png);
    return 8;
  }
  const int bits = depth * png_get_channels(png, info);
  // Grey with alpha at 16 bits makes 32 and passes; RGB at 16 bits makes 48 and is refused.
  return bits <= 32 ? bits : 0;
}

// The transforms of the Rgba format; always 32 bits.
int PrepareRgba(png_structp png, png_infop info) {
  const int depth = png_get_bit_depth(png, info);
  const int colourType = png_get_color_type(png, info);
  if (depth == 16) png_set_strip_16(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_PALETTE) {
    // Adds an opaque fourth byte where the colour type has no alpha.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  return 32;
}

DecodeStatus RunDecode(Decoder& d, PixelFormat format, uint64_t maxPixels, Image& image) {
  // Must come before the libpng calls below, since their errors return here.
  if (setjmp(png_jmpbuf(d.png))) {
    return DecodeStatus::NotDecodable;
  }
  png_set_read_fn(d.png, &d.source, ReadFromMemory);
  // The source starts behind the signature that Decode checked; libpng must be told, or it would
  // look for it again.
  png_set_sig_bytes(d.png, kSignatureSize);
  png_read_info(d.png, d.info);
  image.width = png_get_image_width(d.png, d.info);
  image.height = png_get_image_height(d.png, d.info);
  // Multiplied in 64 bits and checked before any pixel memory is allocated.
  if (static_cast<uint64_t>(image.width) * image.height > maxPixels) {
    return DecodeStatus::TooLarge;
  }
  const int bits = format == PixelFormat::Rgba ? PrepareRgba(d.png, d.info) : PrepareSamples(d.png, d.info);
  if (bits == 0) {
    return DecodeStatus::NotDecodable;
  }
  // Interlaced images need seven passes over the same rows, others one.
  const int passes = png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);
  const size_t rowBytes = static_cast<size_t>(image.width) * static_cast<size_t>(bits / 8);
  // libpng writes this many bytes per row, so a mismatch would overrun the buffer.
  if (png_get_rowbytes(d.png, d.info) != rowBytes) {
    return DecodeStatus::NotDecodable;
  }
  image.pixels.assign(rowBytes * image.height, 0);
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t row = 0; row < image.height; ++row) {
      png_read_row(d.png, image.pixels.data() + static_cast<size_t>(row) * rowBytes, nullptr);
    }
  }
  image.bitsPerPixel = bits;
  return DecodeStatus::Ok;
}

}  // namespace

DecodeStatus Decode(const uint8_t* data, size_t size, PixelFormat format, uint64_t maxPixels, Image& image) {
  // Nothing of an earlier image survives, even when the data is refused at once.
  image = Image();
  if (data == nullptr || size < kSignatureSize || png_sig_cmp(data, 0, kSignatureSize) != 0) {
    return DecodeStatus::NotDecodable;
  }
  Decoder d;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailQuietly, IgnoreWarning);
  if (d.png == nullptr) {
    return DecodeStatus::SetupFailed;
  }
  d.info = png_create_info_struct(d.png);
  if (d.info == nullptr) {
    return DecodeStatus::InformationFailed;
  }
  d.source = MemorySource{data, size, kSignatureSize};
  const DecodeStatus status = RunDecode(d, format, maxPixels, image);
  if (status != DecodeStatus::Ok) {
    image.pixels.clear();
    image.bitsPerPixel = 0;
  }
  return status;
}

}  // namespace zarvo::png
