#include "parse/grib2/packing/Jpeg2000Packing.h"
#include "parse/grib2/packing/PngPacking.h"
#include "tests/parse/Grib2TestMessage.h"

#include <gtest/gtest.h>
#include <openjpeg.h>
#include <png.h>

#include <csetjmp>

namespace grib2test {
namespace {

constexpr float M = zarvo::kMissingValue;

// ---- image makers ----

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// `rows` holds the raw rows as libpng expects them (packed for depths
// below 8, big-endian for 16).
Bytes EncodePng(uint32_t width, uint32_t height, int depth, int colourType, const Bytes& rows) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the test image";
    return {};
  }
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, width, height, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t rowBytes = rows.size() / height;
  for (uint32_t r = 0; r < height; ++r) {
    png_write_row(png, rows.data() + r * rowBytes);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Packs samples of `depth` bits into PNG rows (each row starts on an octet).
Bytes PngRows(const std::vector<uint32_t>& samples, uint32_t width, unsigned depth) {
  BitWriter writer;
  for (size_t i = 0; i < samples.size(); ++i) {
    writer.Write(samples[i], depth);
    if ((i + 1) % width == 0) {
      writer.Align();
    }
  }
  return writer.Finish();
}

struct MemorySink {
  Bytes bytes;
  size_t position = 0;
};

OPJ_SIZE_T WriteSink(void* buffer, OPJ_SIZE_T length, void* user) {
  auto* sink = static_cast<MemorySink*>(user);
  if (sink->bytes.size() < sink->position + length) {
    sink->bytes.resize(sink->position + length);
  }
  std::memcpy(sink->bytes.data() + sink->position, buffer, length);
  sink->position += length;
  return length;
}

OPJ_OFF_T SkipSink(OPJ_OFF_T length, void* user) {
  auto* sink = static_cast<MemorySink*>(user);
  sink->position += static_cast<size_t>(length);
  if (sink->bytes.size() < sink->position) {
    sink->bytes.resize(sink->position);
  }
  return length;
}

OPJ_BOOL SeekSink(OPJ_OFF_T position, void* user) {
  static_cast<MemorySink*>(user)->position = static_cast<size_t>(position);
  return OPJ_TRUE;
}

// A lossless JPEG 2000 code stream; component c holds samples + c.
Bytes EncodeJ2k(uint32_t width, uint32_t height, unsigned precision, const std::vector<uint32_t>& samples,
                unsigned componentCount = 1) {
  std::vector<opj_image_cmptparm_t> components(componentCount);
  for (opj_image_cmptparm_t& component : components) {
    component = opj_image_cmptparm_t{};
    component.dx = 1;
    component.dy = 1;
    component.w = width;
    component.h = height;
    component.prec = precision;
  }
  opj_image_t* image = opj_image_create(componentCount, components.data(),
                                        componentCount == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_UNSPECIFIED);
  image->x1 = width;
  image->y1 = height;
  for (unsigned c = 0; c < componentCount; ++c) {
    for (size_t i = 0; i < samples.size(); ++i) {
      image->comps[c].data[i] = static_cast<OPJ_INT32>(samples[i] + c);
    }
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.numresolution = 1;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  MemorySink sink;
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  opj_stream_set_user_data(stream, &sink, nullptr);
  opj_stream_set_write_function(stream, WriteSink);
  opj_stream_set_skip_function(stream, SkipSink);
  opj_stream_set_seek_function(stream, SeekSink);
  const bool ok = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
                  opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  EXPECT_TRUE(ok) << "OpenJPEG could not encode the test image";
  return sink.bytes;
}

Decoded DecodeImage(unsigned templateNumber, uint32_t points, unsigned bits, const Bytes& image,
                    const Bytes& s6 = NoBitmap(), uint32_t packedValues = 0) {
  Grid grid;
  grid.ni = points;
  grid.nj = 1;
  const Bytes s5 = PackedSection5(templateNumber, packedValues ? packedValues : points, 10.0f, 0, 0, bits, 23);
  return Decode(Message(grid, s5, s6, SectionWith(7, image)));
}

std::vector<float> Plus10(const std::vector<uint32_t>& samples) {
  std::vector<float> values;
  for (uint32_t s : samples) values.push_back(static_cast<float>(s) + 10.0f);
  return values;
}

// ---- PNG (5.41) ----

TEST(Grib2Png, GreyDepthsAndColourPixels) {
  struct Case {
    unsigned depth;
    int colourType;
    unsigned pixelBits;
    uint32_t width;
  };
  const Case cases[] = {
      {1, PNG_COLOR_TYPE_GRAY, 1, 5},  {2, PNG_COLOR_TYPE_GRAY, 2, 5}, {4, PNG_COLOR_TYPE_GRAY, 4, 3},
      {8, PNG_COLOR_TYPE_GRAY, 8, 3},  {16, PNG_COLOR_TYPE_GRAY, 16, 3},
      {8, PNG_COLOR_TYPE_RGB, 24, 3},  {8, PNG_COLOR_TYPE_RGB_ALPHA, 32, 3},
  };
  for (const Case& c : cases) {
    const uint32_t height = 2;
    std::vector<uint32_t> samples;
    for (uint32_t i = 0; i < c.width * height; ++i) {
      const uint64_t top = (uint64_t{1} << c.pixelBits) - 1;
      samples.push_back(static_cast<uint32_t>((i * 0x9E3779B1ull) & top));
    }
    const Bytes png = EncodePng(c.width, height, static_cast<int>(c.depth), c.colourType,
                                PngRows(samples, c.width, c.pixelBits));
    const Decoded decoded = DecodeImage(41, c.width * height, c.pixelBits, png);
    ASSERT_TRUE(decoded.ok) << "depth " << c.depth << ": " << decoded.error;
    EXPECT_EQ(decoded.values, Plus10(samples)) << "depth " << c.depth << " colour " << c.colourType;
  }
}

TEST(Grib2Png, BitmapSpreadsPixels) {
  const std::vector<uint32_t> samples{1, 2, 3, 4};
  const Bytes png = EncodePng(4, 1, 8, PNG_COLOR_TYPE_GRAY, PngRows(samples, 4, 8));
  const Decoded decoded = DecodeImage(41, 6, 8, png, Bitmap({0b01101100}), 4);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.values, (std::vector<float>{M, 11, 12, M, 13, 14}));
}

TEST(Grib2Png, OversizeAndBrokenImagesFail) {
  const std::vector<uint32_t> samples(16, 7);
  const Bytes big = EncodePng(4, 4, 8, PNG_COLOR_TYPE_GRAY, PngRows(samples, 4, 8));
  std::vector<uint8_t> pixels;
  uint32_t width = 0;
  uint32_t height = 0;
  int bits = 0;
  EXPECT_EQ(zarvo::parse::grib2::decode_png(big.data(), big.size(), 6, &width, &height, pixels, &bits), -4);
  EXPECT_TRUE(pixels.empty()) << "nothing is decoded for an image that is too large";

  EXPECT_FALSE(DecodeImage(41, 6, 8, big).ok) << "larger than the field";
  EXPECT_FALSE(DecodeImage(41, 20, 8, big).ok) << "smaller than the field";
  Bytes cut(big.begin(), big.end() - 20);
  EXPECT_FALSE(DecodeImage(41, 16, 8, cut).ok) << "truncated stream";
  Bytes corrupt = big;
  corrupt[40] ^= 0x55;
  EXPECT_FALSE(DecodeImage(41, 16, 8, corrupt).ok) << "corrupt stream";
  EXPECT_FALSE(DecodeImage(41, 16, 8, Bytes{1, 2, 3}).ok) << "not PNG";
  const Decoded constant = DecodeImage(41, 3, 0, Bytes{});
  ASSERT_TRUE(constant.ok) << constant.error;
  EXPECT_EQ(constant.values, std::vector<float>(3, 10.0f));
}

// ---- JPEG 2000 (5.40, 40000) ----

TEST(Grib2Jpeg2000, LosslessStreamDecodes) {
  std::vector<uint32_t> samples;
  for (uint32_t i = 0; i < 15; ++i) samples.push_back((i * 277) % 4096);
  const Bytes j2k = EncodeJ2k(5, 3, 12, samples);
  for (unsigned templateNumber : {40u, 40000u}) {
    const Decoded decoded = DecodeImage(templateNumber, 15, 12, j2k);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.values, Plus10(samples));
  }
  const Bytes row = EncodeJ2k(3, 1, 8, {5, 6, 7});
  const Decoded masked = DecodeImage(40, 5, 8, row, Bitmap({0b10011000}), 3);
  ASSERT_TRUE(masked.ok) << masked.error;
  EXPECT_EQ(masked.values, (std::vector<float>{15, M, M, 16, 17}));
}

TEST(Grib2Jpeg2000, ColourImageUsesFirstComponent) {
  const std::vector<uint32_t> samples{1, 2, 3, 4, 5, 6};
  const Decoded decoded = DecodeImage(40, 6, 8, EncodeJ2k(3, 2, 8, samples, 3));
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.values, Plus10(samples));
}

TEST(Grib2Jpeg2000, OversizeAndBrokenStreamsFail) {
  const Bytes j2k = EncodeJ2k(4, 4, 8, std::vector<uint32_t>(16, 3));
  std::vector<int32_t> samples;
  uint32_t width = 0;
  uint32_t height = 0;
  EXPECT_EQ(zarvo::parse::grib2::DecodeJpeg2000(j2k.data(), j2k.size(), 15, samples, width, height), -4);
  EXPECT_TRUE(samples.empty());

  EXPECT_FALSE(DecodeImage(40, 15, 8, j2k).ok) << "larger than the field";
  EXPECT_FALSE(DecodeImage(40, 17, 8, j2k).ok) << "smaller than the field";
  EXPECT_FALSE(DecodeImage(40, 16, 8, Bytes(j2k.begin(), j2k.begin() + 30)).ok) << "truncated";
  EXPECT_FALSE(DecodeImage(40, 16, 8, Bytes{0xFF, 0x4F, 0xFF, 0x51, 0, 0}).ok) << "garbage";
  EXPECT_TRUE(DecodeImage(40, 16, 8, j2k).ok);
}

}  // namespace
}  // namespace grib2test
