/*
 * Every getter runs EnsureBuilt before it copies its pointer, so the first call to one of them
 * builds all four factories.
 */
#include "buoy/BuoyFactoryRegistry.h"

#include "buoy/BuoyData.h"
#include "buoy/KMLFile.h"
#include "buoy/Placemark.h"
#include "buoy/PlacemarkIterator.h"

namespace zarvo::buoy {

BuoyFactoryRegistry& BuoyFactoryRegistry::Instance() {
  // The language makes this initialization run once, even when threads race here.
  static BuoyFactoryRegistry registry;
  return registry;
}

void BuoyFactoryRegistry::EnsureBuilt() {
  if (built_.load(std::memory_order_acquire)) {
    return;
  }
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // A thread that waited for the lock may find the work done; the mutex already orders this read,
  // so relaxed suffices.
  if (built_.load(std::memory_order_relaxed)) {
    return;
  }
  buoyDataFactory_ = std::make_shared<BuoyDataFactory>();
  placemarkIteratorFactory_ = std::make_shared<PlacemarkIteratorFactory>();
  placemarkFactory_ = std::make_shared<PlacemarkFactory>();
  kmlFileFactory_ = std::make_shared<KMLFileFactory>();
  // Stored last, so a thread that skips the lock sees all four pointers; if an allocation throws,
  // the next call builds again.
  built_.store(true, std::memory_order_release);
}

std::shared_ptr<IBuoyDataFactory> BuoyFactoryRegistry::GetBuoyDataFactory() {
  EnsureBuilt();
  return buoyDataFactory_;
}

std::shared_ptr<IPlacemarkIteratorFactory> BuoyFactoryRegistry::GetPlacemarkIteratorFactory() {
  EnsureBuilt();
  return placemarkIteratorFactory_;
}

std::shared_ptr<IPlacemarkFactory> BuoyFactoryRegistry::GetPlacemarkFactory() {
  EnsureBuilt();
  return placemarkFactory_;
}

std::shared_ptr<IKMLFileFactory> BuoyFactoryRegistry::GetKMLFileFactory() {
  EnsureBuilt();
  // Read without the lock, since no pointer changes once built_ is true.
  return kmlFileFactory_;
}

}  // namespace zarvo::buoy
