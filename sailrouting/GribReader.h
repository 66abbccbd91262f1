#ifndef ZARVO_SAILROUTING_GRIB_READER_H
#define ZARVO_SAILROUTING_GRIB_READER_H

#include <cstdint>
#include <memory>
#include <string>

#include "parse/codec/GribMessageDataProvider.h"
#include "parse/index/IGribFile.h"
#include "parse/registry/ObjectRegistry.h"

// What the engine uses of the GRIB reader compiled into it: its files, time
// steps and messages, and the meteo ids of the 10-metre wind.
namespace zarvo::sail_routing {

using GribFile = parse::IGribFile;
using GribCompound = parse::ICompound;
using GribMessage = parse::IGribMessage;

// u, the eastward wind component 10 m above ground (m/s).
constexpr std::uint64_t kWindUMeteoId = 0x20267000AULL;
// v, the northward wind component 10 m above ground (m/s).
constexpr std::uint64_t kWindVMeteoId = 0x20367000AULL;

// Unix seconds of a step's time.
inline std::int64_t unixTime(const CompoundTime& t) {
  return parse::UtcSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Opens and indexes a GRIB file through the reader's factory; null when it
// cannot be read as GRIB.
inline std::shared_ptr<GribFile> openGribFile(const std::string& path) { return parse::GetGribFileFactory()->Create(path); }

}  // namespace zarvo::sail_routing

#endif
