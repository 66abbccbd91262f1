#pragma once

#include <cstdint>

#include "zarvoParse.h"

namespace skelvane {

// The wind a sailor reads, as the entity table chooses it: the u and v
// components 10 m above ground, else at the surface; never a wind of the
// upper air (files of many levels list it first, a file may hold nothing
// else). Both all ones when none.
void windMeteoIds(GribHandle handle, uint64_t& u, uint64_t& v);

}  // namespace skelvane
