/*
 * Builds placemarks from values that are already converted, and creates a placemark's observation
 * object the first time it is asked for, then hands out that same object.
 */
#include "buoy/Placemark.h"

#include "buoy/BuoyFactoryRegistry.h"

#include <utility>

namespace zarvo::buoy {

Placemark::Placemark(int type, double latitude, double longitude, std::string name,
                     std::string snippet, std::string description)
    : latitude_(latitude),
      longitude_(longitude),
      name_(std::move(name)),
      snippet_(std::move(snippet)),
      description_(std::move(description)),
      type_(type) {}

std::shared_ptr<IBuoyData> Placemark::GetBuoyData() {
  if (!buoyData_) {
    // shared_from_this requires that a shared_ptr already owns this object, which the factory's
    // make_shared provides. Calling this from the constructor, or on a Placemark with automatic
    // storage, would break that requirement.
    buoyData_ = BuoyFactoryRegistry::Instance().GetBuoyDataFactory()->Create(shared_from_this());
  }
  return buoyData_;
}

std::shared_ptr<IPlacemark> PlacemarkFactory::Create(int type, double latitude, double longitude,
                                                     std::string name, std::string snippet,
                                                     std::string description) {
  return std::make_shared<Placemark>(type, latitude, longitude, std::move(name),
                                     std::move(snippet), std::move(description));
}

}  // namespace zarvo::buoy
