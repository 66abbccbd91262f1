#include "weather/WindMeteoIds.h"

namespace skelvane {
namespace {

constexpr uint64_t kTenMetreU = 0x20267000aULL;
constexpr uint64_t kTenMetreV = 0x20367000aULL;
constexpr uint32_t kMomentumType = 2;

}  // namespace

void windMeteoIds(GribHandle handle, uint64_t& u, uint64_t& v) {
  u = v = UINT64_MAX;
  if (handle == nullptr) return;
  if (zarvoIsMeteoIdPresentInFile(handle, kTenMetreU) == 1 && zarvoIsMeteoIdPresentInFile(handle, kTenMetreV) == 1) {
    u = kTenMetreU;
    v = kTenMetreV;
    return;
  }
  zarvoGetDualMeteoIdByType(handle, kMomentumType, &u, &v);
}

}  // namespace skelvane
