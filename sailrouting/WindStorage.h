#ifndef ZARVO_SAILROUTING_WIND_STORAGE_H
#define ZARVO_SAILROUTING_WIND_STORAGE_H

#include <memory>
#include <mutex>
#include <vector>

#include "sailrouting/GribReader.h"
#include "sailrouting/IWeatherStorage.h"
#include "sailrouting/WindMap.h"

namespace zarvo::sail_routing {

// The wind forecast of one GRIB file, one map per time step, each made on its
// first use. A time gets the map of the step that holds it (the reader's
// CompoundIndexForTime): from the step's time up to the next step's. The last
// step holds one spacing of the last two steps, the end excluded (a single
// step holds only its own time); earlier and later times get none.
class WindStorage : public IWeatherStorage {
 public:
  explicit WindStorage(std::shared_ptr<GribFile> file);

  std::shared_ptr<IWeatherMap> GetMap(std::int64_t time, const MapArea& area, double firstValue,
                                      double secondValue) override;

 private:
  std::shared_ptr<GribFile> file_;
  std::int64_t end_ = 0;  // first time after the last step's interval
  std::recursive_mutex lock_;
  std::vector<std::shared_ptr<WindMap>> maps_;
};

}  // namespace zarvo::sail_routing

#endif
