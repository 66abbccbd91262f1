#ifndef ZARVO_BUOY_TESTS_READ_PLACEMARK_H
#define ZARVO_BUOY_TESTS_READ_PLACEMARK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "buoy/zarvoBuoy.h"

namespace zarvo::buoy::test {

// What the getters of the C interface answered about one placemark.
struct PlacemarkFields {
  bool named = false;
  std::string name;
  int32_t parameters = 0;        // the count the interface gives
  int32_t parsedParameters = 0;  // observations read with success
};

// Reads every getter of the current placemark, and every observation, the
// way the program does, into texts of `textSize` bytes.
inline PlacemarkFields ReadCurrentPlacemark(BuoyFileHandle* handle, int32_t textSize) {
  std::vector<char> text(static_cast<std::size_t>(textSize > 0 ? textSize : 1));
  const int32_t size = static_cast<int32_t>(text.size());
  PlacemarkFields fields;
  fields.named = zarvoGetBuoyName(handle, text.data(), size) == 1;
  if (fields.named) fields.name = text.data();
  zarvoGetBuoyID(handle, text.data(), size);
  zarvoGetBuoyRawData(handle, text.data(), size);
  float latitude = 0;
  float longitude = 0;
  zarvoGetBuoyLatLon(handle, &latitude, &longitude);
  zarvoGetBuoyType(handle);
  zarvoGetBuoyUpdateTime(handle);
  fields.parameters = zarvoGetBuoyParametersCount(handle);
  for (int32_t i = 0; i < fields.parameters; ++i) {
    float value = 0;
    float value2 = 0;
    int32_t type = 0;
    fields.parsedParameters += zarvoGetBuoyParameter(handle, i, &value, &value2, &type, text.data(), size);
  }
  return fields;
}

}  // namespace zarvo::buoy::test

#endif
