/*
 * Serves wind maps by time: the constructor reserves an empty slot per forecast step and works out
 * when the forecast ends, and GetMap fills a slot on first request, then shares that map with
 * later callers.
 */
#include "sailrouting/WindStorage.h"

#include <algorithm>
#include <utility>

namespace zarvo::sail_routing {

namespace {

std::int64_t stepTime(GribFile& file, std::int32_t index) {
  const std::shared_ptr<GribCompound> compound = file.GetCompound(index);
  return compound ? unixTime(compound->Time()) : 0;
}

}  // namespace

WindStorage::WindStorage(std::shared_ptr<GribFile> file) : file_(std::move(file)) {
  if (!file_) {
    return;
  }
  const std::int32_t count = std::max(0, file_->CompoundCount());
  maps_.resize(static_cast<std::size_t>(count));
  if (count == 1) {
    end_ = stepTime(*file_, 0) + 1;
  } else if (count > 1) {
    const std::int64_t last = stepTime(*file_, count - 1);
    // Steps at 0, 10800 and 21600 give an end of 32400.
    end_ = last + (last - stepTime(*file_, count - 2));
  }
}

std::shared_ptr<IWeatherMap> WindStorage::GetMap(std::int64_t time, const MapArea& area, double firstValue,
                                                 double secondValue) {
  if (!file_) {
    return nullptr;
  }
  if (time >= end_) {
    return nullptr;
  }
  const std::int32_t index = file_->CompoundIndexForTime(time);
  if (index < 0 || static_cast<std::size_t>(index) >= maps_.size()) {
    return nullptr;
  }
  // Held through creation and Load, so concurrent callers cannot build the same step twice.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::shared_ptr<WindMap>& slot = maps_[static_cast<std::size_t>(index)];
  if (!slot) {
    // The first request fixes the map's area and values; later requests for this step get it
    // whatever they pass.
    slot = std::make_shared<WindMap>(file_->GetCompound(index), area, firstValue, secondValue);
    slot->Load();
  }
  return slot;
}

}  // namespace zarvo::sail_routing
