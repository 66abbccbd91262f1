/*
 * Searches for a faster sailing route than a given seed by growing a tree of timed positions from
 * several threads. Start prepares the depth and wind sources and lays the seed down as the first
 * branch. NextTask picks a promising node for a task, whose Rollout calls Expand repeatedly; each
 * new child is tested for land and against the best time of its leg. Node lists, counters and best
 * times are shared under treeLock_, but the weather sources are read without it, so Start must
 * return before tasks are taken. Events are fired outside the lock.
 */
#include "sailrouting/QuantumIntelligence.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/CoreFactoryRegistry.h"
#include "sailrouting/Geodesy.h"
#include "sailrouting/IFactories.h"
#include "sailrouting/RouteTools.h"
#include "sailrouting/SailRoutingRegistry.h"
#include "sailrouting/TimeEstimationEngine.h"
#include "sailrouting/WindOperator.h"

namespace zarvo::sail_routing {
namespace {

// Lies outside the azimuth range, so a node without a known direction ahead cannot be mistaken for
// one with a real course.
constexpr double kUnsetCourse = 9999.0;
// Metres from the leg's target within which a node may finish the leg in a straight line.
constexpr double kArrivalRadius = 15000.0;
// Metres per second. The remaining distance is divided by the arrival speed, so a near calm must
// not count as an arrival.
constexpr double kLeastArrivalSpeed = 0.1;

std::int32_t legIndexOf(std::int32_t word) { return word & 0xFFFF; }
// Shifts as unsigned, because a depth of 32768 or more sets the sign bit and a signed shift would
// give a negative result.
std::int32_t depthOf(std::int32_t word) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(word) >> 16); }
// Packs the depth in the tree into the upper 16 bits and the leg into the lower 16: depth 3 on leg
// 2 gives 0x00030002. A depth past 65535 wraps round without touching the leg.
std::int32_t legWord(std::int32_t depth, std::int32_t leg) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(depth) << 16) | (static_cast<std::uint32_t>(leg) & 0xFFFF));
}

// Carries one rollout to a pool thread. The shared reference keeps the optimiser alive as long as
// the task exists, even if its other owners let go.
class RouteTask : public ITask {
 public:
  RouteTask(std::shared_ptr<QuantumIntelligence> optimiser, QuantumIntelligence::Node node, std::int32_t budget)
      : optimiser_(std::move(optimiser)), node_(std::move(node)), budget_(budget) {}
  void Run(const std::function<bool()>& shouldStop) override { optimiser_->Rollout(node_, budget_, shouldStop); }

 private:
  std::shared_ptr<QuantumIntelligence> optimiser_;
  QuantumIntelligence::Node node_;
  std::int32_t budget_;
};

}  // namespace

QuantumIntelligence::QuantumIntelligence(const std::shared_ptr<core::IRoute>& waypoints,
                                         std::shared_ptr<ISettingsStorage> settings, std::int64_t startTime,
                                         std::int32_t timeStep, std::shared_ptr<core::IRoute> seed,
                                         std::int32_t budgetBase, std::int32_t childrenLimit)
    : newTask_(std::make_shared<Event>()),
      complete_(std::make_shared<Event>()),
      waypoints_(copyPositions(waypoints)),
      seed_(copyTimedPoints(seed)),
      settings_(std::move(settings)),
      startTime_(startTime),
      budgetBase_(budgetBase),
      childrenLimit_(childrenLimit),
      timeStep_(timeStep) {
  // The largest value marks a leg without a time to beat, so any real time is below it. The clamp
  // keeps an empty route from asking for a negative size.
  legBest_.assign(static_cast<std::size_t>(std::max(0, waypoints_->Count() - 1)),
                  std::numeric_limits<std::int64_t>::max());
  if (seed_ && seed_->Count() > 0) {
    bestNode_ = seed_->Get(seed_->Count() - 1);
  }
}

// Spreads the children's headings over the 64-degree fan around the course, coarse steps first and
// then the gaps between them. Children 3 and 4 get 16 and -16, children 5 to 8 get 24, 8, -8 and
// -24, and the next row starts at 28. The result stays strictly within 32 degrees either way.
double QuantumIntelligence::HeadingOffset(std::int32_t k) {
  const std::uint32_t j = static_cast<std::uint32_t>(std::max(0, k - 1));
  std::int32_t g = 1;
  while ((j >> g) != 0) {
    ++g;
  }
  // Dropping the top bit leaves the place within the current row. For k = 7, j is 6, g is 3 and m
  // is 2, which gives 32 * (1 - 5/4) = -8.
  const std::uint32_t m = j <= 1 ? 0 : j & ~(1u << (g - 1));
  return 32.0 * (1.0 - (2.0 * m + 1.0) / static_cast<double>(1u << (g - 1)));
}

// Returns true even after a failure; the reason stays in failure_, which keeps NextTask from
// handing out work. The seed is timed before its waypoint indices are taken, because timing may
// replace it and the indices must fit the seed that goes into the tree.
bool QuantumIntelligence::Start() {
  const SailRoutingRegistry& registry = SailRoutingRegistry::Instance();
  std::shared_ptr<IWeatherMap> depth;
  if (const auto storage = registry.WeatherStorages()->Create(kDepthKind, settings_)) {
    depth = storage->GetMap(0, MapArea{}, 0.0, 0.0);
  }
  if (depth) {
    depth->Load();
  }
  water_ = std::make_shared<WaterTest>(depth, registry.Operators()->Create(kDepthKind, settings_));
  wind_ = registry.WeatherStorages()->Create(kWindKind, settings_);
  polar_ = withBoatPolar(registry.Operators()->Create(kWindKind, settings_));
  if (!wind_ || !polar_) {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    failure_ = kNoWindOrPolar;
    bestNode_.reset();
  } else {
    TimeSeedIfNeeded();
  }
  const std::vector<std::int32_t> atWaypoints = SeedPointsAtWaypoints();
  {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    // A failure recorded earlier, such as missing wind, is kept rather than overwritten.
    if (failure_ == kNoFailure && atWaypoints.empty()) {
      failure_ = kRouteMissing;
      bestNode_.reset();
    }
  }
  if (failure_ == kNoFailure) {
    BuildTree(atWaypoints);
  }
  for (std::int32_t i = 0; i + 1 < waypoints_->Count(); ++i) {
    const auto a = waypoints_->Get(i);
    const auto b = waypoints_->Get(i + 1);
    const double d = vincentyInverse(kGeodesyTolerance, a->Latitude(), a->Longitude(), b->Latitude(), b->Longitude())
                         .distance;
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    // One distance that is not finite would spoil the sum, and with it the optimistic speed
    // derived from it, so it counts as 0.
    totalLength_ += std::isfinite(d) ? d : 0.0;
  }
  return true;
}

// A seed whose times do not grow (a route drawn by hand) is timed first along
// its own points, so that it can serve as the time to beat.
void QuantumIntelligence::TimeSeedIfNeeded() {
  if (!seed_ || seed_->Count() < 2) {
    return;
  }
  const auto first = seed_->Get(0);
  const auto last = seed_->Get(seed_->Count() - 1);
  if (last->Time() > first->Time()) {
    return;
  }
  TimeEstimationEngine timing(seed_, settings_, startTime_);
  timing.Prepare();
  timing.Run(nullptr);
  const auto timed = timing.ShortestRoute();
  std::lock_guard<std::recursive_mutex> guard(treeLock_);
  // The engine's own failure code is passed on if it has one. A timed route with another number of
  // points no longer matches the seed and is reported as a missing route.
  if (timing.Failure() != kNoFailure || !timed || timed->Count() != seed_->Count()) {
    failure_ = timing.Failure() != kNoFailure ? timing.Failure() : kRouteMissing;
    bestNode_.reset();
    return;
  }
  seed_ = timed;
  bestNode_ = seed_->Get(seed_->Count() - 1);
}

// The seed must be a route through the waypoints: it starts on the first,
// passes each of the others in order and ends on the last (its last time is
// the arrival to beat). The index of the seed point on each waypoint; none
// when the seed does not follow them.
std::vector<std::int32_t> QuantumIntelligence::SeedPointsAtWaypoints() const {
  const std::int32_t waypoints = waypoints_->Count();
  const std::int32_t count = seed_->Count();
  if (waypoints == 0 || count == 0 || !samePlace(*seed_->Get(0), *waypoints_->Get(0)) ||
      !samePlace(*seed_->Get(count - 1), *waypoints_->Get(waypoints - 1))) {
    return {};
  }
  std::vector<std::int32_t> found{0};
  // The size of found is the index of the waypoint sought next. The scan leaves out the last
  // waypoint, which is tied to the last seed point below, so passing the finish early does not end
  // the route. With three waypoints and five seed points, the third of them on the middle
  // waypoint, the result is 0, 2, 4.
  for (std::int32_t i = 1; i < count && static_cast<std::int32_t>(found.size()) + 1 < waypoints; ++i) {
    if (samePlace(*seed_->Get(i), *waypoints_->Get(static_cast<std::int32_t>(found.size())))) {
      found.push_back(i);
    }
  }
  if (static_cast<std::int32_t>(found.size()) + 1 != waypoints) {
    return {};
  }
  if (waypoints > 1) {
    found.push_back(count - 1);
  }
  return found;
}

// Turns the seed into a single chain of nodes, each the child of the one before, and takes the
// time to beat on each leg from it. Needs one index per waypoint in atWaypoints.
void QuantumIntelligence::BuildTree(const std::vector<std::int32_t>& atWaypoints) {
  std::lock_guard<std::recursive_mutex> guard(treeLock_);
  const std::int32_t legs = waypoints_->Count() - 1;
  open_.assign(static_cast<std::size_t>(std::max(0, legs)), {});
  if (!seed_ || seed_->Count() == 0 || legs <= 0) {
    return;
  }
  const std::int32_t count = seed_->Count();
  Node previous;
  std::int32_t j = 1;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto point = seed_->Get(i);
    // A point on a waypoint still belongs to the leg it ends. With indices 0, 2, 4 the points 0 to
    // 2 are on leg 0 and the points 3 and 4 on leg 1.
    const std::int32_t leg = std::min(j - 1, legs - 1);
    Node node = newPoint(point->Latitude(), point->Longitude());
    node->SetTime(point->Time());
    node->SetType(point->Type());
    node->SetLegIndex(legWord(i, leg));
    node->AddFirstCounter(1);
    node->SetCourse(kUnsetCourse);
    // The random sign decides on which side of the course this node's children try an offset
    // first, so that the tree does not lean one way as a whole.
    sides_[node.get()] = uniform_(random_) % 2 == 0 ? -1.0 : 1.0;
    if (previous) {
      previous->AddChild(node);
      // A course can be set once the next point is known, so the last seed node keeps the unset
      // value.
      previous->SetCourse(vincentyInverse(kGeodesyTolerance, previous->Latitude(), previous->Longitude(),
                                          node->Latitude(), node->Longitude())
                              .azimuth1);
    }
    bestNode_ = node;
    open_[static_cast<std::size_t>(leg)].push_back(node);
    ++nodes_;
    if (i == atWaypoints[static_cast<std::size_t>(j)] && j < waypoints_->Count()) {
      legBest_[static_cast<std::size_t>(j - 1)] = node->Time();
      if (j + 1 < waypoints_->Count()) {
        ++j;
      }
    }
    previous = std::move(node);
  }
  bestArrival_ = bestNode_->Time();
}

// Draws a leg at random and takes its open node with the lowest share of failures, b / (a + b). On
// a tie more successes win, then fewer failures. Null means that the drawn leg offered nothing,
// even if another leg might.
QuantumIntelligence::Node QuantumIntelligence::SelectNode() {
  std::lock_guard<std::recursive_mutex> guard(treeLock_);
  if (open_.empty()) {
    return nullptr;
  }
  Node candidate;
  for (;;) {
    if (!candidate) {
      const std::int32_t draw = uniform_(random_);
      uniform_(random_);
      const auto& list = open_[static_cast<std::size_t>(draw) % open_.size()];
      float bestRatio = 2.0f;
      std::int64_t bestA = 0;
      std::int64_t bestB = 0;
      for (const Node& node : list) {
        if (node->Type() != kOpenNode) {
          continue;
        }
        const std::int64_t a = node->FirstCounter();
        const std::int64_t b = node->SecondCounter();
        // Without failures the ratio is set directly, since a fresh node has both counters at 0
        // and would divide 0 by 0.
        const float ratio = b == 0 ? 0.0f : static_cast<float>(static_cast<double>(b) / static_cast<double>(a + b));
        if (ratio < bestRatio || (ratio == bestRatio && (a > bestA || (a == bestA && b < bestB)))) {
          candidate = node;
          bestRatio = ratio;
          bestA = a;
          bestB = b;
        }
      }
    } else {
      // A leaf or a node no longer open hands over to its parent, until an open node with at least
      // one child is found or the root is passed.
      candidate = candidate->Parent();
    }
    if (!candidate || !bestNode_ || (candidate->ChildCount() >= 1 && candidate->Type() == kOpenNode)) {
      return candidate;
    }
  }
}

// Gives long rollouts to nodes early in the seed's time span and shorter ones towards its end,
// where fewer steps remain. A node nearest to the seed's first point gets the plain base.
std::int32_t QuantumIntelligence::BudgetFor(const Node& node) const {
  if (!seed_ || !node || seed_->Count() == 0) {
    return std::max(budgetBase_, 1);
  }
  const std::int32_t count = seed_->Count();
  std::int32_t nearest = 0;
  // Stops at the first point that is no nearer in time than the one before, which relies on seed
  // times that grow.
  for (std::int32_t k = 1; k < count; ++k) {
    const std::int64_t before = std::llabs(seed_->Get(k - 1)->Time() - node->Time());
    if (std::llabs(seed_->Get(k)->Time() - node->Time()) < before) {
      nearest = k;
    } else {
      break;
    }
  }
  if (nearest <= 0) {
    return std::max(budgetBase_, 1);
  }
  // Whole tenths of the seed passed (0 to 9, whatever the seed's length): the
  // budget stays positive, so that every rollout takes at least one step.
  const std::int64_t tenths = static_cast<std::int64_t>(nearest) * 10 / count;
  // With 20 seed points and the nearest at index 10, tenths is 5 and the budget is 120 times the
  // base. The 64-bit product is clamped before it is narrowed.
  const std::int64_t budget = static_cast<std::int64_t>(budgetBase_) * 20 * (11 - tenths);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(budget, 1, 2147483647));
}

std::int64_t QuantumIntelligence::NodeCount() const {
  std::lock_guard<std::recursive_mutex> guard(treeLock_);
  return nodes_;
}

std::shared_ptr<ITask> QuantumIntelligence::NextTask() {
  {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    if (failure_ != kNoFailure || boundMet_) {
      return nullptr;
    }
  }
  Node node = SelectNode();
  if (!node) {
    return nullptr;
  }
  // shared_from_this requires that the optimiser is already owned by a shared pointer.
  return std::make_shared<RouteTask>(shared_from_this(), node, BudgetFor(node));
}

// Follows whatever node Expand returns: the child after a good step, the same node to try a
// sibling, or the parent when a node is used up. Null ends the rollout.
void QuantumIntelligence::Rollout(Node node, std::int32_t budget, const std::function<bool()>& shouldStop) {
  while (node) {
    if (shouldStop && shouldStop()) {
      return;
    }
    // Compared before it is decremented, so a budget of n allows n expansions.
    if (budget-- == 0) {
      return;
    }
    node = Expand(node);
  }
}

std::int32_t QuantumIntelligence::LegOf(const core::IRoutePoint& node) const { return legIndexOf(node.LegIndex()); }

// Credits the result to the node and to each ancestor up to the root, which is what SelectNode
// weighs. The caller must hold treeLock_.
void QuantumIntelligence::CountUp(const Node& node, bool success) {
  for (Node n = node; n; n = n->Parent()) {
    success ? n->AddFirstCounter(1) : n->AddSecondCounter(1);
  }
}

// Looks up the wind at the node's own time and place, so the speed fits the moment the boat is
// there. A missing source, map or record gives 0.
double QuantumIntelligence::SpeedAt(const core::IRoutePoint& n, double heading) const {
  if (!wind_ || !polar_) {
    return 0.0;
  }
  const auto map = wind_->GetMap(n.Time(), MapArea{}, 0.0, 0.0);
  const auto data = map ? map->DataAt(n.Latitude(), n.Longitude(), 0) : nullptr;
  if (!data) {
    return 0.0;
  }
  // The polar operator needs the heading after the wind values. Each answer of a map is a new
  // record, so this does not disturb other threads.
  data->Push(heading);
  return polar_->Value(data);
}

// Scans the fan in one-degree steps for the greatest speed made good along the course. A boat
// doing 6 m/s at 30 degrees off makes good about 5.2 and beats 5 m/s straight ahead. If no heading
// gains ground, the course itself comes back with speed 0.
void QuantumIntelligence::BestVmg(const Node& q, double& heading, double& speed) const {
  const double course = q->Course();
  double best = 0.0;
  heading = course;
  speed = 0.0;
  for (double h = course - 32.0; h < course + 32.0; h += 1.0) {
    const double s = SpeedAt(*q, h);
    const double vmg = std::cos((course - h) * kDegToRad) * s;
    if (vmg > best) {
      best = vmg;
      heading = h;
      speed = s;
    }
  }
}

// Places the child and returns the seconds sailed, or 0 when the step is refused. An ordinary node
// sails one time step on the heading; a waypoint node sails the rest of the way onto its waypoint.
// toTarget is set once the time limit and the land test are passed.
std::int32_t QuantumIntelligence::SimulateStep(const Node& q, const Node& child, double heading, double speed,
                                               double& toTarget) {
  const std::int32_t leg = LegOf(*q);
  const std::int32_t waypointCount = waypoints_->Count();
  if (leg + 1 >= waypointCount) {
    return 0;
  }
  std::shared_ptr<core::IRoutePoint> target = waypoints_->Get(leg + 1);
  std::int64_t dt = timeStep_;
  std::int64_t limit = 0;
  double latitude = 0.0;
  double longitude = 0.0;
  const bool onWaypoint = q->Type() == kWaypointNode;
  double optimisticSpeed = 0.0;
  {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    optimisticSpeed = optimisticSpeed_;
    if (!onWaypoint) {
      limit = legBest_[static_cast<std::size_t>(leg)];
    } else if (leg >= 1) {
      // A waypoint node already carries the number of the next leg, so the leg it is about to
      // finish is one lower.
      limit = legBest_[static_cast<std::size_t>(leg - 1)];
    } else {
      return 0;
    }
  }
  if (!onWaypoint) {
    const GeodesicDirect to = vincentyDirectShort(q->Latitude(), q->Longitude(), heading, timeStep_ * speed);
    latitude = to.latitude;
    longitude = to.longitude;
  } else {
    const auto reached = waypoints_->Get(leg);
    const double d0 =
        vincentyInverseShort(q->Latitude(), q->Longitude(), reached->Latitude(), reached->Longitude()).distance;
    // Written as a negation so that a speed that is not a number is refused along with zero,
    // before the division below.
    if (!(speed > 0.0)) {
      return 0;
    }
    dt = static_cast<std::int64_t>(d0 / speed);
    latitude = reached->Latitude();
    longitude = reached->Longitude();
  }
  child->SetPosition(latitude, longitude);
  child->SetTime(q->Time() + dt);
  child->SetCourse(kUnsetCourse);
  // The cheap time test comes first, so a step that is already too late costs no land check.
  if (child->Time() >= limit || !water_ ||
      !water_->IsWaterSegment(q->Latitude(), q->Longitude(), latitude, longitude)) {
    return 0;
  }
  const GeodesicInverse ahead = vincentyInverseShort(latitude, longitude, target->Latitude(), target->Longitude());
  child->SetCourse(ahead.azimuth1);
  toTarget = ahead.distance;
  if (onWaypoint) {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    std::int64_t& best = legBest_[static_cast<std::size_t>(leg - 1)];
    best = std::min(best, child->Time());
    // A node less than a second from its waypoint gives dt 0, which Expand would read as a
    // refusal, hence at least 1.
    return static_cast<std::int32_t>(std::max<std::int64_t>(dt, 1));
  }
  // Drops a child that would be too late even at the optimistic speed. With 50000 m to go at 6.25
  // m/s it needs 8000 s more, so it must be over 8000 s ahead of the limit.
  if (static_cast<double>(child->Time()) + toTarget / optimisticSpeed >= static_cast<double>(limit)) {
    return 0;
  }
  return static_cast<std::int32_t>(dt);
}

// Adds one child to the node and returns the node to go on from. The child is reserved under the
// lock, while wind and land are worked out without it so that other threads can proceed.
QuantumIntelligence::Node QuantumIntelligence::Expand(const Node& q) {
  Node child;
  std::int32_t k = 0;
  double side = 1.0;
  bool atBound = false;
  bool boundMetHere = false;
  {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    k = q->ChildCount();
    if (nodes_ >= kMaxNodes) {
      atBound = true;
      // Noted under the lock, so that only the first thread to meet the bound fires the event.
      boundMetHere = !boundMet_;
      boundMet_ = true;
    } else if (k < childrenLimit_) {
      child = newPoint(0.0, 0.0);
      ++nodes_;
      // Attached before it has a position, so that two threads on the same node see different
      // child counts and try different headings.
      q->AddChild(child);
      sides_[child.get()] = uniform_(random_) % 2 == 0 ? -1.0 : 1.0;
      const auto found = sides_.find(q.get());
      side = found != sides_.end() ? found->second : 1.0;
    } else {
      q->SetType(kExhaustedNode);
    }
  }
  if (atBound) {
    if (boundMetHere) {
      complete_->Fire();  // the worker stops feeding tasks
    }
    return nullptr;
  }
  if (!child) {
    Node parent = q->Parent();
    if (!parent) {
      // With the root used up there is no parent to fall back on, so the rollout ends and
      // listeners are told to ask for another task.
      newTask_->Fire();
    }
    return parent;
  }
  child->SetLegIndex(legWord(depthOf(q->LegIndex()) + 1, LegOf(*q)));
  double heading = 0.0;
  double speed = 0.0;
  if (q->Type() == kWaypointNode) {
    // The course of a waypoint node was laid towards the waypoint it is near, so no fan is tried.
    heading = q->Course();
    speed = SpeedAt(*q, heading);
  } else if (k == 0) {
    BestVmg(q, heading, speed);
  } else {
    // The first child took the best speed made good; the later ones explore around the course,
    // mirrored by the node's own sign.
    heading = q->Course() + side * HeadingOffset(k);
    speed = SpeedAt(*q, heading);
  }
  double toTarget = 0.0;
  if (heading == 0.0 || SimulateStep(q, child, heading, speed, toTarget) == 0) {
    std::lock_guard<std::recursive_mutex> guard(treeLock_);
    // A refused child stays in the tree and uses up one of the node's places, so a hopeless node
    // is exhausted in the end.
    child->SetType(kDeadEndNode);
    CountUp(child, false);
    return q;
  }
  // The child of a waypoint node sits on that waypoint and has just begun the next leg, so it is
  // not tested for arrival.
  if (q->Type() != kWaypointNode && toTarget < kArrivalRadius) {
    const double arrivalSpeed = SpeedAt(*child, child->Course());
    if (arrivalSpeed > kLeastArrivalSpeed && ReachesOverWater(*child, LegOf(*child) + 1)) {
      const std::int32_t leg = LegOf(*child);
      std::lock_guard<std::recursive_mutex> guard(treeLock_);
      // Reaching an intermediate waypoint is a success on the way; only the last one yields an
      // arrival time.
      if (leg + 1 < waypoints_->Count() - 1) {
        child->SetType(kWaypointNode);
        CountUp(child, true);
        // After success on leg 0 the word says leg 1, although the node still lies short of
        // waypoint 1. SimulateStep relies on this to hop onto waypoint 1 next. The depth is kept.
        child->SetLegIndex(legWord(depthOf(child->LegIndex()), leg + 1));
      } else {
        child->SetType(kArrivedNode);
        CountUp(child, true);
        // Adds the straight run to the finish, rounded to whole seconds: 9000 m at 4 m/s adds 2250
        // s.
        const std::int64_t arrival = child->Time() + static_cast<std::int64_t>(toTarget / arrivalSpeed + 0.5);
        if (arrival < bestArrival_) {
          bestArrival_ = arrival;
          bestNode_ = child;
          if (arrival > startTime_) {
            // A quarter above the mean speed of the best route. For 100000 m in 20000 s that is
            // 6.25 m/s, so a faster best route makes the pruning in SimulateStep stricter.
            optimisticSpeed_ = totalLength_ * 1.25 / static_cast<double>(arrival - startTime_);
          }
          // Tightens the limit of the final leg at once for the other threads.
          legBest_[static_cast<std::size_t>(LegOf(*q))] = arrival;
          historical_.push_back(child);
        }
      }
    }
    if (child->Type() == kArrivedNode) {
      newTask_->Fire();
    }
  }
  switch (child->Type()) {
    case kOpenNode: {
      std::lock_guard<std::recursive_mutex> guard(treeLock_);
      open_[static_cast<std::size_t>(std::min<std::size_t>(static_cast<std::size_t>(LegOf(*child)), open_.size() - 1))]
          .push_back(child);
      // Going on from the child deepens the branch, whereas the default case below goes back to
      // the parent for a sibling once an arrival ends the branch.
      return child;
    }
    case kWaypointNode:
      return child;
    default:
      return q;
  }
}

bool QuantumIntelligence::ReachesOverWater(const core::IRoutePoint& node, std::int32_t waypoint) const {
  const auto mark = waypoints_->Get(waypoint);
  return mark && water_ &&
         water_->IsWaterSegment(node.Latitude(), node.Longitude(), mark->Latitude(), mark->Longitude());
}

// Climbs from the node to the root and writes the chain out backwards, from start to node. The
// points are new ones, so changing the route leaves the tree alone.
std::shared_ptr<core::IRoute> QuantumIntelligence::RouteFrom(const Node& node) const {
  if (!node) {
    return nullptr;
  }
  std::vector<Node> chain;
  for (Node n = node; n; n = n->Parent()) {
    chain.push_back(n);
  }
  // Type 3 goes on the points that lie on an intermediate waypoint, in order
  // (in the tree it marks the node that came within reach of it).
  std::shared_ptr<core::IRoute> route = newRoute();
  std::int32_t waypoint = 1;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Node point = newPoint((*it)->Latitude(), (*it)->Longitude());
    point->SetTime((*it)->Time());
    std::uint8_t type = (*it)->Type() == kWaypointNode ? std::uint8_t{kOpenNode} : (*it)->Type();
    // The last waypoint is left out of the match, so the finish does not get the type of an
    // intermediate one.
    if (waypoint + 1 < waypoints_->Count() && samePlace(*point, *waypoints_->Get(waypoint))) {
      type = kWaypointNode;
      ++waypoint;
    }
    point->SetType(type);
    route->Add(point);
  }
  return route;
}

std::int32_t QuantumIntelligence::BestTime() {
  std::lock_guard<std::recursive_mutex> guard(treeLock_);
  // Gives 0 when there is no best node, no known arrival or an arrival before the start.
  if (!bestNode_ || bestArrival_ == std::numeric_limits<std::int64_t>::max() || bestArrival_ < startTime_) {
    return 0;
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(bestArrival_ - startTime_, 2147483647));
}

std::shared_ptr<core::IRoute> QuantumIntelligence::ShortestRoute() {
  std::lock_guard<std::recursive_mutex> guard(treeLock_);
  return RouteToTheEnd(bestNode_, bestArrival_);
}

// The path to a node and, unless the node lies on it, the last waypoint at
// the arrival time: the leg that was checked for land and timed.
std::shared_ptr<core::IRoute> QuantumIntelligence::RouteToTheEnd(const Node& node, std::int64_t arrival) const {
  std::shared_ptr<core::IRoute> route = RouteFrom(node);
  if (!route || waypoints_->Count() == 0) {
    return route;
  }
  const auto end = waypoints_->Get(waypoints_->Count() - 1);
  if (!samePlace(*node, *end)) {
    Node last = newPoint(end->Latitude(), end->Longitude());
    last->SetTime(arrival);
    route->Add(last);
  }
  return route;
}

// Counts the entries of the lists, including seed points and nodes that have since been exhausted,
// as entries are not taken out when a type changes.
std::int32_t QuantumIntelligence::ComputingRoutesCount() {
  std::lock_guard<std::recursive_mutex> guard(treeLock_);
  std::size_t count = 0;
  for (const auto& list : open_) {
    count += list.size();
  }
  return static_cast<std::int32_t>(std::min<std::size_t>(count, 2147483647));
}

std::shared_ptr<core::IRouteCollection> QuantumIntelligence::ComputingRoutes(std::int32_t limit) {
  std::lock_guard<std::recursive_mutex> guard(treeLock_);
  auto collection = core::CoreFactoryRegistry::Instance().GetRouteCollectionFactory()->Create();
  for (auto list = open_.rbegin(); list != open_.rend(); ++list) {
    std::int32_t taken = 0;
    // The limit applies to each leg, last leg first, and the newest nodes come first: a limit of 5
    // with three legs gives up to 15 routes. The oldest entry of each list is left out.
    for (std::size_t i = list->size(); i > 1 && taken < limit; --i, ++taken) {
      collection->Add(RouteFrom((*list)[i - 1]));
    }
  }
  return collection->Count() > 0 ? collection : nullptr;
}

std::int32_t QuantumIntelligence::HistoricalRoutesCount() {
  std::lock_guard<std::recursive_mutex> guard(treeLock_);
  return static_cast<std::int32_t>(historical_.size());
}

std::shared_ptr<core::IRouteCollection> QuantumIntelligence::HistoricalRoutes(std::int32_t limit) {
  std::lock_guard<std::recursive_mutex> guard(treeLock_);
  if (historical_.empty() || waypoints_->Count() == 0) {
    return nullptr;
  }
  const auto end = waypoints_->Get(waypoints_->Count() - 1);
  const Node last = newPoint(end->Latitude(), end->Longitude());
  auto collection = core::CoreFactoryRegistry::Instance().GetRouteCollectionFactory()->Create();
  std::int32_t added = 0;
  // A node is recorded only when it beats the best arrival, so going backwards gives the fastest
  // routes first.
  for (auto it = historical_.rbegin(); it != historical_.rend(); ++it) {
    if (!*it) {
      continue;
    }
    std::shared_ptr<core::IRoute> route = RouteFrom(*it);
    route->Add(last);
    collection->Add(route);
    if (++added > limit) {
      break;
    }
  }
  return collection;
}

}  // namespace zarvo::sail_routing
