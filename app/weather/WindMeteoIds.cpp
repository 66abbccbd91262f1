/*
 * Picks a file's two wind ids by handing the entity table's Wind rule to chooseFields().
 */
#include "weather/WindMeteoIds.h"

#include "weather/MeteoEntityTable.h"

namespace skelvane {

void windMeteoIds(GribHandle handle, uint64_t& u, uint64_t& v) {
  const ChosenFields wind = chooseFields(handle, meteoEntityRule(MeteoEntityId::Wind)->values);
  u = wind.first;
  v = wind.second;
}

}  // namespace skelvane
