#include "parse/grib2/packing/RunLengthPacking.h"

#include "parse/GribBits.h"
#include "parse/ReaderDiagnostic.h"

#include <cstdio>
#include <new>
#include <vector>

namespace zarvo::parse::grib2 {
namespace {

constexpr int kMaxBits = 31;

struct RunLengthParameters {
  int bits = 0;
  uint32_t maxValue = 0;   // MV, the largest level index used
  uint32_t levels = 0;     // MVL
  int decimalScale = 0;
};

// Writes runs of level values over the points, honouring the bitmap.
class RunWriter {
 public:
  RunWriter(float* values, uint32_t points, const uint8_t* bitmap)
      : values_(values), points_(points), bitmap_(bitmap) {}

  // False when the run would need points past the end of the field.
  bool Write(float level, uint64_t count) {
    for (uint64_t k = 0; k < count; ++k) {
      SkipPointsWithoutValue();
      if (next_ >= points_) {
        return false;
      }
      values_[next_++] = level;
    }
    return true;
  }

  uint32_t Finish() {
    SkipPointsWithoutValue();
    return next_;
  }

 private:
  void SkipPointsWithoutValue() {
    if (!bitmap_) {
      return;
    }
    while (next_ < points_ && !(bitmap_[next_ >> 3] & (0x80u >> (next_ & 7)))) {
      values_[next_++] = zarvo::kMissingValue;
    }
  }

  float* values_;
  uint32_t points_;
  const uint8_t* bitmap_;
  uint32_t next_ = 0;
};

int UnpackRunLengthUnchecked(const DataSections& data, float* values, UnpackError& error) {
  if (data.len5 < 17) {
    return error.Fail("section 5 is too short for run-length packing");
  }
  RunLengthParameters p;
  p.bits = data.sec5[11];
  p.maxValue = read_uint2(data.sec5 + 12);
  p.levels = read_uint2(data.sec5 + 14);
  p.decimalScale = static_cast<int>(read_int_n(data.sec5 + 16, 1));
  if (data.len5 < 17 + 2 * static_cast<size_t>(p.levels)) {
    return error.Fail("section 5 is too short for " + std::to_string(p.levels) + " level values");
  }
  if (p.maxValue > p.levels) {
    PrintDiagnostic("Run-length decoding: mv %d > mvl %d", static_cast<int>(p.maxValue), static_cast<int>(p.levels));
  }
  if (p.bits == 0 || p.bits > kMaxBits) {
    return error.Fail("run-length packing with " + std::to_string(p.bits) + " bits per value is not supported");
  }
  const uint64_t packedCount = (static_cast<uint64_t>(data.len7) * 8 - 40) / static_cast<unsigned>(p.bits);
  if (packedCount == 0 || p.maxValue == 0) {
    for (uint32_t i = 0; i < data.points; ++i) {
      values[i] = zarvo::kMissingValue;
    }
    return 0;
  }

  std::vector<float> levelValues(p.levels + 1);
  levelValues[0] = zarvo::kMissingValue;
  const double levelScale = ipow(10.0, -p.decimalScale);
  for (uint32_t i = 1; i <= p.levels; ++i) {
    levelValues[i] = static_cast<float>(read_int2(data.sec5 + 17 + 2 * (i - 1)) * levelScale);
  }

  // Read in place: a run-length stream is short, and a copy of it at one
  // integer per value could be 32 times the size of the section.
  const unsigned bits = static_cast<unsigned>(p.bits);
  auto packedAt = [&data, bits](uint64_t index) {
    BitReader reader(data.Packed(), data.PackedSize(), index * bits);
    uint32_t value = 0;
    reader.Read(bits, value);
    return value;
  };
  const int64_t base = (int64_t{1} << p.bits) - 1 - p.maxValue;
  if (base <= 0) {
    PrintDiagnostic("unpk_running_length: range error");
  }
  const uint64_t radix = base > 0 ? static_cast<uint64_t>(base) : 0;

  RunWriter writer(values, data.points, data.bitmap);
  uint64_t written = 0;
  uint64_t i = 0;
  const uint64_t pointsWithData = data.bitmap ? data.definedPoints : data.points;
  while (i < packedCount) {
    // The count of packed values is taken from the section length, so the
    // padding of the last octet can look like one more value.
    if (written == pointsWithData && (packedCount - i) * static_cast<unsigned>(p.bits) < 8) {
      break;
    }
    const uint32_t level = packedAt(i);
    if (level > p.maxValue) {
      PrintDiagnostic("Run-length decoding: error val=%d", static_cast<int>(i));
    }
    if (level > p.levels) {
      return error.Fail("run-length level index " + std::to_string(level) + " is above the " +
                        std::to_string(p.levels) + " levels");
    }
    ++i;
    uint64_t count = 1;
    uint64_t factor = 1;
    for (uint32_t next; i < packedCount && (next = packedAt(i)) > p.maxValue;) {
      const uint64_t digit = next - p.maxValue - 1;
      ++i;
      // Once the factor passes N any further non-zero digit overflows the
      // field, so the count saturates instead of wrapping.
      if (digit != 0) {
        count = factor > data.points ? uint64_t{data.points} + 1 : count + digit * factor;
      }
      factor = factor > data.points ? factor : factor * radix;
      if (written + count > data.points) {
        break;
      }
    }
    if (written + count > data.points) {
      PrintDiagnostic("unpk_run_length: ncheck (%u) > data (%u),", static_cast<unsigned>(written + count),
                  static_cast<unsigned>(data.points));
      return error.Fail("run-length counts run past the " + std::to_string(data.points) + " points");
    }
    if (!writer.Write(levelValues[level], count)) {
      return error.Fail("run-length runs and bitmap run past the " + std::to_string(data.points) + " points");
    }
    written += count;
  }
  if (writer.Finish() != data.points) {
    PrintDiagnostic("Run-length decoding: bitmap problem");
    return error.Fail("run-length runs cover fewer points than the field holds");
  }
  return 0;
}

}  // namespace

int unpk_run_length(const DataSections& data, float* values, UnpackError& error) {
  try {
    return UnpackRunLengthUnchecked(data, values, error);
  } catch (const std::bad_alloc&) {
    PrintDiagnostic("Run-length decoding: memory allocation");
    return error.Fail("out of memory");
  }
}

}  // namespace zarvo::parse::grib2
