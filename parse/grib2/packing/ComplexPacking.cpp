/*
 * Turns the packed octets of a complex-packed field into floats, with or without spatial
 * differencing. ReadParameters copies the section 5 fields, ReadGroups loads the group tables and
 * proves that the packed values fit, and only then does DecodeGroups unpack each group.
 * DecodeGroups relies on those checks and repeats none of them, so the order must stay. The
 * Differencing state runs on from group to group, which means groups can only be decoded in
 * sequence. Values are written to the tail of the output and spread over the bitmap at the end.
 */
#include "parse/grib2/packing/ComplexPacking.h"

#include "parse/PackedBits.h"
#include "parse/ReaderDiagnostic.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

namespace zarvo::parse::grib2 {
namespace {

// ReadGroups refuses wider groups before any value is unpacked, so a raw value fits the 32-bit
// buffer in DecodeGroups.
constexpr unsigned kMaxGroupWidth = 31;
constexpr int kMaxDescriptorOctets = 4;

// Section 5 fields of templates 5.2 and 5.3.
struct ComplexParameters {
  PackingScale scale;
  uint32_t packedValues = 0;  // P
  unsigned splittingMethod = 0;
  unsigned missingManagement = 0;
  uint32_t groups = 0;        // G
  unsigned widthReference = 0;
  unsigned widthBits = 0;
  uint32_t lengthReference = 0;
  unsigned lengthIncrement = 0;
  uint32_t lastGroupLength = 0;
  unsigned lengthBits = 0;
  unsigned order = 0;         // spatial differencing order, 0 for 5.2
  unsigned descriptorOctets = 0;
};

// Offsets into section 5 count from 0, so s[21] is octet 22. Template 5.3 has two more octets than
// 5.2, which is why the length needed is 49 instead of 47. For 5.2 the order and descriptor size
// stay 0.
bool ReadParameters(const DataSections& data, ComplexParameters& p, UnpackError& error) {
  const bool spatial = read_uint2(data.sec5 + 9) == 3;
  if (data.len5 < (spatial ? 49u : 47u) || !ReadPackingScale(data, p.scale)) {
    error.Fail("section 5 is too short for complex packing");
    return false;
  }
  const uint8_t* s = data.sec5;
  p.packedValues = read_uint4(s + 5);
  p.splittingMethod = s[21];
  p.missingManagement = s[22];
  p.groups = read_uint4(s + 31);
  p.widthReference = s[35];
  p.widthBits = s[36];
  p.lengthReference = read_uint4(s + 37);
  p.lengthIncrement = s[41];
  p.lastGroupLength = read_uint4(s + 42);
  p.lengthBits = s[46];
  if (spatial) {
    p.order = s[47];
    p.descriptorOctets = s[48];
  }
  return true;
}

// One table of group fields. A field packed in 0 bits is 0 for every group
// and gets no table: only fields whose bits are present in section 7 take
// memory, so a short message cannot size a table by its group count alone.
class GroupField {
 public:
  uint32_t operator[](uint32_t group) const { return entries_.empty() ? 0 : entries_[group]; }
  // Reads count fields of the given width from position bit, then moves bit to the next octet
  // boundary, where the following table starts. Three fields of 5 bits from bit 0 end at bit 15,
  // so bit becomes 16. The fit is tested before the resize, so the table cannot outgrow what
  // section 7 really holds. On false, bit is unchanged.
  bool Read(const uint8_t* packed, size_t size, uint64_t& bit, unsigned width, uint32_t count) {
    if (width > 32 || !PackedRunFits(size, bit, width, count)) {
      return false;
    }
    if (width > 0) {
      entries_.resize(count);
      UnpackValues(packed, size, bit, width, count, entries_.data());
    }
    bit = NextOctet(bit + static_cast<uint64_t>(width) * count);
    return true;
  }

 private:
  static uint64_t NextOctet(uint64_t bit) { return (bit + 7) & ~uint64_t{7}; }
  std::vector<uint32_t> entries_;
};

// The group tables and the bit position where the packed values begin.
struct GroupLayout {
  GroupField references;
  GroupField widthOffsets;
  GroupField lengthSteps;
  uint32_t widthReference = 0;
  uint32_t lengthReference = 0;
  uint32_t lengthIncrement = 0;
  uint32_t lastGroupLength = 0;
  uint32_t groups = 0;
  uint64_t valuesBit = 0;
  uint32_t longestPackedGroup = 0;  // among the groups with packed values

  uint32_t Width(uint32_t g) const { return widthOffsets[g] + widthReference; }
  // The last group has its own explicit length; the others are built from the reference. With
  // reference 10, increment 2 and step 3 the length is 16. The sum is made in 64 bits so that a
  // large step cannot wrap to a small, plausible length.
  uint64_t Length(uint32_t g) const {
    return g + 1 == groups ? lastGroupLength
                           : lengthReference + static_cast<uint64_t>(lengthIncrement) * lengthSteps[g];
  }
};

// Fills the layout and validates it as a whole. After true, each width is at most 31, each length
// fits 32 bits, the lengths add up to packedValues and the packed bits lie inside section 7.
bool ReadGroups(const ComplexParameters& p, const uint8_t* packed, size_t size, uint64_t startBit,
                GroupLayout& layout, UnpackError& error) {
  uint64_t bit = startBit;
  // The three tables follow one another in section 7 in this order, each starting where the one
  // before left bit, so the rows must not be rearranged.
  const struct {
    GroupField& field;
    unsigned width;
    const char* name;
  } fields[] = {{layout.references, static_cast<unsigned>(p.scale.bits), "references"},
                {layout.widthOffsets, p.widthBits, "widths"},
                {layout.lengthSteps, p.lengthBits, "lengths"}};
  for (const auto& field : fields) {
    if (!field.field.Read(packed, size, bit, field.width, p.groups)) {
      error.Fail(std::string("section 7 is too short for the group ") + field.name);
      return false;
    }
  }
  layout.widthReference = p.widthReference;
  layout.lengthReference = p.lengthReference;
  layout.lengthIncrement = p.lengthIncrement;
  layout.lastGroupLength = p.lastGroupLength;
  layout.groups = p.groups;
  layout.valuesBit = bit;
  uint64_t pointSum = 0;
  uint64_t bitSum = 0;
  uint32_t oldBitSum = 0;  // the historical 32-bit count, kept for its message
  for (uint32_t g = 0; g < p.groups; ++g) {
    const uint32_t width = layout.Width(g);
    if (width > kMaxGroupWidth) {
      error.Fail("group width " + std::to_string(width) + " is above 31 bits");
      return false;
    }
    const uint64_t length = layout.Length(g);
    // This bound also makes the narrowing of the length to 32 bits lossless, here and in
    // DecodeGroups.
    if (length > p.packedValues) {
      error.Fail("group length " + std::to_string(length) + " exceeds the number of packed values");
      return false;
    }
    if (width > 0) {
      layout.longestPackedGroup = std::max(layout.longestPackedGroup, static_cast<uint32_t>(length));
    }
    pointSum += length;
    bitSum += length * width;
    oldBitSum += static_cast<uint32_t>(length) * width;
  }
  // With the lengths adding up exactly, and packedValues at least the number of points with data,
  // DecodeGroups is sure to fill every point it is asked for.
  if (pointSum != p.packedValues) {
    PrintDiagnostic("bad complex packing: n points %u", static_cast<unsigned>(pointSum));
    error.Fail("group lengths add up to " + std::to_string(pointSum) + ", not to the " +
               std::to_string(p.packedValues) + " packed values");
    return false;
  }
  // The two size comparisons only print: a section with spare octets at the end still decodes. One
  // that is too short is refused by the fit test after them.
  const uint64_t valuesOctet = layout.valuesBit / 8;
  if (valuesOctet + (static_cast<uint64_t>(oldBitSum) + 7) / 8 != size) {
    PrintDiagnostic("complex unpacking size mismatch old test");
  }
  if (valuesOctet + (bitSum + 7) / 8 != size) {
    PrintDiagnostic("complex unpacking size mismatch");
  }
  // Treats all groups together as one run of bitSum single bits, so one test covers every later
  // UnpackValues call.
  if (!PackedRunFits(size, layout.valuesBit, 1, bitSum)) {
    error.Fail("packed values run past the end of section 7");
    return false;
  }
  return true;
}

// Running state of the spatial differencing. The sums wrap in unsigned
// arithmetic so that a hostile stream gives wrong numbers, never undefined
// behaviour.
struct Differencing {
  // Before decoding, first and second hold the leading values of the field. Afterwards order 1
  // keeps the latest value in first, while order 2 keeps the last two, the older in first.
  uint64_t first = 0;
  uint64_t second = 0;
  // A signed number kept in two's complement, so adding a negative minimum works through the
  // unsigned wrap.
  uint64_t minimum = 0;
  unsigned seen = 0;
};

// Gives the real value for the next point that is not missing. The first one (order 1) or two
// (order 2) come from the descriptors and their x is ignored. Order 1 with first 100, minimum -2
// and x 5 gives 103. Order 2 with first 10, second 12, minimum -1 and x 3 gives 3 - 1 + 24 - 10 =
// 16, and then 12 and 16 are kept.
template <unsigned Order>
inline uint64_t Undifference(Differencing& d, uint64_t x) {
  if constexpr (Order == 0) {
    return x;
  } else {
    if (d.seen == 0) {
      d.seen = 1;
      return d.first;
    }
    if constexpr (Order == 1) {
      d.first = d.first + x + d.minimum;
      return d.first;
    } else {
      if (d.seen == 1) {
        d.seen = 2;
        return d.second;
      }
      const uint64_t value = x + d.minimum + 2 * d.second - d.first;
      d.first = d.second;
      d.second = value;
      return value;
    }
  }
}

// Management 1 reserves the all-ones code, and management 2 also the code below it: 15 and 14 for
// 4 bits. The addition is done in 64 bits so that a raw value of 32 ones does not wrap to 0.
template <unsigned Management>
inline bool IsMissingCode(uint32_t raw, uint64_t allOnes) {
  if constexpr (Management == 1) {
    return raw == allOnes;
  } else if constexpr (Management == 2) {
    return raw == allOnes || raw + uint64_t{1} == allOnes;
  } else {
    (void)raw;
    (void)allOnes;
    return false;
  }
}

struct ValueSink {
  float* out;
  double scale;
  double offset;
  Differencing differencing;
};

// Order and management are template parameters, so the loops over the points carry no test for
// them. The packed values may outnumber needed; the surplus is not decoded.
template <unsigned Order, unsigned Management>
void DecodeGroups(const ComplexParameters& p, const GroupLayout& layout, const uint8_t* packed, size_t size,
                  uint32_t needed, ValueSink& sink) {
  // No single take exceeds either bound, so this one buffer serves every group.
  std::vector<uint32_t> raw(std::min(layout.longestPackedGroup, needed));
  // A local copy keeps the running sums in registers across the calls.
  Differencing differencing = sink.differencing;
  // A group of width 0 has no codes of its own, so its reference is compared with the all-ones
  // pattern of the reference width instead.
  const uint64_t referenceAllOnes = (uint64_t{1} << p.scale.bits) - 1;
  uint64_t bit = layout.valuesBit;
  uint32_t next = 0;
  for (uint32_t g = 0; g < p.groups && next < needed; ++g) {
    const uint32_t width = layout.Width(g);
    const uint32_t length = static_cast<uint32_t>(layout.Length(g));
    const uint32_t take = std::min(length, needed - next);
    const uint64_t reference = layout.references[g];
    float* out = sink.out + next;
    // Every point of such a group has the reference as its packed value, yet the differencing must
    // still run point by point because its sums change each time.
    if (width == 0) {
      const bool missing = IsMissingCode<Management>(static_cast<uint32_t>(reference), referenceAllOnes);
      for (uint32_t i = 0; i < take; ++i) {
        out[i] = missing ? zarvo::kMissingValue
                         : static_cast<float>(static_cast<double>(static_cast<int64_t>(
                                                  Undifference<Order>(differencing, reference))) *
                                                  sink.scale +
                                              sink.offset);
      }
    } else {
      UnpackValues(packed, size, bit, width, take, raw.data());
      const uint64_t allOnes = (uint64_t{1} << width) - 1;
      for (uint32_t i = 0; i < take; ++i) {
        // The test looks at the raw code, before the reference is added. A missing point skips
        // Undifference, so the sums carry on from the last point that had a value.
        if (IsMissingCode<Management>(raw[i], allOnes)) {
          out[i] = zarvo::kMissingValue;
          continue;
        }
        const uint64_t x = Undifference<Order>(differencing, reference + raw[i]);
        // The sum may stand for a negative number; going through int64_t restores the sign, where
        // a direct conversion to double would give a value near 2^64.
        out[i] = static_cast<float>(static_cast<double>(static_cast<int64_t>(x)) * sink.scale + sink.offset);
      }
    }
    bit += static_cast<uint64_t>(width) * length;
    next += take;
  }
  sink.differencing = differencing;
}

template <unsigned Order>
void DecodeByManagement(const ComplexParameters& p, const GroupLayout& layout, const uint8_t* packed,
                        size_t size, uint32_t needed, ValueSink& sink) {
  // Any code other than 1 or 2 is decoded as having no missing values.
  switch (p.missingManagement) {
    case 1:
      DecodeGroups<Order, 1>(p, layout, packed, size, needed, sink);
      break;
    case 2:
      DecodeGroups<Order, 2>(p, layout, packed, size, needed, sink);
      break;
    default:
      DecodeGroups<Order, 0>(p, layout, packed, size, needed, sink);
      break;
  }
}

// Allocation failures pass out of here as bad_alloc and are turned into an error by unpk_complex.
int UnpackComplexUnchecked(const DataSections& data, float* values, UnpackError& error) {
  ComplexParameters p;
  if (!ReadParameters(data, p, error)) {
    return 1;
  }
  bool spatial = read_uint2(data.sec5 + 9) == 3;
  if (spatial && p.order != 1 && p.order != 2) {
    PrintDiagnostic("unsupported: code table 5.6=%d", static_cast<int>(p.order));
    if (p.order != 0) {
      return error.Fail("spatial differencing of order " + std::to_string(p.order) + " is not supported");
    }
    // Order 0 (ecCodes writes it) means no differencing and no descriptors:
    // the values are those of plain complex packing.
    spatial = false;
  }
  // A field without groups is constant at the reference value. This comes before the checks below,
  // so they do not apply to it.
  if (p.groups == 0) {
    FillConstantField(data, static_cast<float>(p.scale.Offset()), values);
    return 0;
  }
  if (p.splittingMethod != 1) {
    PrintDiagnostic("internal decode does not support code table 5.4=%d", static_cast<int>(p.splittingMethod));
    return error.Fail("group splitting method " + std::to_string(p.splittingMethod) + " is not supported");
  }
  if (p.scale.bits > 32) {
    return error.Fail("group references of " + std::to_string(p.scale.bits) + " bits are not supported");
  }
  // Fewer packed values than points with data would leave points unset. More groups than values is
  // refused before the group tables are read.
  if (p.packedValues < data.definedPoints || p.packedValues > data.points || p.groups > p.packedValues) {
    return error.Fail("complex packing holds " + std::to_string(p.packedValues) + " values in " +
                      std::to_string(p.groups) + " groups for " + std::to_string(data.definedPoints) +
                      " points with data");
  }
  if (spatial && p.descriptorOctets > kMaxDescriptorOctets) {
    return error.Fail("spatial differencing descriptors of " + std::to_string(p.descriptorOctets) +
                      " octets are not supported");
  }

  const uint8_t* packed = data.Packed();
  const size_t size = data.PackedSize();
  // Output starts at the tail: with 10 points of which 6 have data, decoding writes from values +
  // 4, leaving the front free for the bitmap expansion in place.
  ValueSink sink{values + (data.points - data.definedPoints), p.scale.Scale(), p.scale.Offset(), {}};
  uint64_t descriptorOctets = 0;
  if (spatial && p.descriptorOctets > 0) {
    const int m = static_cast<int>(p.descriptorOctets);
    // Order 2 with 2-octet descriptors takes 3 * 2 = 6 octets: first value, second value, minimum.
    // The group tables then begin at bit 48.
    descriptorOctets = static_cast<uint64_t>(p.order + 1) * p.descriptorOctets;
    if (descriptorOctets > size) {
      return error.Fail("section 7 is too short for the spatial differencing descriptors");
    }
    sink.differencing.first = read_uint_n(packed, m);
    if (p.order == 2) {
      sink.differencing.second = read_uint_n(packed + m, m);
    }
    sink.differencing.minimum = static_cast<uint64_t>(read_int_n(packed + p.order * p.descriptorOctets, m));
  }

  GroupLayout layout;
  if (!ReadGroups(p, packed, size, descriptorOctets * 8, layout, error)) {
    return 1;
  }
  switch (spatial ? p.order : 0) {
    case 1:
      DecodeByManagement<1>(p, layout, packed, size, data.definedPoints, sink);
      break;
    case 2:
      DecodeByManagement<2>(p, layout, packed, size, data.definedPoints, sink);
      break;
    default:
      DecodeByManagement<0>(p, layout, packed, size, data.definedPoints, sink);
      break;
  }
  // Without gaps the tail starts at values itself, and the points are already in place.
  if (data.bitmap && data.definedPoints < data.points) {
    ExpandBitmapInPlace(data.bitmap, data.points, data.definedPoints, values);
  }
  return 0;
}

}  // namespace

int unpk_complex(const DataSections& data, float* values, UnpackError& error) {
  try {
    return UnpackComplexUnchecked(data, values, error);
  } catch (const std::bad_alloc&) {
    PrintDiagnostic("unpk_complex: memory allocation");
    return error.Fail("out of memory");
  }
}

}  // namespace zarvo::parse::grib2
