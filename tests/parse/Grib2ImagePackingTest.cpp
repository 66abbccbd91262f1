/*
 * Tests the decoding of GRIB2 fields whose data section is a PNG image, a JPEG 2000 code stream or
 * a CCSDS stream. Samples are coded with libpng, OpenJPEG or libaec, wrapped in a message by
 * DecodeImage or DecodeCcsds, and the decoded floats are compared with the samples plus the
 * reference value of 10. Both helpers describe a grid of one row, so only the number of points has
 * to match the stream. Other cases damage the stream or its parameters and expect the decode to
 * fail.
 */
#include "parse/grib2/packing/Jpeg2000Packing.h"
#include "parse/grib2/packing/PngPacking.h"
#include "tests/parse/Grib2TestMessage.h"

#include <gtest/gtest.h>
#include <openjpeg.h>
#include <libaec.h>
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
  // libpng reports errors by jumping back to this point, so the structures are freed here and an
  // empty image is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the test image";
    return {};
  }
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, width, height, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // All rows must have the same size; ten 1-bit pixels in two rows of 5 arrive as 2 octets, one
  // per row.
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
    // Five 2-bit samples fill 10 bits, so the row is padded to 2 octets before the next one
    // starts. For colour images one sample holds the whole pixel, 24 or 32 bits.
    if ((i + 1) % width == 0) {
      writer.Align();
    }
  }
  return writer.Finish();
}

// An output file in memory. The position can lie before the end, because the encoder may seek back
// to fill in a value it learns later.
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
  // Skipping past the end grows the buffer, and the gap reads as zeros until it is written.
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
      // Components differ by c, so a decoder that picks the wrong one yields wrong values. The
      // largest sample plus c must still fit the precision.
      image->comps[c].data[i] = static_cast<OPJ_INT32>(samples[i] + c);
    }
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  // A single resolution means no wavelet decomposition, which suits images as small as 3 by 1.
  parameters.numresolution = 1;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  MemorySink sink;
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  opj_stream_set_user_data(stream, &sink, nullptr);
  opj_stream_set_write_function(stream, WriteSink);
  opj_stream_set_skip_function(stream, SkipSink);
  opj_stream_set_seek_function(stream, SeekSink);
  // The chain stops at the first step that fails, and the three objects are destroyed either way
  // before the result is checked.
  const bool ok = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
                  opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  EXPECT_TRUE(ok) << "OpenJPEG could not encode the test image";
  return sink.bytes;
}

// The field is one row whatever the shape of the image, so a 5 by 3 image goes with 15 points. A
// packedValues of 0 stands for points; with a bitmap it has to be the smaller number of coded
// samples.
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
  // depth counts the bits of one channel and pixelBits those of the whole pixel, 8 and 24 for RGB.
  // The field's bits per value are the pixel bits.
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
      // The shift is done in 64 bits, since 32-bit pixels need 2^32 before the subtraction.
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
  // The first six bits, 011011, say which points have a value: counted from 0, the four pixels
  // land on points 1, 2, 4 and 5, and points 0 and 3 are missing.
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
  // The limit is 6 pixels and the image has 16, so the call returns -4 and leaves pixels empty.
  EXPECT_EQ(zarvo::parse::grib2::decode_png(big.data(), big.size(), 6, &width, &height, pixels, &bits), -4);
  EXPECT_TRUE(pixels.empty()) << "nothing is decoded for an image that is too large";

  EXPECT_FALSE(DecodeImage(41, 6, 8, big).ok) << "larger than the field";
  EXPECT_FALSE(DecodeImage(41, 20, 8, big).ok) << "smaller than the field";
  // The IEND chunk takes the last 12 octets, so dropping 20 also cuts into the chunk with the
  // pixels.
  Bytes cut(big.begin(), big.end() - 20);
  EXPECT_FALSE(DecodeImage(41, 16, 8, cut).ok) << "truncated stream";
  Bytes corrupt = big;
  // After 8 octets of signature, 25 of IHDR and 4 of chunk length, index 40 is the last letter of
  // the IDAT type.
  corrupt[40] ^= 0x55;
  EXPECT_FALSE(DecodeImage(41, 16, 8, corrupt).ok) << "corrupt stream";
  EXPECT_FALSE(DecodeImage(41, 16, 8, Bytes{1, 2, 3}).ok) << "not PNG";
  // Zero bits per value describes a constant field, so no image is needed and each point gets the
  // reference value.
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
  // Bits 10011 put the three samples on points 0, 3 and 4.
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
  // The limit is one less than the 16 pixels of the image, the closest one that must refuse it.
  EXPECT_EQ(zarvo::parse::grib2::DecodeJpeg2000(j2k.data(), j2k.size(), 15, samples, width, height), -4);
  EXPECT_TRUE(samples.empty());

  EXPECT_FALSE(DecodeImage(40, 15, 8, j2k).ok) << "larger than the field";
  EXPECT_FALSE(DecodeImage(40, 17, 8, j2k).ok) << "smaller than the field";
  // Thirty octets end inside the SIZ segment, before any image data.
  EXPECT_FALSE(DecodeImage(40, 16, 8, Bytes(j2k.begin(), j2k.begin() + 30)).ok) << "truncated";
  EXPECT_FALSE(DecodeImage(40, 16, 8, Bytes{0xFF, 0x4F, 0xFF, 0x51, 0, 0}).ok) << "garbage";
  // The intact stream with the right count decodes, so the failures above come from what was
  // changed.
  EXPECT_TRUE(DecodeImage(40, 16, 8, j2k).ok);
}

// ---- CCSDS (5.42) ----

struct CcsdsCoding {
  // DecodeCcsds writes these values into section 5 as well, so coder and decoder agree unless a
  // test changes one side.
  unsigned flags = AEC_DATA_MSB | AEC_DATA_PREPROCESS;
  unsigned blockSize = 32;
  unsigned rsi = 128;
};

// Codes the samples with libaec, each held in the octets the flags say.
Bytes EncodeCcsds(const std::vector<uint32_t>& samples, unsigned bits, const CcsdsCoding& coding) {
  // Octets that libaec expects for one sample: 12 bits take 2, and 19 bits take 3 with
  // AEC_DATA_3BYTE but 4 without.
  const size_t octets = bits <= 8 ? 1 : bits <= 16 ? 2 : (bits <= 24 && (coding.flags & AEC_DATA_3BYTE)) ? 3 : 4;
  Bytes raw;
  for (uint32_t s : samples) {
    for (size_t k = 0; k < octets; ++k) {
      // With the MSB flag 0x1234 becomes 12 34, without it 34 12.
      const size_t shift = 8 * ((coding.flags & AEC_DATA_MSB) ? octets - 1 - k : k);
      raw.push_back(static_cast<uint8_t>(s >> shift));
    }
  }
  Bytes coded(raw.size() * 2 + 64);
  aec_stream stream{};
  stream.next_in = raw.data();
  stream.avail_in = raw.size();
  stream.next_out = coded.data();
  stream.avail_out = coded.size();
  stream.bits_per_sample = bits;
  stream.block_size = coding.blockSize;
  stream.rsi = coding.rsi;
  stream.flags = coding.flags;
  EXPECT_EQ(aec_buffer_encode(&stream), AEC_OK) << "libaec could not code the test samples";
  coded.resize(stream.total_out);
  return coded;
}

Decoded DecodeCcsds(uint32_t points, unsigned bits, const Bytes& coded, const CcsdsCoding& coding,
                    const Bytes& s6 = NoBitmap(), uint32_t packedValues = 0) {
  Grid grid;
  grid.ni = points;
  grid.nj = 1;
  Bytes s5 = PackedSection5(42, packedValues ? packedValues : points, 10.0f, 0, 0, bits, 25);
  // Template 5.42 has the flags in octet 22, the block size in octet 23 and the reference sample
  // interval in octets 24 and 25, which is why the section is built with 25 octets.
  s5[21] = static_cast<uint8_t>(coding.flags);
  s5[22] = static_cast<uint8_t>(coding.blockSize);
  Put(s5, 24, coding.rsi, 2);
  return Decode(Message(grid, s5, s6, SectionWith(7, coded)));
}

std::vector<uint32_t> SamplesOf(unsigned bits, size_t count) {
  const uint64_t limit = uint64_t{1} << bits;
  std::vector<uint32_t> samples;
  uint64_t x = 12345;
  for (size_t i = 0; i < count; ++i) {
    // The product wraps modulo 2^64 and the seed is fixed, so each run yields the same samples.
    x = x * 6364136223846793005u + 1442695040888963407u;
    // Smooth runs, steps and the extremes: every coding option of the stream.
    const uint64_t value = i % 50 < 20 ? (i * 3) % limit : i % 50 < 30 ? limit - 1 : (x >> 20) % limit;
    samples.push_back(static_cast<uint32_t>(value));
  }
  return samples;
}

TEST(Grib2Ccsds, EveryWidthAndSampleLayoutDecodes) {
  struct Case {
    unsigned bits;
    unsigned flags;
  };
  // The sample layout flags of the message (octet order, 3-octet samples)
  // describe how its writer held the samples, not the coded stream.
  const Case cases[] = {{1, AEC_DATA_PREPROCESS},
                        {8, AEC_DATA_MSB | AEC_DATA_PREPROCESS},
                        {12, AEC_DATA_MSB | AEC_DATA_PREPROCESS | AEC_DATA_3BYTE},
                        {19, AEC_DATA_MSB | AEC_DATA_PREPROCESS | AEC_DATA_3BYTE},
                        {24, AEC_DATA_MSB},
                        {24, AEC_DATA_PREPROCESS},
                        {25, AEC_DATA_MSB | AEC_DATA_PREPROCESS},
                        {32, AEC_DATA_MSB | AEC_DATA_PREPROCESS}};
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.bits) + " bits, flags " + std::to_string(c.flags);
    CcsdsCoding coding;
    coding.flags = c.flags;
    // 700 samples fill 21 blocks of 32 and leave 28 over, so the last block is a partial one.
    const std::vector<uint32_t> samples = SamplesOf(c.bits, 700);
    const Decoded decoded = DecodeCcsds(700, c.bits, EncodeCcsds(samples, c.bits, coding), coding);
    ASSERT_TRUE(decoded.ok) << label << ": " << decoded.error;
    std::vector<float> expected;
    // Summed in double and rounded once. In float, 16777217 would first become 16777216 and the
    // sum 16777226 rather than 16777228.
    for (uint32_t s : samples) expected.push_back(static_cast<float>(static_cast<double>(s) + 10.0));
    EXPECT_EQ(decoded.values, expected) << label;
  }
}

TEST(Grib2Ccsds, BitmapSpreadsSamples) {
  const CcsdsCoding coding;
  const Bytes coded = EncodeCcsds({5, 6, 7}, 8, coding);
  const Decoded masked = DecodeCcsds(5, 8, coded, coding, Bitmap({0b10011000}), 3);
  ASSERT_TRUE(masked.ok) << masked.error;
  EXPECT_EQ(masked.values, (std::vector<float>{15, M, M, 16, 17}));
}

TEST(Grib2Ccsds, BrokenStreamsAndParametersFail) {
  const CcsdsCoding coding;
  const std::vector<uint32_t> samples = SamplesOf(12, 300);
  const Bytes coded = EncodeCcsds(samples, 12, coding);
  ASSERT_TRUE(DecodeCcsds(300, 12, coded, coding).ok);

  // 300 samples take ten blocks of 32, at most 320 with padding, so 400 cannot be met.
  EXPECT_FALSE(DecodeCcsds(400, 12, coded, coding).ok) << "fewer samples than points";
  EXPECT_FALSE(DecodeCcsds(300, 12, Bytes(coded.begin(), coded.begin() + coded.size() / 2), coding).ok)
      << "truncated";
  EXPECT_FALSE(DecodeCcsds(300, 12, Bytes{}, coding).ok) << "no stream";
  // The stream stays as it was and only section 5 changes. The usual block sizes are 8, 16, 32 and
  // 64.
  for (const unsigned blockSize : {0u, 7u, 12u, 128u, 255u}) {
    CcsdsCoding odd = coding;
    odd.blockSize = blockSize;
    EXPECT_FALSE(DecodeCcsds(300, 12, coded, odd).ok) << "block size " << blockSize;
  }
  // The interval runs from 1 to 4096; 4097 is the first value above it and 65535 the largest that
  // two octets hold.
  for (const unsigned rsi : {0u, 4097u, 65535u}) {
    CcsdsCoding odd = coding;
    odd.rsi = rsi;
    EXPECT_FALSE(DecodeCcsds(300, 12, coded, odd).ok) << "reference sample interval " << rsi;
  }
  CcsdsCoding signedSamples = coding;
  signedSamples.flags |= AEC_DATA_SIGNED;
  EXPECT_FALSE(DecodeCcsds(300, 12, coded, signedSamples).ok) << "signed samples";
  EXPECT_FALSE(DecodeCcsds(300, 33, coded, coding).ok) << "33 bits per value";

  Grid grid;
  grid.ni = 300;
  grid.nj = 1;
  // A section of 21 octets ends just before octet 22, where the CCSDS parameters start.
  const Decoded shortHead =
      Decode(Message(grid, PackedSection5(42, 300, 10.0f, 0, 0, 12, 21), NoBitmap(), SectionWith(7, coded)));
  EXPECT_FALSE(shortHead.ok) << "section 5 without the CCSDS parameters";
  const Decoded constant = DecodeCcsds(3, 0, Bytes{}, coding);
  ASSERT_TRUE(constant.ok) << constant.error;
  EXPECT_EQ(constant.values, std::vector<float>(3, 10.0f));
}

}  // namespace
}  // namespace grib2test
