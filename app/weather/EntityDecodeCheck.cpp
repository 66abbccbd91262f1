#include "weather/EntityDecodeCheck.h"

#include "zarvoParse.h"

namespace skelvane {

namespace {

// A time step drops a field whose values cannot be decoded the first time
// they are read (a value read anywhere decodes the whole field).
bool decodes(GribFileHandle file, uint64_t meteoId) {
  const int32_t steps = zarvoGetNumOfCompounds(file);
  for (int32_t step = 0; step < steps; ++step) {
    if (!zarvoGoToCompound(file, step) || !zarvoIsMeteoIdPresentInCurrentCompound(file, meteoId)) continue;
    zarvoGetMeteoValueAt(file, 0.0f, 0.0f, meteoId);
    return zarvoIsMeteoIdPresentInCurrentCompound(file, meteoId) != 0;
  }
  return true;
}

}  // namespace

std::vector<int> entitiesThatDoNotDecode(GribFileHandle file, const IMeteoEntityAssistant& assistant,
                                         const std::vector<int>& entities) {
  std::vector<int> undecodable;
  for (int entity : entities) {
    for (uint64_t meteoId : assistant.meteoIdsInFile(file, entity)) {
      if (!decodes(file, meteoId)) {
        undecodable.push_back(entity);
        break;
      }
    }
  }
  zarvoFirstCompound(file);
  return undecodable;
}

}  // namespace skelvane
