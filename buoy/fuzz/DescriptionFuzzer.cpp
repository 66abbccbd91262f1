// Feeds arbitrary bytes to the description parser as a placemark's raw
// description: cleaning, time, line splitting and every observation line.
#include "buoy/BuoyData.h"
#include "buoy/KMLFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  zarvo::buoy::TsunamiImageAddress(raw);
  for (const std::string& description : {raw, zarvo::buoy::CleanDescription(raw)}) {
    zarvo::buoy::BuoyData parsed(description);
    parsed.GetUpdateTime();
    for (int i = -1; i <= parsed.GetParametersCount(); ++i) {
      std::string name;
      int type = 0;
      double value = 0;
      double value2 = 0;
      parsed.GetParameter(i, name, type, value, value2);
    }
  }
  return 0;
}
