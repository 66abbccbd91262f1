/*
 * Moves a cursor over a file that it references weakly, so an iterator does not keep the file
 * alive. Each move works out an index and passes it to GoTo, the one place that changes the
 * cursor.
 */
#include "buoy/PlacemarkIterator.h"

#include <utility>

namespace zarvo::buoy {

PlacemarkIterator::PlacemarkIterator(std::weak_ptr<IKMLFile> file) : file_(std::move(file)) {}

int PlacemarkIterator::Count() {
  std::lock_guard<std::recursive_mutex> guard(fileLock_);
  const auto file = file_.lock();
  return file ? file->Count() : 0;
}

std::shared_ptr<IPlacemark> PlacemarkIterator::GoTo(int index) {
  if (index < 0 || index >= Count()) {
    return nullptr;
  }
  // The weak pointer is locked again because the file may have been released since Count looked at
  // it.
  std::lock_guard<std::recursive_mutex> fileGuard(fileLock_);
  const auto file = file_.lock();
  if (!file) {
    return nullptr;
  }
  auto placemark = file->GetPlacemark(index);
  if (placemark) {
    // Index and placemark are stored under one lock, so two concurrent moves cannot leave them
    // mixed.
    std::lock_guard<std::recursive_mutex> currentGuard(currentLock_);
    currentIndex_.store(index);
    current_ = placemark;
  }
  return placemark;
}

std::shared_ptr<IPlacemark> PlacemarkIterator::Current() {
  std::lock_guard<std::recursive_mutex> guard(currentLock_);
  return current_;
}

std::shared_ptr<IPlacemark> PlacemarkIterator::First() { return GoTo(0); }

// With an empty or released file this asks for index -1, which GoTo refuses.
std::shared_ptr<IPlacemark> PlacemarkIterator::Last() { return GoTo(Count() - 1); }

std::shared_ptr<IPlacemark> PlacemarkIterator::Next() {
  const int index = currentIndex_.load();
  // An index of -1 means no move has succeeded yet; Next then gives null instead of starting at
  // index 0.
  return index < 0 ? nullptr : GoTo(index + 1);
}

std::shared_ptr<IPlacemark> PlacemarkIterator::Prev() {
  const int index = currentIndex_.load();
  return index > 0 ? GoTo(index - 1) : nullptr;
}

std::shared_ptr<IPlacemarkIterator> PlacemarkIteratorFactory::Create(std::weak_ptr<IKMLFile> file) {
  return std::make_shared<PlacemarkIterator>(std::move(file));
}

}  // namespace zarvo::buoy
