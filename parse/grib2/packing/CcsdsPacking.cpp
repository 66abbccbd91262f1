/*
 * Decodes a field whose samples were coded with the CCSDS lossless scheme, using libaec.
 * UnpackCcsds checks the parameters in section 5, has the library write the samples in whole
 * octets into a temporary buffer, and passes that buffer to unpk_simple together with the bitmap
 * and the scale factors. A width of 0 bits bypasses the decoder and gives a constant field.
 */
#include "parse/grib2/packing/CcsdsPacking.h"

#include "parse/grib2/packing/SimplePacking.h"

#include <libaec.h>

namespace zarvo::parse::grib2 {
namespace {

constexpr size_t kCcsdsSection5Length = 25;
constexpr unsigned kMaxReferenceSampleInterval = 4096;

// libaec trusts these: another block size or interval overruns its buffers.
bool IsStandardBlockSize(unsigned size) { return size == 8 || size == 16 || size == 32 || size == 64; }

// The decoded sample layout is ours to choose (it is not part of the coded
// stream): most significant octet first, in exactly ceil(B / 8) octets.
unsigned SampleFlags(unsigned messageFlags, int bits) {
  // libaec puts samples of 17 to 24 bits in 4 octets unless AEC_DATA_3BYTE is set, while the
  // buffer is sized for 3. The message's own flag is cleared first so that B alone decides.
  unsigned flags = (messageFlags | AEC_DATA_MSB) & ~static_cast<unsigned>(AEC_DATA_3BYTE);
  if (bits > 16 && bits <= 24) {
    flags |= AEC_DATA_3BYTE;
  }
  return flags;
}

std::string AecFailure(int result) {
  switch (result) {
    case AEC_CONF_ERROR: return "CCSDS parameters are invalid";
    case AEC_STREAM_ERROR: return "CCSDS stream is damaged";
    case AEC_DATA_ERROR: return "CCSDS stream does not decode";
    case AEC_MEM_ERROR: return "out of memory while decoding the CCSDS stream";
    default: return "CCSDS decoding failed (" + std::to_string(result) + ")";
  }
}

}  // namespace

int UnpackCcsds(const DataSections& data, float* values, UnpackError& error) {
  PackingScale scale;
  if (!ReadPackingScale(data, scale)) {
    return error.Fail("section 5 is too short for CCSDS packing");
  }
  // Comes before the 25-octet check, since a constant field needs none of the CCSDS parameters.
  if (scale.bits == 0) {
    FillConstantField(data, static_cast<float>(scale.Offset()), values);
    return 0;
  }
  if (data.len5 < kCcsdsSection5Length) {
    return error.Fail("section 5 is too short for CCSDS packing");
  }
  if (scale.bits > 32) {
    return error.Fail("CCSDS packing with " + std::to_string(scale.bits) + " bits per value is not supported");
  }
  const unsigned messageFlags = data.sec5[21];
  if (messageFlags & AEC_DATA_SIGNED) {
    return error.Fail("CCSDS packing of signed samples is not supported");
  }
  const unsigned blockSize = data.sec5[22];
  const unsigned interval = read_uint2(data.sec5 + 23);
  if (!IsStandardBlockSize(blockSize)) {
    return error.Fail("CCSDS block size " + std::to_string(blockSize) + " is not 8, 16, 32 or 64");
  }
  if (interval == 0 || interval > kMaxReferenceSampleInterval) {
    return error.Fail("CCSDS reference sample interval " + std::to_string(interval) + " is not 1 to 4096");
  }
  const size_t sampleOctets = (static_cast<size_t>(scale.bits) + 7) / 8;
  // Only points with a value are coded: 400 defined points of 12 bits take 2 octets each, so 800
  // octets.
  Grib2Bytes samples(static_cast<size_t>(data.definedPoints) * sampleOctets);

  aec_stream stream{};
  stream.next_in = data.Packed();
  stream.avail_in = data.PackedSize();
  stream.next_out = samples.data();
  stream.avail_out = samples.size();
  stream.bits_per_sample = static_cast<unsigned>(scale.bits);
  stream.block_size = blockSize;
  stream.rsi = interval;
  stream.flags = SampleFlags(messageFlags, scale.bits);
  const int result = aec_buffer_decode(&stream);
  if (result != AEC_OK) {
    return error.Fail(AecFailure(result));
  }
  // The buffer starts uninitialised, so a short stream must fail here, before unpk_simple is given
  // octets that were never written.
  if (stream.total_out != samples.size()) {
    return error.Fail("CCSDS stream ends after " + std::to_string(stream.total_out / sampleOctets) + " of " +
                      std::to_string(data.definedPoints) + " values");
  }
  // The width passed is that of the stored sample, not B: 12-bit data lie in 2 octets and go on as
  // 16 bits.
  return unpk_simple(values, samples.data(), samples.size(), data.bitmap, static_cast<int>(sampleOctets * 8),
                     data.points, scale.reference, scale.binaryFactor, scale.decimalFactor, error);
}

}  // namespace zarvo::parse::grib2
