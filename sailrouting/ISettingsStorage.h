#ifndef ZARVO_SAILROUTING_ISETTINGS_STORAGE_H
#define ZARVO_SAILROUTING_ISETTINGS_STORAGE_H

#include <cstdint>
#include <string>

namespace zarvo::sail_routing {

// Keys of a worker's settings.
enum SettingsKey : std::int32_t {
  kDepthMaskFileKey = 1,
  kBoatPolarFileKey = 2,
  kWindFileKey = 3,
};

// Text values by integer key, safe to set and read from several threads.
class ISettingsStorage {
 public:
  virtual ~ISettingsStorage() = default;
  virtual void Set(std::int32_t key, const std::string& text) = 0;
  // A copy of the text under the key; "N/A" when the key is absent.
  virtual std::string Get(std::int32_t key) const = 0;
};

}  // namespace zarvo::sail_routing

#endif
