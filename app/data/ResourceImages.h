#pragma once

#include <QString>

namespace skelvane {

// The picture shown for a catalogue resource; empty for unknown ids.
QString resourceImagePath(int resourceId);

}  // namespace skelvane
