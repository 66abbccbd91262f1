#include "weather/WindMeteoIds.h"

namespace skelvane {
namespace {

// The u and v components a sailor reads: 10 m above ground, else at the
// ground or water surface (the way wave models code their wind).
constexpr struct {
  uint64_t u;
  uint64_t v;
} kSurfaceWinds[] = {{0x20267000aULL, 0x20367000aULL}, {0x202010000ULL, 0x203010000ULL}};

}  // namespace

void windMeteoIds(GribHandle handle, uint64_t& u, uint64_t& v) {
  u = v = UINT64_MAX;
  if (handle == nullptr) return;
  for (const auto& wind : kSurfaceWinds) {
    if (zarvoIsMeteoIdPresentInFile(handle, wind.u) == 1 && zarvoIsMeteoIdPresentInFile(handle, wind.v) == 1) {
      u = wind.u;
      v = wind.v;
      return;
    }
  }
}

}  // namespace skelvane
