/*
 * Keeps settings as text under integer keys behind a lock, preset with two data files located
 * relative to the running program's folder. A key that was never set reads as "N/A", while the
 * keys preset blank read as an empty string.
 */
#include "sailrouting/DefaultSettingsStorage.h"

#include <system_error>
#include <filesystem>

namespace zarvo::sail_routing {

// relative must bring its own leading slash: "/opt/x/app" with "/data/a" gives "/opt/x/data/a".
std::string directoryOfProgram(const std::string& programPath, const std::string& relative) {
  const std::size_t separator = programPath.find_last_of("/\\");
  const std::string folder = separator == std::string::npos ? programPath : programPath.substr(0, separator);
  return folder + relative;
}

std::string applicationDirectory(const std::string& relative) {
  std::error_code error;
  // If the link cannot be read, the folder is empty and relative is returned alone.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return directoryOfProgram(error ? std::string() : program.string(), relative);
}

DefaultSettingsStorage::DefaultSettingsStorage() {
  values_[kDepthMaskFileKey] = applicationDirectory("/data/bathymetry.global.masked.data");
  values_[kBoatPolarFileKey] = applicationDirectory("/data/boats/A31.pol");
  for (std::int32_t key = kWindFileKey; key <= 6; ++key) {
    values_[key] = std::string();
  }
}

void DefaultSettingsStorage::Set(std::int32_t key, const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  values_[key] = text;
}

std::string DefaultSettingsStorage::Get(std::int32_t key) const {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = values_.find(key);
  return found == values_.end() ? std::string("N/A") : found->second;
}

}  // namespace zarvo::sail_routing
