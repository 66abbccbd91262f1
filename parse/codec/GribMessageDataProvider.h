#ifndef ZARVO_PARSE_CODEC_GRIB_MESSAGE_DATA_PROVIDER_H
#define ZARVO_PARSE_CODEC_GRIB_MESSAGE_DATA_PROVIDER_H

#include <cstdint>
#include <cstddef>

#include "parse/grib1/Grib1Sections.h"
#include "parse/grib2/Grib2Record.h"
#include "parse/zarvoParse.h"

namespace zarvo::parse {

// What a message header says about the field: its valid time and meteo id.
class IGribMessageDataProvider {
 public:
  virtual ~IGribMessageDataProvider() = default;
  // Valid time, seconds since the Unix epoch, UTC.
  virtual int64_t ValidTime() const = 0;
  // The valid time as a calendar time.
  virtual CompoundTime Time() const = 0;
  virtual uint64_t MeteoId() const = 0;
};

class BaseGribMessageDataProvider : public IGribMessageDataProvider {
 public:
  CompoundTime Time() const override;
};

// GRIB1: the valid time is the reference time plus P1 or P2 (by the time
// range indicator) in the unit of octet 18.
class GribMessage1DataProvider : public BaseGribMessageDataProvider {
 public:
  explicit GribMessage1DataProvider(const zarvo::parse::product_def_sec& pds) : pds_(pds) {}
  int64_t ValidTime() const override;
  uint64_t MeteoId() const override;

 private:
  zarvo::parse::product_def_sec pds_;
};

// GRIB2: the valid time is the reference time plus the forecast time in the
// unit of section 4, or for statistically processed products the end of the
// overall time interval. Reads the record and the head of section 4 of the
// section reader that read the message, for as long as that reader lives.
class GribMessage2DataProvider : public BaseGribMessageDataProvider {
 public:
  // `section4` and `size`: the octets of section 4 the reader kept.
  GribMessage2DataProvider(const Grib2Record& record, const uint8_t* section4, size_t size)
      : record_(record), section4_(section4), section4Size_(size) {}
  int64_t ValidTime() const override;
  uint64_t MeteoId() const override;

 private:
  int64_t ReferenceTime() const;
  bool EndOfInterval(int64_t& time) const;

  const Grib2Record& record_;
  const uint8_t* section4_;
  size_t section4Size_;
};

// Calendar helpers shared by both editions (UTC, out-of-range fields normalised).
int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second);
CompoundTime CalendarTimeOf(int64_t seconds);

}  // namespace zarvo::parse

#endif
