#ifndef ZARVO_SAILROUTING_ASTART_ENGINE_H
#define ZARVO_SAILROUTING_ASTART_ENGINE_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "sailrouting/Event.h"
#include "sailrouting/GeoMapGrid.h"
#include "sailrouting/IRoutesProvider.h"
#include "sailrouting/ISettingsStorage.h"
#include "sailrouting/ITask.h"
#include "sailrouting/RoutingFailure.h"

namespace zarvo::sail_routing {

// Land avoidance: turns a waypoint route into a route over water. Each leg is
// an A* search over a grid of cells laid out from the leg's start (cells of
// 2 km, or a hundredth of the leg when longer), moving between neighbouring
// cells only where the whole move is over water by the depth mask. As a task
// provider it hands out one task, which runs the whole search.
//
// A waypoint on land, or a leg that no way over water joins, ends the run
// with the legs found so far and Failure() set.
class AStartEngine : public ITaskProvider, public IRoutesProvider, public std::enable_shared_from_this<AStartEngine> {
 public:
  // Expansions after which a leg counts as unreachable.
  static constexpr std::int32_t kMaxExpansions = 1000000;

  AStartEngine(const std::shared_ptr<core::IRoute>& waypoints, std::shared_ptr<ISettingsStorage> settings);

  std::shared_ptr<ITask> NextTask() override;
  bool Start() override;
  std::shared_ptr<IEvent> NewTaskEvent() override { return newTask_; }
  std::shared_ptr<IEvent> CompleteEvent() override { return complete_; }

  std::int32_t BestTime() override { return 0; }
  // The legs found so far, with the path to the cell being expanded.
  std::shared_ptr<core::IRoute> ShortestRoute() override;
  // Cells expanded since Start.
  std::int32_t ComputingRoutesCount() override { return expanded_.load(); }
  std::shared_ptr<core::IRouteCollection> ComputingRoutes(std::int32_t) override { return nullptr; }
  std::int32_t HistoricalRoutesCount() override { return 0; }
  std::shared_ptr<core::IRouteCollection> HistoricalRoutes(std::int32_t) override { return nullptr; }

  void Run(const std::function<bool()>& shouldStop);
  RoutingFailure Failure() const { return failure_.load(); }

 private:
  MeshPoint* SearchLeg(GeoMapGrid& grid, const core::IRoutePoint& from, const core::IRoutePoint& to,
                       const std::function<bool()>& shouldStop);
  void SetCurrent(MeshPoint* node);

  std::shared_ptr<Event> newTask_;
  std::shared_ptr<Event> complete_;
  std::shared_ptr<core::IRoute> waypoints_;
  std::shared_ptr<ISettingsStorage> settings_;
  std::recursive_mutex lock_;
  std::atomic<bool> taskGiven_{false};
  std::atomic<std::int32_t> expanded_{0};
  MeshPoint* current_ = nullptr;  // lives in the grid of the leg being searched
  std::shared_ptr<core::IRoute> accumulated_;
  std::atomic<RoutingFailure> failure_{kNoFailure};
};

}  // namespace zarvo::sail_routing

#endif
