#ifndef ZARVO_BUOY_BUOY_FACTORY_REGISTRY_H
#define ZARVO_BUOY_BUOY_FACTORY_REGISTRY_H

#include "buoy/BuoyInterfaces.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace zarvo::buoy {

// The library's four factories, made once per process on first use and kept
// until the library is unloaded.
class BuoyFactoryRegistry {
 public:
  static BuoyFactoryRegistry& Instance();

  std::shared_ptr<IBuoyDataFactory> GetBuoyDataFactory();
  std::shared_ptr<IPlacemarkIteratorFactory> GetPlacemarkIteratorFactory();
  std::shared_ptr<IPlacemarkFactory> GetPlacemarkFactory();
  std::shared_ptr<IKMLFileFactory> GetKMLFileFactory();

 private:
  BuoyFactoryRegistry() = default;
  void EnsureBuilt();

  std::shared_ptr<IBuoyDataFactory> buoyDataFactory_;
  std::shared_ptr<IPlacemarkIteratorFactory> placemarkIteratorFactory_;
  std::shared_ptr<IPlacemarkFactory> placemarkFactory_;
  std::shared_ptr<IKMLFileFactory> kmlFileFactory_;
  std::recursive_mutex lock_;
  std::atomic<bool> built_{false};
};

}  // namespace zarvo::buoy

#endif
