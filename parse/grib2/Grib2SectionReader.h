#ifndef ZARVO_PARSE_GRIB2_GRIB2_SECTION_READER_H
#define ZARVO_PARSE_GRIB2_GRIB2_SECTION_READER_H

#include "parse/grib2/Grib2Record.h"
#include "parse/grib2/Grib2Unpack.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Reads one GRIB edition 2 message at a known file offset, section by
// section, into a Grib2Record: grid, reference time and product fields, and
// on request the unpacked values. Every length is checked against the
// message and the file before anything is read; a reader serves one message
// at a time (a new Read starts afresh).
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
  // offset. With withData, sections 5-7 are read whole and unpacked into the
  // record's values.
  int64_t Read(FILE* stream, int64_t offset, int64_t& length, bool withData);
  Grib2Record* GetRecord();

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
  bool ReadSections(Input& input, int64_t offset, bool withData);
  bool TakeSection(Input& input, int64_t& position, int64_t end, int number, uint32_t minimum, size_t keep);
  bool CheckRestOfMessage(Input& input, int64_t position, int64_t end);
  bool ReadData();
  bool Fail(std::string text);

  std::unique_ptr<Grib2Record> record_;
  int64_t messageLength_ = 0;
  int64_t sectionLength_[8] = {};
  Grib2SectionTable sections_;
  uint64_t maxDataPoints_;
  bool ok_ = false;
  std::string error_;
};

#endif
