#pragma once

#include <vector>

#include "base/IMeteoEntityAssistant.h"

namespace skelvane {

// The entities among `entities` one of whose fields the reader indexes but
// cannot decode (damaged data, or a packing it does not read): each field is
// decoded in the first time step that holds it. Leaves the file at its first
// time step.
std::vector<int> entitiesThatDoNotDecode(GribFileHandle file, const IMeteoEntityAssistant& assistant,
                                         const std::vector<int>& entities);

}  // namespace skelvane
