/*
 * Parses single-field GRIB 2 messages and cuts rectangular boxes out of them without decoding the
 * values to physical numbers. Parsing checks the layout and records section offsets and grid
 * geometry, which cutting relies on, so a field must be parsed successfully first. A cut selects
 * rows and columns by integer arithmetic in millionths of a degree, copies the packed integers of
 * those points at their original bit width, and rebuilds the message around them. Sections are
 * copied from the source and patched where the grid, times, counts or lengths change, so the
 * scaling stays valid.
 */
#include "tools/request/GribSubArea.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "parse/GribBits.h"
#include "parse/codec/MeteoIdMapping.h"

namespace zarvo {
namespace testservice {

namespace {

constexpr int64_t kFullCircle = 360000000;  // millionths of a degree
constexpr size_t kSection0Length = 16;

uint32_t readUnsigned(const uint8_t* p, int octets) {
  uint32_t value = 0;
  for (int i = 0; i < octets; ++i) value = (value << 8) | p[i];
  return value;
}

// The top bit is the sign and the other 31 bits are the magnitude, unlike two's complement:
// 0x800F4240 reads as -1000000.
int32_t readSignMagnitude(const uint8_t* p) {
  const uint32_t raw = readUnsigned(p, 4);
  const int32_t magnitude = static_cast<int32_t>(raw & 0x7FFFFFFFu);
  return (raw & 0x80000000u) ? -magnitude : magnitude;
}

// Big-endian, filled from the last octet backwards; higher bits that do not fit are dropped. 258
// in four octets becomes 00 00 01 02.
void writeUnsigned(uint8_t* p, uint64_t value, int octets) {
  for (int i = octets - 1; i >= 0; --i) {
    p[i] = static_cast<uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

void writeSignMagnitude(uint8_t* p, int64_t value) {
  const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value) & 0x7FFFFFFFu;
  writeUnsigned(p, magnitude | (value < 0 ? 0x80000000u : 0u), 4);
}

// The bytes of one message.
struct Bytes {
  const uint8_t* data;
  size_t length;
  const uint8_t* begin() const { return data; }
  const uint8_t* end() const { return data + length; }
  size_t size() const { return length; }
  const uint8_t& operator[](size_t i) const { return data[i]; }
};

// Octet n (1-based, as the GRIB tables count) of a section.
const uint8_t* octet(const Bytes& message, size_t section, size_t n) { return message.data + section + n - 1; }

// C++ division truncates towards zero, which would pick the wrong grid line for negative offsets.
// One is subtracted when there is a remainder and the signs differ: -7 / 2 gives -3, corrected to
// -4.
int64_t floorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t ceilDivide(int64_t a, int64_t b) { return -floorDivide(-a, b); }

class BitWriter {
 public:
  explicit BitWriter(size_t bytes) : data_(bytes, 0) {}
  // Writes the highest bit first. The buffer starts zeroed, so only ones are set, and it never
  // grows: the caller must size it for all bits to come. Writing 5 in 3 bits at position 6 sets
  // 0x02 in one byte and 0x80 in the next.
  void write(uint32_t value, int width) {
    for (int bit = width - 1; bit >= 0; --bit) {
      if ((value >> bit) & 1u) data_[position_ / 8] |= static_cast<uint8_t>(0x80u >> (position_ % 8));
      ++position_;
    }
  }
  std::vector<uint8_t>& data() { return data_; }

 private:
  std::vector<uint8_t> data_;
  uint64_t position_ = 0;
};

std::vector<uint32_t> unpack(const uint8_t* data, size_t size, int width, size_t count) {
  std::vector<uint32_t> values(count, 0);
  // A width of 0 means no bits are stored and every packed value is 0.
  if (width == 0) return values;
  zarvo::parse::BitReader reader(data, size);
  for (auto& value : values)
    if (!reader.Read(static_cast<unsigned>(width), value)) return {};
  return values;
}

// The head still carries the old length in its first four octets; it is overwritten once the new
// size is known. An index is kept rather than a pointer because inserting may move the buffer.
void appendSection(std::vector<uint8_t>& out, const uint8_t* head, size_t headLength, const std::vector<uint8_t>& body) {
  const size_t start = out.size();
  out.insert(out.end(), head, head + headLength);
  out.insert(out.end(), body.begin(), body.end());
  writeUnsigned(out.data() + start, out.size() - start, 4);
}

}  // namespace

bool GribField::parse(std::vector<uint8_t> message, std::string& error) {
  auto owned = std::make_shared<const std::vector<uint8_t>>(std::move(message));
  // The address is taken after the bytes have reached their shared owner, and moving the shared
  // pointer later does not move them.
  const uint8_t* data = owned->data();
  const size_t size = owned->size();
  return parse(std::move(owned), data, size, error);
}

bool GribField::parse(std::shared_ptr<const void> keeper, const uint8_t* data, size_t size, std::string& error) {
  keeper_ = std::move(keeper);
  data_ = data;
  size_ = size;
  const Bytes m{data_, size_};
  if (m.size() < kSection0Length + 4 || std::string(m.begin(), m.begin() + 4) != "GRIB" || m[7] != 2) {
    error = "not a GRIB edition 2 message";
    return false;
  }
  size_t position = kSection0Length;
  int previous = 0;
  while (position + 4 <= m.size() && std::string(m.begin() + position, m.begin() + position + 4) != "7777") {
    if (position + 5 > m.size()) break;
    const size_t length = readUnsigned(&m[position], 4);
    const int number = m[position + 4];
    // Section numbers must rise strictly. This rejects messages that repeat sections for further
    // fields, and it guarantees the order that cut relies on when it copies from one section's
    // start to the next. The minimum length of 5 keeps the loop advancing.
    if (length < 5 || position + length > m.size() || number <= previous) {
      error = "damaged section layout (or more than one field in the message)";
      return false;
    }
    size_t* slots[] = {nullptr, &section1_, nullptr, &section3_, &section4_, &section5_, &section6_, &section7_};
    if (number >= 1 && number <= 7 && slots[number]) *slots[number] = position;
    if (number == 7) section7Length_ = length;
    previous = number;
    position += length;
  }
  // Offset 0 belongs to section 0, so it can stand for "not found". Section 2 is optional and is
  // not recorded.
  if (!section1_ || !section3_ || !section4_ || !section5_ || !section6_ || !section7_) {
    error = "a section is missing";
    return false;
  }
  if (readUnsigned(octet(m, section3_, 13), 2) != 0 || m[section3_ + 71] != 0) {
    error = "not a latitude/longitude grid scanned west to east, north to south";
    return false;
  }
  if (readUnsigned(octet(m, section4_, 8), 2) != 0 || readUnsigned(octet(m, section5_, 10), 2) != 0) {
    error = "not product template 4.0 with simple packing";
    return false;
  }
  const int bitmap = m[section6_ + 5];
  if (bitmap != 0 && bitmap != 255) {
    error = "a bitmap of another message is not supported";
    return false;
  }
  hasBitmap_ = bitmap == 0;
  columns_ = static_cast<int32_t>(readUnsigned(octet(m, section3_, 31), 4));
  rows_ = static_cast<int32_t>(readUnsigned(octet(m, section3_, 35), 4));
  north_ = readSignMagnitude(octet(m, section3_, 47));
  west_ = readSignMagnitude(octet(m, section3_, 51));
  lonStep_ = static_cast<int32_t>(readUnsigned(octet(m, section3_, 64), 4));
  latStep_ = static_cast<int32_t>(readUnsigned(octet(m, section3_, 68), 4));
  bitsPerValue_ = m[section5_ + 19];
  // Counts and steps too large for 32 signed bits have turned negative and fail here too. A zero
  // step would later be a divisor, and more than 32 bits would not fit the unpacked type.
  if (columns_ <= 0 || rows_ <= 0 || lonStep_ <= 0 || latStep_ <= 0 || bitsPerValue_ > 32) {
    error = "grid or packing out of range";
    return false;
  }
  const uint32_t discipline = m[6];
  const uint32_t category = m[section4_ + 9];
  const uint32_t parameter = m[section4_ + 10];
  const uint32_t levelType = m[section4_ + 22];
  const uint32_t level = zarvo::parse::Grib2LevelValue(m[section4_ + 23], readUnsigned(octet(m, section4_, 25), 4));
  meteoId_ = zarvo::parse::MakeMeteoId((discipline << 8) | category, parameter, levelType, level);
  const int unit = m[section4_ + 17];
  const int64_t time = readUnsigned(octet(m, section4_, 19), 4);
  // Minutes are divided with truncation, so 360 gives 6 and 90 gives 1; 2 days give 48.
  forecastHours_ = static_cast<int32_t>(unit == 0 ? time / 60 : unit == 1 ? time : unit == 2 ? time * 24 : time);
  return true;
}

// Exact equality is needed: 1440 columns of 250000 close the circle, while 1441, repeating the
// first meridian, count as a regional grid.
bool GribField::isGlobal() const { return static_cast<int64_t>(columns_) * lonStep_ == kFullCircle; }

bool GribField::selectRows(int32_t top, int32_t bottom, Span& rows) const {
  // Rows count southwards from north_, so the top edge rounds up and the bottom edge rounds down
  // to stay inside the box. With north at 90 degrees and steps of 0.25, edges 50.1 and 49.9 give
  // 159.6 and 160.4, hence row 160 alone. Both ends are clamped to the grid.
  const int64_t first = std::max<int64_t>(0, ceilDivide(static_cast<int64_t>(north_) - top * 1000LL, latStep_));
  const int64_t last =
      std::min<int64_t>(rows_ - 1, floorDivide(static_cast<int64_t>(north_) - bottom * 1000LL, latStep_));
  if (first > last) return false;
  rows.first = static_cast<int32_t>(first);
  rows.count = static_cast<int32_t>(last - first + 1);
  return true;
}

bool GribField::selectColumns(int32_t left, int32_t right, Span& columns) const {
  const int64_t west = left * 1000LL;
  int64_t east = right * 1000LL;
  // A box from 170 to -170 degrees becomes 170 to 190, so east is not below west.
  if (east < west) east += kFullCircle;
  if (isGlobal()) {
    const int64_t first = ceilDivide(west - west_, lonStep_);
    const int64_t last = floorDivide(east - west_, lonStep_);
    if (first > last) return false;
    // The index is wrapped into the grid and may run past its end. With 1440 columns starting at 0
    // degrees, a box from -10 to 10 gives first -40 and last 40, so column 1400 and a count of 81.
    columns.first = static_cast<int32_t>(((first % columns_) + columns_) % columns_);
    // The cap keeps a full-circle box from holding its first meridian twice: -180 to 180 would
    // otherwise give 1441 columns.
    columns.count = static_cast<int32_t>(std::min<int64_t>(last - first + 1, columns_));
    columns.firstLongitude = west_ + first * lonStep_;
    while (columns.firstLongitude < -kFullCircle / 2) columns.firstLongitude += kFullCircle;
    while (columns.firstLongitude >= kFullCircle) columns.firstLongitude -= kFullCircle;
    return true;
  }
  // A regional grid: the box may name its longitudes a full turn away.
  for (const int64_t turn : {int64_t{0}, -kFullCircle, kFullCircle}) {
    // For a grid from 350 to 359.75 degrees and a box from -8 to -5, the unshifted try finds
    // nothing; one turn back the grid starts at -10, and columns 8 to 20 match.
    const int64_t gridWest = west_ + turn;
    const int64_t first = std::max<int64_t>(0, ceilDivide(west - gridWest, lonStep_));
    const int64_t last = std::min<int64_t>(columns_ - 1, floorDivide(east - gridWest, lonStep_));
    if (first <= last) {
      columns.first = static_cast<int32_t>(first);
      columns.count = static_cast<int32_t>(last - first + 1);
      columns.firstLongitude = gridWest + first * lonStep_;
      return true;
    }
  }
  return false;
}

std::vector<uint8_t> GribField::cut(int32_t top, int32_t bottom, int32_t left, int32_t right, int64_t referenceTime,
                                    int32_t forecastHours) const {
  Span rows, columns;
  if (!selectRows(top, bottom, rows) || !selectColumns(left, right, columns)) return {};
  const Bytes m{data_, size_};
  const size_t points = static_cast<size_t>(rows_) * static_cast<size_t>(columns_);
  const uint8_t* bitmap = hasBitmap_ ? &m[section6_ + 6] : nullptr;
  size_t present = points;
  if (bitmap) {
    present = 0;
    // Missing points have no packed value, so the set bits tell how many values to unpack. Bits
    // run from the highest down: point 10 is bit 5 of byte 1.
    for (size_t p = 0; p < points; ++p) present += (bitmap[p / 8] >> (7 - p % 8)) & 1u;
  }
  const auto packed = unpack(&m[section7_ + 5], section7Length_ - 5, bitsPerValue_, present);
  if (packed.size() != present) return {};

  // Index of each point's packed value (or -1 when the bitmap says missing).
  std::vector<int64_t> valueIndex(points);
  // A bitmap starting 1011 gives the indexes 0, -1, 1, 2, which allows direct lookup of a point's
  // value.
  for (size_t p = 0, next = 0; p < points; ++p)
    valueIndex[p] = (!bitmap || ((bitmap[p / 8] >> (7 - p % 8)) & 1u)) ? static_cast<int64_t>(next++) : -1;

  const size_t outPoints = static_cast<size_t>(rows.count) * static_cast<size_t>(columns.count);
  BitWriter outBitmap(bitmap ? (outPoints + 7) / 8 : 0);
  std::vector<uint32_t> outValues;
  outValues.reserve(outPoints);
  for (int32_t r = 0; r < rows.count; ++r) {
    for (int32_t c = 0; c < columns.count; ++c) {
      // The modulo carries a box across the seam of a global grid: from column 1400, offset 40
      // lands on column 0. On a regional grid it changes nothing.
      const size_t source = static_cast<size_t>(rows.first + r) * static_cast<size_t>(columns_) +
                            static_cast<size_t>((columns.first + c) % columns_);
      const int64_t index = valueIndex[source];
      if (bitmap) outBitmap.write(index >= 0 ? 1u : 0u, 1);
      if (index >= 0) outValues.push_back(packed[static_cast<size_t>(index)]);
    }
  }
  BitWriter outData((outValues.size() * static_cast<size_t>(bitsPerValue_) + 7) / 8);
  // The original bit width is kept, so the reference value and scale factors copied with section 5
  // still apply.
  for (uint32_t value : outValues) outData.write(value, bitsPerValue_);

  // Takes everything before section 3, including section 2 if there is one.
  std::vector<uint8_t> out(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(section3_));
  // Section 1: the reference time.
  std::tm utc{};
  const time_t seconds = static_cast<time_t>(referenceTime);
  gmtime_r(&seconds, &utc);
  // This pointer is valid only until `out` grows, so the date is written before anything is
  // appended.
  uint8_t* s1 = out.data() + section1_;
  writeUnsigned(s1 + 12, static_cast<uint64_t>(utc.tm_year + 1900), 2);
  s1[14] = static_cast<uint8_t>(utc.tm_mon + 1);
  s1[15] = static_cast<uint8_t>(utc.tm_mday);
  s1[16] = static_cast<uint8_t>(utc.tm_hour);
  s1[17] = static_cast<uint8_t>(utc.tm_min);
  s1[18] = static_cast<uint8_t>(utc.tm_sec);
  // Section 3: the cut grid.
  std::vector<uint8_t> s3(m.begin() + static_cast<std::ptrdiff_t>(section3_),
                          m.begin() + static_cast<std::ptrdiff_t>(section3_ + readUnsigned(&m[section3_], 4)));
  const int64_t northOut = static_cast<int64_t>(north_) - static_cast<int64_t>(rows.first) * latStep_;
  writeUnsigned(&s3[6], outPoints, 4);
  writeUnsigned(&s3[30], static_cast<uint64_t>(columns.count), 4);
  writeUnsigned(&s3[34], static_cast<uint64_t>(rows.count), 4);
  writeSignMagnitude(&s3[46], northOut);
  // GRIB2 longitudes run from 0 to 360: a box across 0 ends east of 0 at a
  // last longitude below its first, as producers write it.
  const auto grib2Longitude = [](int64_t longitude) {
    // The remainder keeps the sign, so -10 degrees stays -10 and needs a full turn added to become
    // 350.
    longitude %= kFullCircle;
    return longitude < 0 ? longitude + kFullCircle : longitude;
  };
  writeSignMagnitude(&s3[50], grib2Longitude(columns.firstLongitude));
  writeSignMagnitude(&s3[55], northOut - static_cast<int64_t>(rows.count - 1) * latStep_);
  // For 81 columns of 0.25 degrees from 350, the last longitude is 370, stored as 10.
  writeSignMagnitude(&s3[59],
                     grib2Longitude(columns.firstLongitude + static_cast<int64_t>(columns.count - 1) * lonStep_));
  out.insert(out.end(), s3.begin(), s3.end());
  // Section 4: the forecast time in hours.
  const size_t s4 = out.size();
  out.insert(out.end(), m.begin() + static_cast<std::ptrdiff_t>(section4_),
             m.begin() + static_cast<std::ptrdiff_t>(section5_));
  // The unit is set to hours together with the value, since the source may count in minutes or
  // days.
  out[s4 + 17] = 1;
  writeUnsigned(&out[s4 + 18], static_cast<uint64_t>(forecastHours), 4);
  // Section 5: the number of packed values.
  const size_t s5 = out.size();
  out.insert(out.end(), m.begin() + static_cast<std::ptrdiff_t>(section5_),
             m.begin() + static_cast<std::ptrdiff_t>(section6_));
  // With a bitmap this count can be smaller than the number of grid points in section 3.
  writeUnsigned(&out[s5 + 5], outValues.size(), 4);
  // Sections 6 and 7, then the end section.
  appendSection(out, &m[section6_], 6, outBitmap.data());
  appendSection(out, &m[section7_], 5, outData.data());
  out.insert(out.end(), {'7', '7', '7', '7'});
  // The total length includes the end marker, so it can be filled in only now.
  writeUnsigned(&out[8], out.size(), 8);
  return out;
}

}  // namespace testservice
}  // namespace zarvo
