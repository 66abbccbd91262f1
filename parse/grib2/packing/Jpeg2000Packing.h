#ifndef ZARVO_PARSE_GRIB2_PACKING_JPEG2000_PACKING_H
#define ZARVO_PARSE_GRIB2_PACKING_JPEG2000_PACKING_H

#include "parse/grib2/Grib2Unpack.h"

#include <cstdint>
#include <vector>

namespace zarvo::parse::grib2 {

// Threads one JPEG 2000 decode may use for its code-blocks and wavelet
// passes, all joined before the decode returns; 0 (the default) takes one per
// hardware thread. Small images (under kJpeg2000ThreadedSamples samples)
// decode on the calling thread alone, where starting threads would cost more
// than it saves. The values are the same whatever the count.
void SetJpeg2000DecodeThreads(uint32_t threads);
uint32_t Jpeg2000DecodeThreads();
constexpr uint64_t kJpeg2000ThreadedSamples = uint64_t{1} << 16;

// Decodes a JPEG 2000 code stream (or a JP2 file) held in memory and returns
// the samples of its first component, row after row. Returns 0; -1 when the
// stream does not decode; -4 when the image area exceeds `maxSamples` (known
// from the header, before any sample is decoded). `maxSamples` also decides
// whether the decode is worth threads.
int DecodeJpeg2000(const uint8_t* stream, size_t size, uint64_t maxSamples, std::vector<int32_t>& samples,
                   uint32_t& width, uint32_t& height);

// Templates 5.40 and 40000.
int UnpackJpeg2000(const DataSections& data, float* values, UnpackError& error);

}  // namespace zarvo::parse::grib2

#endif
