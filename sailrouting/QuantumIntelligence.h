#ifndef ZARVO_SAILROUTING_QUANTUM_INTELLIGENCE_H
#define ZARVO_SAILROUTING_QUANTUM_INTELLIGENCE_H

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <unordered_map>
#include <vector>

#include "sailrouting/Event.h"
#include "sailrouting/IOperator.h"
#include "sailrouting/IRoutesProvider.h"
#include "sailrouting/ISettingsStorage.h"
#include "sailrouting/ITask.h"
#include "sailrouting/IWeatherStorage.h"
#include "sailrouting/RoutingFailure.h"
#include "sailrouting/WaterTest.h"

namespace zarvo::sail_routing {

// Node types of the optimiser's tree.
enum RouteNodeType : std::uint8_t {
  kOpenNode = 1,
  kArrivedNode = 2,
  kWaypointNode = 3,
  kExhaustedNode = 4,
  kDeadEndNode = 5,
};

// The stochastic route optimiser: grows a tree of route nodes from a seed
// route by short randomised rollouts (one task each), stepping one time step
// at a time on headings around the bearing to the next waypoint at the polar
// speed for the forecast wind, rejecting steps over land or that cannot beat
// the best arrival known. A node within 15 km of the final waypoint, with
// water all the way to it, arrives; the earliest arrival is the result, which
// ends with the path to that node and its last leg to the waypoint. A seed
// without times is first timed along its own points.
class QuantumIntelligence : public ITaskProvider,
                            public IRoutesProvider,
                            public std::enable_shared_from_this<QuantumIntelligence> {
 public:
  using Node = std::shared_ptr<core::IRoutePoint>;

  // The route nodes the tree may hold (some 300 bytes each): at this bound
  // the search stops growing and completes with the best route found.
  static constexpr std::int64_t kMaxNodes = 1000000;

  QuantumIntelligence(const std::shared_ptr<core::IRoute>& waypoints, std::shared_ptr<ISettingsStorage> settings,
                      std::int64_t startTime, std::int32_t timeStep, std::shared_ptr<core::IRoute> seed,
                      std::int32_t budgetBase, std::int32_t childrenLimit);

  std::shared_ptr<ITask> NextTask() override;
  bool Start() override;
  std::shared_ptr<IEvent> NewTaskEvent() override { return newTask_; }
  std::shared_ptr<IEvent> CompleteEvent() override { return complete_; }

  std::int32_t BestTime() override;
  std::shared_ptr<core::IRoute> ShortestRoute() override;
  std::int32_t ComputingRoutesCount() override;
  std::shared_ptr<core::IRouteCollection> ComputingRoutes(std::int32_t limit) override;
  std::int32_t HistoricalRoutesCount() override;
  std::shared_ptr<core::IRouteCollection> HistoricalRoutes(std::int32_t limit) override;

  // Why the search could not run: no wind or polar, the seed could not be
  // timed, or it does not go through the waypoints (starting on the first,
  // passing the others in order, ending on the last).
  RoutingFailure Failure() const { return failure_; }
  // The route nodes the tree holds, the seed's among them.
  std::int64_t NodeCount() const;
  // One rollout from a node with a budget of steps (negative: no limit).
  void Rollout(Node node, std::int32_t budget, const std::function<bool()>& shouldStop);
  // The heading offset of a node's k-th child (k >= 1), in degrees.
  static double HeadingOffset(std::int32_t k);

 private:
  Node SelectNode();
  std::int32_t BudgetFor(const Node& node) const;
  Node Expand(const Node& q);
  void BestVmg(const Node& q, double& heading, double& speed) const;
  double SpeedAt(const core::IRoutePoint& n, double heading) const;
  std::int32_t SimulateStep(const Node& q, const Node& child, double heading, double speed, double& toTarget);
  std::vector<std::int32_t> SeedPointsAtWaypoints() const;
  void BuildTree(const std::vector<std::int32_t>& atWaypoints);
  void TimeSeedIfNeeded();
  void CountUp(const Node& node, bool success);
  std::shared_ptr<core::IRoute> RouteFrom(const Node& node) const;
  std::shared_ptr<core::IRoute> RouteToTheEnd(const Node& node, std::int64_t arrival) const;
  // Whether the straight way from a node to the waypoint is over water.
  bool ReachesOverWater(const core::IRoutePoint& node, std::int32_t waypoint) const;
  std::int32_t LegOf(const core::IRoutePoint& node) const;

  std::shared_ptr<Event> newTask_;
  std::shared_ptr<Event> complete_;
  std::shared_ptr<core::IRoute> waypoints_;
  std::shared_ptr<core::IRoute> seed_;
  std::shared_ptr<ISettingsStorage> settings_;
  std::vector<std::vector<Node>> open_;
  mutable std::recursive_mutex treeLock_;
  std::int64_t bestArrival_ = std::numeric_limits<std::int64_t>::max();
  std::int64_t startTime_;
  Node bestNode_;
  std::vector<std::int64_t> legBest_;
  std::vector<Node> historical_;
  std::mt19937 random_{5489u};
  std::uniform_int_distribution<std::int32_t> uniform_{0, 2147483647};
  std::unordered_map<const core::IRoutePoint*, double> sides_;
  double totalLength_ = 0.0;
  double optimisticSpeed_ = 30.0;
  std::int32_t budgetBase_;
  std::int32_t childrenLimit_;
  std::int32_t timeStep_;
  std::shared_ptr<WaterTest> water_;
  std::shared_ptr<IWeatherStorage> wind_;
  std::shared_ptr<IOperator> polar_;
  RoutingFailure failure_ = kNoFailure;
  std::int64_t nodes_ = 0;  // under treeLock_
  bool boundMet_ = false;   // under treeLock_
};

}  // namespace zarvo::sail_routing

#endif
