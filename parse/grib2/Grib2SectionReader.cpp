#include "parse/grib2/Grib2SectionReader.h"

#include "parse/GribBits.h"
#include "parse/GribLimits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace zarvo::parse {

namespace {

using zarvo::parse::ReadSignMagnitude;
using zarvo::parse::ReadUnsigned;

constexpr int64_t kSection0Length = 16;
constexpr int64_t kEndSectionLength = 4;
constexpr size_t kSectionHeadLength = 5;
// Fixed heads kept of the sections that describe the field.
constexpr size_t kSection1Head = 20;
constexpr size_t kSection3Head = 73;
constexpr size_t kSection4Head = 64;
constexpr size_t kSection5Head = 11;
// Shortest sections that still hold the fields read from them.
constexpr uint32_t kMinSection1 = 21;
constexpr uint32_t kMinSection3 = 14;
constexpr uint32_t kMinSection4 = 9;
constexpr uint32_t kMinSection5 = 11;
constexpr uint32_t kMinSection6 = 6;
constexpr uint32_t kMinSection7 = 5;
constexpr size_t kValueAlignment = 32;
constexpr uint8_t kBitmapFollows = 0;
constexpr uint8_t kBitmapSentEarlier = 254;
constexpr uint16_t kLatLonGridTemplate = 0;

double SignedField(const Grib2Bytes& section, size_t octet) {
  return static_cast<int32_t>(ReadUnsigned(section.data() + octet - 1, 4));
}

double SignMagnitudeField(const Grib2Bytes& section, size_t octet) {
  return static_cast<double>(ReadSignMagnitude(section.data() + octet - 1, 4));
}

// Section 1: the reference time (the second is not kept).
void FillReferenceTime(const Grib2Bytes& s1, Grib2Record& record) {
  record.year = static_cast<uint16_t>(ReadUnsigned(s1.data() + 12, 2));
  record.month = s1[14];
  record.day = s1[15];
  record.hour = s1[16];
  record.minute = s1[17];
}

// Section 3, read with the layout of the latitude/longitude grid whatever
// its template; the row order is settled by the caller from La1 and La2.
void FillGrid(const Grib2Bytes& s3, Grib2Record& record) {
  record.numberOfDataPoints = SignedField(s3, 7);
  record.gridDefinitionTemplateNumber = static_cast<uint16_t>(ReadUnsigned(s3.data() + 12, 2));
  record.Ni = SignedField(s3, 31);
  record.Nj = SignedField(s3, 35);
  record.La1 = SignMagnitudeField(s3, 47);
  record.Lo1 = SignMagnitudeField(s3, 51);
  record.La2 = SignMagnitudeField(s3, 56);
  record.Lo2 = SignMagnitudeField(s3, 60);
  record.Di = SignedField(s3, 64);
  record.Dj = SignedField(s3, 68);
}

// Section 4: octets 10-28 are common to the usual product templates.
void FillProduct(const Grib2Bytes& s4, Grib2Record& record) {
  record.productDefinitionTemplateNumber = static_cast<uint16_t>(ReadUnsigned(s4.data() + 7, 2));
  record.parameterCategory = s4[9];
  record.parameterNumber = s4[10];
  record.typeOfFirstFixedSurface = s4[22];
  record.scaleFactorOfFirstFixedSurface = s4[23];
  record.scaledValueOfFirstFixedSurface = static_cast<uint32_t>(ReadUnsigned(s4.data() + 24, 4));
}

}  // namespace

// Absolute, checked reads from the stream: a read that cannot be served in
// full fails.
class Grib2SectionReader::Input {
 public:
  explicit Input(FILE* stream) : stream_(stream) {
    if (stream_ && fseeko(stream_, 0, SEEK_END) == 0) {
      size_ = ftello(stream_);
    }
  }

  int64_t Size() const { return size_; }

  bool ReadAt(int64_t position, uint8_t* out, size_t count) {
    if (position < 0 || position > size_ || static_cast<uint64_t>(size_ - position) < count) {
      return false;
    }
    if (fseeko(stream_, static_cast<off_t>(position), SEEK_SET) != 0) {
      return false;
    }
    return std::fread(out, 1, count, stream_) == count;
  }

 private:
  FILE* stream_;
  int64_t size_ = -1;
};

Grib2SectionReader::Grib2SectionReader()
    : record_(std::make_unique<Grib2Record>()),
      maxDataPoints_(static_cast<uint64_t>(zarvo::parse::kGribMaxDataPoints)) {}

Grib2SectionReader::~Grib2SectionReader() { std::free(record_->values); }

Grib2Record* Grib2SectionReader::GetRecord() { return record_.get(); }
const std::vector<Grib2FieldHead>& Grib2SectionReader::Fields() const { return fields_; }
bool Grib2SectionReader::Ok() const { return ok_; }
const std::string& Grib2SectionReader::Error() const { return error_; }
const Grib2SectionTable& Grib2SectionReader::Sections() const { return sections_; }
void Grib2SectionReader::SetMaxDataPoints(uint64_t maxPoints) { maxDataPoints_ = maxPoints; }

void Grib2SectionReader::Reset() {
  std::free(record_->values);
  *record_ = Grib2Record{};
  messageLength_ = 0;
  for (int64_t& sectionLength : sectionLength_) {
    sectionLength = 0;
  }
  for (Grib2Bytes& section : sections_.section) {
    section.clear();
  }
  fields_.clear();
  bitmapPosition_ = -1;
  bitmapLength_ = 0;
  ok_ = false;
  error_.clear();
}

bool Grib2SectionReader::Fail(std::string text) {
  error_ = std::move(text);
  std::free(record_->values);
  record_->values = nullptr;
  return false;
}

int64_t Grib2SectionReader::Read(FILE* stream, int64_t offset, int64_t& length, bool withData, int32_t field) {
  Reset();
  length = 0;
  Input input(stream);
  if (input.Size() < 0) {
    Fail("the stream cannot be positioned");
    return 0;
  }
  uint8_t section0[kSection0Length];
  if (!input.ReadAt(offset, section0, sizeof section0) || std::memcmp(section0, "GRIB", 4) != 0) {
    Fail("no GRIB message at offset " + std::to_string(offset));
    return 0;
  }
  if (section0[7] != 2) {
    Fail("GRIB edition " + std::to_string(section0[7]) + " at offset " + std::to_string(offset) +
         " is not edition 2");
    return 0;
  }
  // Octets 9-12 would carry the high half of the total length; messages of
  // 4 GiB and more are not supported, so only octets 13-16 count.
  messageLength_ = static_cast<int64_t>(ReadUnsigned(section0 + 12, 4));
  record_->discipline = section0[6];
  length = messageLength_;
  try {
    ok_ = ReadSections(input, offset, withData, field) && (!withData || ReadData());
  } catch (const std::bad_alloc&) {
    ok_ = Fail("out of memory");
  }
  return messageLength_;
}

bool Grib2SectionReader::ReadSections(Input& input, int64_t offset, bool withData, int32_t field) {
  if (messageLength_ < kSection0Length + kEndSectionLength) {
    return Fail("message length " + std::to_string(messageLength_) + " is too short");
  }
  if (offset > input.Size() - messageLength_) {
    return Fail("message of " + std::to_string(messageLength_) + " octets runs past the end of the file");
  }
  if (field < 0) {
    return Fail("field " + std::to_string(field) + " does not exist");
  }
  const int64_t end = offset + messageLength_ - kEndSectionLength;
  uint8_t endSection[kEndSectionLength];
  if (!input.ReadAt(end, endSection, sizeof endSection) || std::memcmp(endSection, "7777", 4) != 0) {
    return Fail("message does not end with 7777 where its length says");
  }

  int64_t position = offset + kSection0Length;
  if (!TakeSection(input, position, end, 1, kMinSection1, kSection1Head)) {
    return false;
  }
  FillReferenceTime(sections_.section[1], *record_);

  // Without data every field is walked (the index lists them all) and the
  // chosen one's sections are put back at the end; with data the walk stops
  // at the chosen field, whose sections 5 to 7 are read whole.
  Grib2SectionTable chosen;
  for (int32_t index = 0;; ++index) {
    if (index == kMaxFieldsPerMessage) {
      return Fail("message holds more than " + std::to_string(kMaxFieldsPerMessage) + " fields");
    }
    const bool isChosen = index == field;
    if (!TakeField(input, position, end, index == 0, isChosen && withData)) {
      return false;
    }
    fields_.push_back({*record_, sections_.section[3], sections_.section[4], sections_.section[6][5],
                       bitmapPosition_ >= 0});
    fields_.back().section3.resize(std::min(fields_.back().section3.size(), kSection3Head));
    fields_.back().section4.resize(std::min(fields_.back().section4.size(), kSection4Head));
    if (isChosen) {
      if (withData) {
        return sections_.section[6][5] != kBitmapSentEarlier || TakeEarlierBitmap(input);
      }
      chosen = sections_;
    }
    if (position == end) {
      break;
    }
    uint8_t next = 0;
    if (!NextSectionNumber(input, position, end, next) || next < 2 || next > 4) {
      return Fail("section 7 is followed by octets that form no section");
    }
  }
  if (static_cast<size_t>(field) >= fields_.size()) {
    return Fail("message holds " + std::to_string(fields_.size()) + " fields, not a field " + std::to_string(field));
  }
  sections_ = std::move(chosen);
  *record_ = fields_[static_cast<size_t>(field)].record;
  return true;
}

// One field from `position`: a section 3 (the first field's, or a repeated
// one, possibly after a local use section), then sections 4 to 7. `whole`
// keeps sections 5 to 7 whole, otherwise their heads.
bool Grib2SectionReader::TakeField(Input& input, int64_t& position, int64_t end, bool first, bool whole) {
  auto take = [&](int number, uint32_t minimum, size_t keep) {
    return TakeSection(input, position, end, number, minimum, keep);
  };
  uint8_t next = 3;
  if (!first && !NextSectionNumber(input, position, end, next)) {
    return Fail("section 4 is missing");
  }
  if (next == 2 || next == 3) {
    if (!take(3, kMinSection3, kSection3Head)) {
      return false;
    }
    FillGrid(sections_.section[3], *record_);
  }
  if (!take(4, kMinSection4, kSection4Head)) {
    return false;
  }
  FillProduct(sections_.section[4], *record_);

  if (!take(5, kMinSection5, whole ? 0 : kSection5Head)) {
    return false;
  }
  record_->dataRepresentationTemplateNumber =
      static_cast<uint16_t>(ReadUnsigned(sections_.section[5].data() + 9, 2));
  const int64_t section6At = position;
  if (!take(6, kMinSection6, whole ? 0 : kMinSection6)) {
    return false;
  }
  if (sections_.section[6][5] == kBitmapFollows) {
    bitmapPosition_ = section6At;
    bitmapLength_ = static_cast<uint32_t>(sectionLength_[6]);
  }
  // Without data only the head of section 7 is looked at, to know the
  // message is whole.
  return take(7, kMinSection7, whole ? 0 : kSectionHeadLength);
}

// A field whose bitmap indicator is 254 uses the last bitmap sent before it
// in the message: that section 6 is read whole in place of its own.
bool Grib2SectionReader::TakeEarlierBitmap(Input& input) {
  if (bitmapPosition_ < 0) {
    return Fail("bitmap indicator 254, but no bitmap was sent earlier in the message");
  }
  Grib2Bytes& kept = sections_.section[6];
  kept.resize(bitmapLength_);
  if (!input.ReadAt(bitmapPosition_, kept.data(), kept.size())) {
    kept.clear();
    return Fail("the earlier bitmap cannot be read");
  }
  sectionLength_[6] = bitmapLength_;
  return true;
}

// Reads the head of the section at `position`, which must be `number` and at
// least `minimum` octets long, keeps up to `keep` octets of it (the whole
// section when keep is 0; a shorter section leaves zeros) and moves
// `position` past it. A local use section before section 3 is stepped over.
bool Grib2SectionReader::TakeSection(Input& input, int64_t& position, int64_t end, int number, uint32_t minimum,
                                     size_t keep) {
  uint8_t head[kSectionHeadLength];
  if (end - position < static_cast<int64_t>(kSectionHeadLength) ||
      !input.ReadAt(position, head, sizeof head)) {
    return Fail("section " + std::to_string(number) + " is missing");
  }
  if (number == 3 && head[4] == 2) {
    // A local use section: nothing in it concerns the field.
    const uint32_t localLength = static_cast<uint32_t>(ReadUnsigned(head, 4));
    if (localLength < kSectionHeadLength || localLength > end - position) {
      return Fail("section 2 length " + std::to_string(localLength) + " does not fit the message");
    }
    position += localLength;
    if (end - position < static_cast<int64_t>(kSectionHeadLength) ||
        !input.ReadAt(position, head, sizeof head)) {
      return Fail("section 3 is missing");
    }
  }
  const uint32_t sectionLength = static_cast<uint32_t>(ReadUnsigned(head, 4));
  if (head[4] != number) {
    return Fail("section " + std::to_string(head[4]) + " found where section " + std::to_string(number) +
                " belongs");
  }
  if (sectionLength < minimum || sectionLength > end - position) {
    return Fail("section " + std::to_string(number) + " length " + std::to_string(sectionLength) +
                " does not fit the message");
  }
  Grib2Bytes& kept = sections_.section[number];
  if (keep == 0) {
    kept.resize(sectionLength);  // every octet is read below
  } else {
    kept.assign(keep, 0);        // a short section leaves zeros in its head
  }
  const size_t readCount = kept.size() < sectionLength ? kept.size() : sectionLength;
  if (!input.ReadAt(position, kept.data(), readCount)) {
    kept.clear();
    return Fail("section " + std::to_string(number) + " cannot be read");
  }
  sectionLength_[number] = sectionLength;
  position += sectionLength;
  return true;
}

// The number of the section at `position`, whose length must fit the message.
bool Grib2SectionReader::NextSectionNumber(Input& input, int64_t position, int64_t end, uint8_t& number) {
  uint8_t head[kSectionHeadLength];
  if (end - position < static_cast<int64_t>(kSectionHeadLength) || !input.ReadAt(position, head, sizeof head)) {
    return false;
  }
  const uint32_t length = static_cast<uint32_t>(ReadUnsigned(head, 4));
  if (length < kSectionHeadLength || length > end - position) {
    return false;
  }
  number = head[4];
  return true;
}

bool Grib2SectionReader::ReadData() {
  const Grib2Bytes& s3 = sections_.section[3];
  const uint64_t points = ReadUnsigned(s3.data() + 6, 4);
  if (record_->gridDefinitionTemplateNumber == kLatLonGridTemplate) {
    // The value array is sized by the announced point count; a lying count
    // (a constant field needs no data octets to back it) would otherwise have
    // a small message allocate and fill gigabytes.
    const uint64_t ni = ReadUnsigned(s3.data() + 30, 4);
    const uint64_t nj = ReadUnsigned(s3.data() + 34, 4);
    const uint64_t gridPoints = ni * nj;  // both below 2^32: no overflow
    if (gridPoints != points) {
      return Fail("latitude/longitude grid of " + std::to_string(ni) + " x " + std::to_string(nj) + " = " +
                  std::to_string(gridPoints) + " points, but the message announces " + std::to_string(points) +
                  " data points");
    }
  }
  if (points > maxDataPoints_ || points > static_cast<uint64_t>(zarvo::parse::kGribMaxDataPoints)) {
    return Fail("message announces " + std::to_string(points) + " data points, more than the " +
                std::to_string(std::min<uint64_t>(maxDataPoints_, zarvo::parse::kGribMaxDataPoints)) +
                " a field may hold");
  }
  const size_t bytes = ((static_cast<size_t>(points) * sizeof(float) + kValueAlignment - 1) / kValueAlignment) *
                       kValueAlignment;
  void* block = nullptr;
  if (posix_memalign(&block, kValueAlignment, bytes == 0 ? kValueAlignment : bytes) != 0) {
    return Fail("no memory for " + std::to_string(points) + " values");
  }
  record_->values = static_cast<float*>(block);
  std::string unpackError;
  if (unpk(sections_, record_->values, &unpackError) != 0) {
    return Fail(unpackError);
  }
  return true;
}

}  // namespace zarvo::parse
