/*
 * Works out the valid time and the meteo id of a field from its header. Both editions turn a
 * forecast amount and its unit into a TimeOffset, which AddOffset applies to the reference time;
 * GRIB2 first tries the stored end of the interval. Times travel as UTC seconds and become
 * calendar fields in Time(). GRIB1 parameter and level codes are mapped to GRIB2 ones before the
 * id is built, so both editions share one id scheme.
 */
#include "parse/codec/GribMessageDataProvider.h"

#include <ctime>

#include "parse/GribBits.h"
#include "parse/codec/MeteoIdMapping.h"

namespace zarvo::parse {

namespace {

// A forecast offset: whole months (calendar arithmetic) plus seconds.
struct TimeOffset {
  // Months differ in length, so they cannot be folded into the seconds. An unknown unit leaves
  // both fields 0, which makes the valid time equal the reference time.
  int64_t months = 0;
  int64_t seconds = 0;
};

// Units shared by GRIB1 table 4 and GRIB2 code table 4.4; the two differ
// only in the codes they add (GRIB1 13/14/254, GRIB2 13).
bool CommonUnit(int unit, int64_t amount, TimeOffset& offset) {
  switch (unit) {
    case 0: offset.seconds = amount * 60; return true;
    case 1: offset.seconds = amount * 3600; return true;
    case 2: offset.seconds = amount * 86400; return true;
    case 3: offset.months = amount; return true;
    case 4: offset.months = amount * 12; return true;
    case 5: offset.months = amount * 120; return true;
    case 6: offset.months = amount * 360; return true;
    case 7: offset.months = amount * 1200; return true;
    case 10: offset.seconds = amount * 3 * 3600; return true;
    case 11: offset.seconds = amount * 6 * 3600; return true;
    case 12: offset.seconds = amount * 12 * 3600; return true;
    default: return false;
  }
}

TimeOffset Grib1Offset(int unit, int64_t amount) {
  TimeOffset offset;
  if (!CommonUnit(unit, amount, offset)) {
    // Code 13 is a quarter of an hour here but one second in GRIB2, so it cannot move into
    // CommonUnit.
    switch (unit) {
      case 13: offset.seconds = amount * 15 * 60; break;
      case 14: offset.seconds = amount * 30 * 60; break;
      case 254: offset.seconds = amount; break;
      default: break;
    }
  }
  return offset;
}

TimeOffset Grib2Offset(int unit, int64_t amount) {
  TimeOffset offset;
  if (!CommonUnit(unit, amount, offset) && unit == 13) {
    offset.seconds = amount;
  }
  return offset;
}

int64_t AddOffset(int year, int month, int day, int hour, int minute, const TimeOffset& offset) {
  const int64_t months = static_cast<int64_t>(month) - 1 + offset.months;
  // Division rounding down, so that newMonth stays within 1 to 12 for negative offsets too.
  // January minus one month gives months = -1, yearShift = -1 and newMonth = 12, December of the
  // year before.
  const int64_t yearShift = months >= 0 ? months / 12 : -((11 - months) / 12);
  const int newMonth = static_cast<int>(months - yearShift * 12) + 1;
  // A day past the end of the new month rolls over: 30 November plus three months is 30 February,
  // which becomes 2 March, or 1 March in a leap year.
  return UtcSeconds(static_cast<int>(year + yearShift), newMonth, day, hour, minute, 0) + offset.seconds;
}

using zarvo::parse::ReadUnsigned;

// Octet (1-based) where the end of the overall time interval starts, for the
// statistically processed product templates; 0 for the others.
size_t EndOfIntervalOctet(uint16_t productTemplate) {
  switch (productTemplate) {
    case 8: return 35;   // average, accumulation, extreme
    case 9: return 48;   // probability over an interval
    case 10: return 36;  // percentile over an interval
    case 11: return 38;  // individual ensemble member over an interval
    case 12: return 37;  // derived ensemble forecast over an interval
    default: return 0;
  }
}

}  // namespace

int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // timegm reads the fields as UTC whatever the local time zone, where mktime would apply it.
  return static_cast<int64_t>(timegm(&fields));
}

CompoundTime CalendarTimeOf(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm fields{};
  gmtime_r(&time, &fields);
  CompoundTime result{};
  result.year = static_cast<uint16_t>(fields.tm_year + 1900);
  result.month = static_cast<uint16_t>(fields.tm_mon + 1);
  result.day = static_cast<uint16_t>(fields.tm_mday);
  result.hour = static_cast<uint16_t>(fields.tm_hour);
  result.minute = static_cast<uint16_t>(fields.tm_min);
  result.second = static_cast<uint16_t>(fields.tm_sec);
  return result;
}

CompoundTime BaseGribMessageDataProvider::Time() const { return CalendarTimeOf(ValidTime()); }

int64_t GribMessage1DataProvider::ValidTime() const {
  // The century counts from 1 and its years run up to 100: century 20 with year 100 is 2000,
  // century 21 with year 5 is 2005.
  const int year = (pds_.usCentury - 1) * 100 + pds_.usYear;
  const int64_t p1 = static_cast<uint16_t>(pds_.usP1);
  const int64_t p2 = static_cast<uint16_t>(pds_.usP2);
  int64_t amount = 0;
  // For ranges 2 to 5 the later end, P2, is the valid time: range 4 with P1 = 0, P2 = 6 and unit 1
  // lies six hours after the reference time. Ranges not listed keep an amount of 0.
  switch (pds_.usTime_range) {
    case 0: amount = p1; break;
    case 2: case 3: case 4: case 5: amount = p2; break;
    case 10: amount = p1 != 0 ? p1 : p2; break;
    default: break;
  }
  return AddOffset(year, pds_.usMonth, pds_.usDay, pds_.usHour, pds_.usMinute,
                   Grib1Offset(pds_.usFcst_unit_id, amount));
}

// Parameter 11 on level type 105 at height 2 maps to 0/0/0 on level type 103, giving the id
// 0x670002.
uint64_t GribMessage1DataProvider::MeteoId() const {
  const Grib2Parameter parameter = Grib1ParameterToGrib2(static_cast<uint8_t>(pds_.usParm_id));
  const uint32_t levelType = Grib1LevelTypeToGrib2(static_cast<uint8_t>(pds_.usLevel_id));
  const uint32_t levelValue = static_cast<uint16_t>(pds_.usHeight1);
  return MakeMeteoId(parameter.discipline * 256 + parameter.category, parameter.number, levelType, levelValue);
}

int64_t GribMessage2DataProvider::ReferenceTime() const {
  const int year = record_.year < 100 ? 2000 + record_.year : record_.year;
  return UtcSeconds(year, record_.month, record_.day, record_.hour, record_.minute, 0);
}

bool GribMessage2DataProvider::EndOfInterval(int64_t& time) const {
  const size_t octet = EndOfIntervalOctet(record_.productDefinitionTemplateNumber);
  // Seven octets must be present from `octet` on: a two-octet year, then month, day, hour, minute
  // and second. For template 8 these are octets 35 to 41.
  if (octet == 0 || section4_ == nullptr || section4Size_ < octet + 6) {
    return false;
  }
  const uint8_t* end = section4_ + octet - 1;
  const int year = static_cast<int>(ReadUnsigned(end, 2));
  // An end time that is unset or out of range is refused, and ValidTime then falls back on the
  // forecast time.
  if (year == 0 || year == 0xFFFF || end[2] < 1 || end[2] > 12 || end[3] < 1 || end[3] > 31) {
    return false;
  }
  time = UtcSeconds(year, end[2], end[3], end[4], end[5], 0);
  return true;
}

int64_t GribMessage2DataProvider::ValidTime() const {
  int64_t end = 0;
  if (EndOfInterval(end)) {
    return end;
  }
  // Product templates 4.0 to 4.15 keep the unit (octet 18) and the forecast
  // time (octets 19-22) in the same place.
  if (record_.productDefinitionTemplateNumber > 15 || section4_ == nullptr || section4Size_ < 22) {
    return ReferenceTime();
  }
  // Octet n is p[n - 1], so p[17] is the unit and p + 18 the start of the forecast time. A raw
  // value of 0x80000006 gives -6, with unit 1 six hours before the reference time.
  const uint8_t* p = section4_;
  const uint32_t raw = ReadUnsigned(p + 18, 4);
  // Negative forecast times are stored in sign-and-magnitude.
  const int64_t amount = (raw & 0x80000000u) ? -static_cast<int64_t>(raw & 0x7FFFFFFFu) : raw;
  const int year = record_.year < 100 ? 2000 + record_.year : record_.year;
  return AddOffset(year, record_.month, record_.day, record_.hour, record_.minute, Grib2Offset(p[17], amount));
}

uint64_t GribMessage2DataProvider::MeteoId() const {
  return MakeMeteoId(record_.discipline * 256u + record_.parameterCategory, record_.parameterNumber,
                     record_.typeOfFirstFixedSurface,
                     Grib2LevelValue(record_.scaleFactorOfFirstFixedSurface, record_.scaledValueOfFirstFixedSurface));
}

}  // namespace zarvo::parse
