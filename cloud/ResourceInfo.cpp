/*
 * Copies a catalogue answer from the service into objects that stand on their own. The factory
 * walks the answer's resource list and builds one entry for each item, in the same order; each
 * entry copies its text, coverage points and meteo ids, so it keeps no pointer into the answer.
 * Indexed getters check their range and return a fixed value instead of failing.
 */
#include "cloud/ResourceInfo.h"

#include <utility>

#include "zarvoH.h"

namespace zarvo {

namespace {

// A point travels as one 64-bit value: latitude in the low half, longitude
// in the high half, both signed.
int64_t packPoint(int32_t lat, int32_t lon) {
  // The cast to uint32_t stops sign extension: without it a latitude of -1 would fill the high
  // half with ones and overwrite the longitude. Latitude 2 with longitude 1 gives 4294967298.
  const uint64_t low = static_cast<uint32_t>(lat);
  const uint64_t high = static_cast<uint64_t>(static_cast<uint32_t>(lon)) << 32;
  return static_cast<int64_t>(high | low);
}

}  // namespace

ResourceInfoEntry::ResourceInfoEntry(const cloud__DataResourceInfo& item)
    : id_(item.ID),
      dacl_(item.dacl),
      interactive_((item.attributes & draInteractive) != 0),
      description_(item.description ? item.description : ""),
      timeStep_(item.timeStep),
      timeFrames_(item.timeFrames),
      region_{item.fromLat, item.toLon, item.toLat, item.fromLon},
      latitudeStep_(item.latStep),
      longitudeStep_(item.lonStep) {
  if (item.coverage.__ptr) {
    for (int i = 0; i < item.coverage.__size; ++i)
      coverage_.push_back(packPoint(item.coverage.__ptr[i].lat, item.coverage.__ptr[i].lon));
  }
  if (item.dataList.__ptr) {
    for (int i = 0; i < item.dataList.__size; ++i) meteoIds_.push_back(static_cast<uint64_t>(item.dataList.__ptr[i]));
  }
}

int64_t ResourceInfoEntry::coveragePoint(int32_t index) const {
  if (index < 0 || index >= coveragePointCount()) return -1;
  return coverage_[static_cast<size_t>(index)];
}

uint64_t ResourceInfoEntry::meteoId(int32_t index) const {
  if (index < 0 || index >= meteoIdCount()) return UINT64_MAX;
  return meteoIds_[static_cast<size_t>(index)];
}

ResourceInfo::ResourceInfo(std::vector<std::shared_ptr<IResourceInfoEntry>> entries) : entries_(std::move(entries)) {}

std::shared_ptr<IResourceInfoEntry> ResourceInfo::entry(int32_t index) const {
  if (index < 0 || index >= entryCount()) return {};
  return entries_[static_cast<size_t>(index)];
}

std::shared_ptr<IResourceInfo> ResourceInfoFactory::create(const cloud__k3DataResourceInfoResponse& answer) {
  std::vector<std::shared_ptr<IResourceInfoEntry>> entries;
  const cloud__DataResourceList& list = answer.dataResourceList;
  // A null list gives a catalogue with no entries, not a null result.
  if (list.__ptr) {
    for (int i = 0; i < list.__size; ++i) entries.push_back(std::make_shared<ResourceInfoEntry>(list.__ptr[i]));
  }
  return std::make_shared<ResourceInfo>(std::move(entries));
}

}  // namespace zarvo
