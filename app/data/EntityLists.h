#pragma once

#include <algorithm>
#include <vector>

namespace skelvane {

// Whether a list of meteo entities (or of any ids) holds the value.
inline bool holdsEntity(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace skelvane
