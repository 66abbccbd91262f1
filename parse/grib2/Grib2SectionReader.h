#ifndef ZARVO_PARSE_GRIB2_GRIB2_SECTION_READER_H
#define ZARVO_PARSE_GRIB2_GRIB2_SECTION_READER_H

#include "parse/grib2/Grib2Record.h"
#include "parse/grib2/Grib2Unpack.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zarvo::parse {

// What describes one field of a message: its record (grid, reference time,
// product and packing; never values) and the heads of the sections 3 and 4
// that apply to it, its bitmap indicator (section 6 octet 6) and whether a
// bitmap was sent before it in the message (for an indicator of 254).
struct Grib2FieldHead {
  Grib2Record record;
  Grib2Bytes section3;
  Grib2Bytes section4;
  uint8_t bitmapIndicator = 255;
  bool earlierBitmap = false;
};

// Reads one GRIB edition 2 message at a known file offset, section by
// section, into a Grib2Record: grid, reference time and product fields, and
// on request the unpacked values. A message may carry several fields: after
// sections 1 to 7 of the first, sections 2 to 7, 3 to 7 or 4 to 7 repeat for
// each further field, the sections not repeated applying from before. Every
// length is checked against the message and the file before anything is
// read; a reader serves one message at a time (a new Read starts afresh).
class Grib2SectionReader {
 public:
  Grib2SectionReader();
  ~Grib2SectionReader();
  Grib2SectionReader(const Grib2SectionReader&) = delete;
  Grib2SectionReader& operator=(const Grib2SectionReader&) = delete;

  // Reads the message beginning with "GRIB" at offset. Returns the message
  // length (section 0 octets 13-16; octets 9-12 are ignored) and stores it
  // in `length`: also when a later section fails, so that a scan can step
  // over a damaged message. Returns 0 when there is no edition 2 message at
  // offset. `field` chooses the field of the message (0 the first); the
  // record and the sections describe that one. With withData, its sections
  // 5-7 are read whole and unpacked into the record's values; a bitmap
  // indicator of 254 takes the last bitmap sent earlier in the message.
  int64_t Read(FILE* stream, int64_t offset, int64_t& length, bool withData, int32_t field = 0);
  Grib2Record* GetRecord();

  // The fields of the message read last, in message order: every field after
  // a Read without data, those up to the chosen one after a Read with data.
  const std::vector<Grib2FieldHead>& Fields() const;

  // Messages of more fields than this are refused.
  static constexpr int32_t kMaxFieldsPerMessage = 1024;

  // False when the last Read failed: not "GRIB"/edition 2 at offset, a
  // truncated or lying section, an unsupported or refused packing, a failed
  // PNG/JPEG 2000 decode, a size mismatch. On failure the record holds no
  // values.
  bool Ok() const;
  const std::string& Error() const;  // a short text saying why

  // The sections kept by the last Read: heads of sections 1, 3 and 4, and
  // sections 5, 6 and 7 whole when data were read.
  const Grib2SectionTable& Sections() const;

  // Messages announcing more data points than this fail before the value
  // array is allocated. The default, and the most a caller may allow, is
  // kGribMaxDataPoints (parse/GribLimits.h), the cap of both editions.
  void SetMaxDataPoints(uint64_t maxPoints);

 private:
  class Input;

  void Reset();
  bool ReadSections(Input& input, int64_t offset, bool withData, int32_t field);
  bool TakeField(Input& input, int64_t& position, int64_t end, bool first, bool whole);
  bool TakeSection(Input& input, int64_t& position, int64_t end, int number, uint32_t minimum, size_t keep);
  bool NextSectionNumber(Input& input, int64_t position, int64_t end, uint8_t& number);
  bool TakeEarlierBitmap(Input& input);
  bool ReadData();
  bool Fail(std::string text);

  std::unique_ptr<Grib2Record> record_;
  int64_t messageLength_ = 0;
  int64_t sectionLength_[8] = {};
  Grib2SectionTable sections_;
  std::vector<Grib2FieldHead> fields_;
  // The last section 6 of the message that carried a bitmap, for fields
  // whose bitmap indicator 254 refers to it.
  int64_t bitmapPosition_ = -1;
  uint32_t bitmapLength_ = 0;
  uint64_t maxDataPoints_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace zarvo::parse

#endif
