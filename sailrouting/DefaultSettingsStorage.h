#ifndef ZARVO_SAILROUTING_DEFAULT_SETTINGS_STORAGE_H
#define ZARVO_SAILROUTING_DEFAULT_SETTINGS_STORAGE_H

#include <map>
#include <mutex>
#include <string>

#include "sailrouting/ISettingsStorage.h"

namespace zarvo::sail_routing {

// The host program's folder followed directly by `relative` (which begins
// with "/"): the program's file name cut before its last "/" or "\".
std::string applicationDirectory(const std::string& relative);
// The same for a given program file name (with no separator the whole name
// stays).
std::string directoryOfProgram(const std::string& programPath, const std::string& relative);

// Keys 1 to 6 filled at construction: the depth mask and the boat polar of
// the program's data folder, the rest empty.
class DefaultSettingsStorage : public ISettingsStorage {
 public:
  DefaultSettingsStorage();

  void Set(std::int32_t key, const std::string& text) override;
  std::string Get(std::int32_t key) const override;

 private:
  mutable std::mutex lock_;
  std::map<std::int32_t, std::string> values_;
};

}  // namespace zarvo::sail_routing

#endif
