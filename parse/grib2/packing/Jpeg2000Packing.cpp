/*
 * Decodes a JPEG 2000 image from memory with OpenJPEG and scales its first component into field
 * values. DecodeImage does the library work for both public decoders: DecodeJpeg2000 copies the
 * samples out, while UnpackJpeg2000 scales them directly from the image. OpenJPEG pulls its input
 * through the callbacks, which share one MemorySource. The only state that outlives a call is the
 * thread count.
 */
#include "parse/grib2/packing/Jpeg2000Packing.h"
#include "parse/ReaderDiagnostic.h"

#include <openjpeg.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace zarvo::parse::grib2 {
namespace {

// The callbacks keep position at or below size, so size - position cannot wrap.
struct MemorySource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

// A short read is normal near the end. Only when nothing is left does it return -1, which OpenJPEG
// takes as the end of the stream; returning 0 would not say that.
OPJ_SIZE_T ReadFromMemory(void* buffer, OPJ_SIZE_T length, void* user) {
  auto* source = static_cast<MemorySource*>(user);
  const size_t left = source->size - source->position;
  if (left == 0) {
    return static_cast<OPJ_SIZE_T>(-1);
  }
  const size_t take = length < left ? length : left;
  std::memcpy(buffer, source->data + source->position, take);
  source->position += take;
  return take;
}

// Returns the distance really moved. With 10 octets left, a skip of 50 moves 10 and returns 10,
// while a move back past the start fails with -1 and leaves the position alone.
OPJ_OFF_T SkipInMemory(OPJ_OFF_T length, void* user) {
  auto* source = static_cast<MemorySource*>(user);
  if (length < 0) {
    const size_t back = static_cast<size_t>(-length);
    if (back > source->position) {
      return -1;
    }
    source->position -= back;
    return length;
  }
  const size_t left = source->size - source->position;
  const size_t skip = static_cast<uint64_t>(length) < left ? static_cast<size_t>(length) : left;
  source->position += skip;
  return static_cast<OPJ_OFF_T>(skip);
}

// A position equal to size is accepted; the next read then reports the end.
OPJ_BOOL SeekInMemory(OPJ_OFF_T position, void* user) {
  auto* source = static_cast<MemorySource*>(user);
  if (position < 0 || static_cast<uint64_t>(position) > source->size) {
    return OPJ_FALSE;
  }
  source->position = static_cast<size_t>(position);
  return OPJ_TRUE;
}

// Drops the library's messages; failures are still seen through the return values.
void Quiet(const char*, void*) {}

struct CodecDeleter {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// Relaxed order is enough because the number stands alone and guards no other data.
std::atomic<uint32_t> decodeThreads{0};

// The threads of one decode: none beyond the caller's for a small image.
int ThreadsFor(uint64_t samples) {
  if (samples < kJpeg2000ThreadedSamples || !opj_has_thread_support()) {
    return 1;
  }
  const uint32_t chosen = decodeThreads.load(std::memory_order_relaxed);
  const uint32_t threads = chosen != 0 ? chosen : std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here. Any count
  // is capped at 64.
  return static_cast<int>(threads == 0 ? 1 : (threads > 64 ? 64 : threads));
}

// A stream that is shorter than the signature or differs from it is handed to the decoder as a
// bare code stream.
bool IsJp2File(const uint8_t* stream, size_t size) {
  static const uint8_t kSignatureBox[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' '};
  return size >= sizeof kSignatureBox && std::memcmp(stream, kSignatureBox, sizeof kSignatureBox) == 0;
}

}  // namespace

// A decode loads the count once, so a change reaches only decodes that have not yet done so.
void SetJpeg2000DecodeThreads(uint32_t threads) { decodeThreads.store(threads, std::memory_order_relaxed); }
uint32_t Jpeg2000DecodeThreads() { return decodeThreads.load(std::memory_order_relaxed); }

namespace {

using DecodedImage = std::unique_ptr<opj_image_t, ImageDeleter>;

// Decodes the stream into `image`, whose first component then holds
// width x height samples (at most maxSamples). Results as DecodeJpeg2000.
int DecodeImage(const uint8_t* stream, size_t size, uint64_t maxSamples, DecodedImage& image, uint32_t& width,
                uint32_t& height) {
  // Declared before the stream that points to it, so it is destroyed after it.
  MemorySource source{stream, size, 0};
  std::unique_ptr<opj_stream_t, StreamDeleter> input(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
  std::unique_ptr<opj_codec_t, CodecDeleter> codec(
      opj_create_decompress(IsJp2File(stream, size) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  if (!input || !codec) {
    return -1;
  }
  // No free function is given, since the source lives on this stack frame.
  opj_stream_set_user_data(input.get(), &source, nullptr);
  opj_stream_set_user_data_length(input.get(), size);
  opj_stream_set_read_function(input.get(), ReadFromMemory);
  opj_stream_set_skip_function(input.get(), SkipInMemory);
  opj_stream_set_seek_function(input.get(), SeekInMemory);
  opj_set_info_handler(codec.get(), Quiet, nullptr);
  opj_set_warning_handler(codec.get(), Quiet, nullptr);
  opj_set_error_handler(codec.get(), Quiet, nullptr);

  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) {
    return -1;
  }
  // OpenJPEG's own thread pool belongs to the codec and is joined when the
  // codec is destroyed, before this function returns.
  const int threads = ThreadsFor(maxSamples);
  // OpenJPEG wants the thread count set after opj_setup_decoder and before opj_read_header.
  if (threads > 1 && !opj_codec_set_threads(codec.get(), threads)) {
    return -1;
  }
  opj_image_t* rawImage = nullptr;
  const bool headerRead = opj_read_header(input.get(), codec.get(), &rawImage);
  // Ownership is taken before the result is tested, so an image handed back is freed on every
  // exit.
  image.reset(rawImage);
  // The corner tests keep the unsigned subtractions for width and height from wrapping.
  if (!headerRead || !image || image->numcomps == 0 || image->x1 < image->x0 || image->y1 < image->y0) {
    return -1;
  }
  width = image->x1 - image->x0;
  height = image->y1 - image->y0;
  // The product is made in 64 bits, as 65536 x 65536 would be 0 in 32. Width and height are
  // already set, which lets the caller quote them in its message.
  if (static_cast<uint64_t>(width) * height > maxSamples) {
    return -4;
  }
  if (image->numcomps > 1) {
    PrintDiagnostic("unpk: Found color image.  Grayscale expected");
    // Only the first component is used; decoding the others would cost
    // memory in proportion to their number.
    const OPJ_UINT32 first = 0;
    if (!opj_set_decoded_components(codec.get(), 1, &first, OPJ_FALSE)) {
      return -1;
    }
  }
  if (!opj_decode(codec.get(), input.get(), image.get()) || !opj_end_decompress(codec.get(), input.get())) {
    return -1;
  }
  const opj_image_comp_t& component = image->comps[0];
  // A subsampled component has fewer samples than the image area, so its own size is checked and
  // replaces the width and height from the header.
  const uint64_t count = static_cast<uint64_t>(component.w) * component.h;
  if (!component.data || count > maxSamples) {
    return -1;
  }
  width = component.w;
  height = component.h;
  return 0;
}

}  // namespace

// On failure samples is left as it was, though width and height may have been set.
int DecodeJpeg2000(const uint8_t* stream, size_t size, uint64_t maxSamples, std::vector<int32_t>& samples,
                   uint32_t& width, uint32_t& height) {
  DecodedImage image;
  const int result = DecodeImage(stream, size, maxSamples, image, width, height);
  if (result == 0) {
    const OPJ_INT32* data = image->comps[0].data;
    samples.assign(data, data + static_cast<size_t>(width) * height);
  }
  return result;
}

int UnpackJpeg2000(const DataSections& data, float* values, UnpackError& error) {
  PackingScale scale;
  if (!ReadPackingScale(data, scale)) {
    return error.Fail("section 5 is too short for JPEG 2000 packing");
  }
  // A constant field is answered from the reference alone, without looking at section 7.
  if (scale.bits == 0) {
    FillConstantField(data, static_cast<float>(scale.Offset()), values);
    return 0;
  }
  // The samples are scaled straight from the decoder's image, not copied first.
  DecodedImage image;
  uint32_t width = 0;
  uint32_t height = 0;
  const int result = DecodeImage(data.Packed(), data.PackedSize(), data.definedPoints, image, width, height);
  if (result == -4) {
    return error.Fail("JPEG 2000 image of " + std::to_string(width) + " x " + std::to_string(height) +
                      " is larger than the " + std::to_string(data.definedPoints) + " points with data");
  }
  if (result != 0) {
    PrintDiagnostic("jpeg2000 decoding");
    return error.Fail("JPEG 2000 code stream does not decode");
  }
  const size_t count = static_cast<size_t>(width) * height;
  // DecodeImage already refuses larger images, so this catches smaller ones. The loop below then
  // writes exactly definedPoints values.
  if (count != data.definedPoints) {
    return error.Fail("JPEG 2000 image has " + std::to_string(count) + " samples for " +
                      std::to_string(data.definedPoints) + " points with data");
  }
  const double factor = scale.Scale();
  const double offset = scale.Offset();
  // The samples go to the tail so that the bitmap expansion can spread them in place.
  float* out = values + (data.points - data.definedPoints);
  const OPJ_INT32* samples = image->comps[0].data;
  for (size_t i = 0; i < count; ++i) {
    out[i] = static_cast<float>(static_cast<double>(samples[i]) * factor + offset);
  }
  if (data.bitmap && data.definedPoints < data.points) {
    ExpandBitmapInPlace(data.bitmap, data.points, data.definedPoints, values);
  }
  return 0;
}

}  // namespace zarvo::parse::grib2
