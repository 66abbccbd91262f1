#pragma once

#include <cstdint>

#include "zarvoParse.h"

namespace skelvane {

// The wind a sailor reads: the u and v components 10 m above ground when the
// file has them (files of many levels list the upper air first), else the
// reader's first pair of the momentum type. Both all ones when none.
void windMeteoIds(GribHandle handle, uint64_t& u, uint64_t& v);

}  // namespace skelvane
