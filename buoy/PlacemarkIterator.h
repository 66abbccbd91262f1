#ifndef ZARVO_BUOY_PLACEMARK_ITERATOR_H
#define ZARVO_BUOY_PLACEMARK_ITERATOR_H

#include "buoy/BuoyInterfaces.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace zarvo::buoy {

// A failed move (index out of range, past either end, file gone) leaves the
// current placemark and index as they were.
class PlacemarkIterator : public IPlacemarkIterator {
 public:
  explicit PlacemarkIterator(std::weak_ptr<IKMLFile> file);

  int Count() override;
  int CurrentIndex() override { return currentIndex_.load(); }
  std::shared_ptr<IPlacemark> GoTo(int index) override;
  std::shared_ptr<IPlacemark> Current() override;
  std::shared_ptr<IPlacemark> First() override;
  std::shared_ptr<IPlacemark> Next() override;
  std::shared_ptr<IPlacemark> Prev() override;
  std::shared_ptr<IPlacemark> Last() override;

 private:
  std::weak_ptr<IKMLFile> file_;
  std::shared_ptr<IPlacemark> current_;
  std::atomic<int> currentIndex_{-1};
  std::recursive_mutex currentLock_;
  std::recursive_mutex fileLock_;
};

class PlacemarkIteratorFactory : public IPlacemarkIteratorFactory {
 public:
  std::shared_ptr<IPlacemarkIterator> Create(std::weak_ptr<IKMLFile> file) override;
};

}  // namespace zarvo::buoy

#endif
