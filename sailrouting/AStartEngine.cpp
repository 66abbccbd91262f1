/*
 * Searches each leg between consecutive waypoints on its own grid and strings the legs into one
 * route. NextTask hands out a task that calls Run; Run checks the waypoints, has SearchLeg find a
 * goal cell for each leg, and turns that cell's parent chain into points before the grid is
 * destroyed. ShortestRoute may be called while this goes on, so accumulated_ and current_ are
 * guarded by lock_.
 */
#include "sailrouting/AStartEngine.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <tuple>
#include <utility>
#include <vector>

#include "sailrouting/Geodesy.h"
#include "sailrouting/RouteTools.h"

namespace zarvo::sail_routing {
namespace {

// Shares ownership of the engine, so the engine outlives a task still waiting or running.
class AStarTask : public ITask {
 public:
  explicit AStarTask(std::shared_ptr<AStartEngine> engine) : engine_(std::move(engine)) {}
  void Run(const std::function<bool()>& shouldStop) override { engine_->Run(shouldStop); }

 private:
  std::shared_ptr<AStartEngine> engine_;
};

double distance(double latitude1, double longitude1, double latitude2, double longitude2) {
  return geodesicDistance(kGeodesyTolerance, latitude1, longitude1, latitude2, longitude2);
}

// A new route with the positions of a node's path, goal first.
std::shared_ptr<core::IRoute> pathOf(const MeshPoint* node) {
  // Positions are copied into new points, so the route stays valid after the grid holding the
  // nodes is gone. A null node gives an empty route.
  std::shared_ptr<core::IRoute> path = newRoute();
  for (; node; node = node->parent) {
    path->Add(newPoint(node->latitude, node->longitude));
  }
  return path;
}

// A's point objects followed by B's from its last to its first.
std::shared_ptr<core::IRoute> joinReversed(const std::shared_ptr<core::IRoute>& a,
                                           const std::shared_ptr<core::IRoute>& b) {
  // Parent chains run goal first, hence the reversal: A = 1, 2 and B = 5, 4, 3 give 1, 2, 3, 4, 5.
  // Null counts as empty.
  std::shared_ptr<core::IRoute> joined = newRoute();
  for (std::int32_t i = 0, n = a ? a->Count() : 0; i < n; ++i) {
    joined->Add(a->Get(i));
  }
  for (std::int32_t i = b ? b->Count() - 1 : -1; i >= 0; --i) {
    joined->Add(b->Get(i));
  }
  return joined;
}

// The open list: the smallest estimate first, the earliest opened on ties.
// Entries whose cell has since been closed or re-estimated are skipped.
struct OpenEntry {
  double estimate;
  std::uint64_t order;
  MeshPoint* node;
  bool operator>(const OpenEntry& other) const {
    return std::tie(estimate, order) > std::tie(other.estimate, other.order);
  }
};
using OpenList = std::priority_queue<OpenEntry, std::vector<OpenEntry>, std::greater<OpenEntry>>;

}  // namespace

AStartEngine::AStartEngine(const std::shared_ptr<core::IRoute>& waypoints, std::shared_ptr<ISettingsStorage> settings)
    : newTask_(std::make_shared<Event>()),
      complete_(std::make_shared<Event>()),
      waypoints_(copyPositions(waypoints)),
      settings_(std::move(settings)) {}

std::shared_ptr<ITask> AStartEngine::NextTask() {
  // The atomic exchange lets one caller win; others get null until Run clears the flag.
  // shared_from_this needs the engine to be owned by a shared_ptr.
  if (taskGiven_.exchange(true)) {
    return nullptr;
  }
  return std::make_shared<AStarTask>(shared_from_this());
}

bool AStartEngine::Start() {
  expanded_ = 0;
  return true;
}

void AStartEngine::SetCurrent(MeshPoint* node) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  current_ = node;
}

std::shared_ptr<core::IRoute> AStartEngine::ShortestRoute() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Between legs and after a run the stored route itself is returned; during a leg, a new route is
  // built from it and the current cell's path. Before the first run the result is empty, not null.
  if (accumulated_ && !current_) {
    return accumulated_;
  }
  return joinReversed(accumulated_, pathOf(current_));
}

void AStartEngine::Run(const std::function<bool()>& shouldStop) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    accumulated_ = newRoute();
  }
  failure_ = kNoFailure;
  const std::int32_t count = waypoints_->Count();
  {
    // This grid serves only for its water mask; no search runs on it.
    GeoMapGrid probe(2000.0, settings_);
    for (std::int32_t i = 0; i < count; ++i) {
      const auto w = waypoints_->Get(i);
      if (!probe.Water().IsWater(w->Latitude(), w->Longitude())) {
        failure_ = kWaypointOnLand;
      }
    }
  }
  for (std::int32_t i = 0; failure_ == kNoFailure && i + 1 < count; ++i) {
    const auto from = waypoints_->Get(i);
    const auto to = waypoints_->Get(i + 1);
    const double d = distance(from->Latitude(), from->Longitude(), to->Latitude(), to->Longitude());
    // Cell size in metres: a 500 km leg gets 5000, while a 150 km leg would get 1500 and is raised
    // to 2000.
    GeoMapGrid grid(std::max(2000.0, std::trunc(d / 100.0)), settings_);
    MeshPoint* goal = SearchLeg(grid, *from, *to, shouldStop);
    std::lock_guard<std::recursive_mutex> guard(lock_);
    current_ = nullptr;  // the grid goes with the leg
    if (!goal) {
      // A requested stop also yields no goal, but is not recorded as a failure.
      if (!(shouldStop && shouldStop())) {
        failure_ = kNoWaterPath;
      }
      break;
    }
    accumulated_ = joinReversed(accumulated_, pathOf(goal));
  }
  std::shared_ptr<core::IRoute> result;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    current_ = nullptr;
    // A leg's path ends at a cell near its end, not necessarily on it. Inner waypoints come in as
    // the start of the next leg, so only the last one may have to be added. With fewer than two
    // waypoints no leg runs and the route stays empty.
    if (failure_ == kNoFailure && accumulated_->Count() > 0) {
      const auto last = accumulated_->Get(accumulated_->Count() - 1);
      const auto end = waypoints_->Get(count - 1);
      if (last->Latitude() != end->Latitude() || last->Longitude() != end->Longitude()) {
        accumulated_->Add(newPoint(end->Latitude(), end->Longitude()));
      }
    }
    result = accumulated_;
  }
  linkPoints(*result);
  complete_->Fire();
  // Cleared last, so NextTask gives out another task only once this run has finished.
  taskGiven_ = false;
}

// Returns a cell owned by the grid, or null when stopped, out of expansions or out of open cells.
// current_ may still point into the grid on return; Run clears it.
MeshPoint* AStartEngine::SearchLeg(GeoMapGrid& grid, const core::IRoutePoint& from, const core::IRoutePoint& to,
                                   const std::function<bool()>& shouldStop) {
  const double endLatitude = to.Latitude();
  const double endLongitude = to.Longitude();
  MeshPoint* start = grid.Cell(0, 0, from.Latitude(), from.Longitude());
  OpenList open;
  std::uint64_t opened = 0;
  // Numbering starts at 1 because 0 marks a cell never opened.
  start->openedAs = ++opened;
  open.push({start->estimate, start->openedAs, start});
  std::int32_t expansions = 0;
  while (!open.empty()) {
    if (shouldStop && shouldStop()) {
      return nullptr;
    }
    const OpenEntry entry = open.top();
    open.pop();
    MeshPoint* node = entry.node;
    if (node->closed || entry.estimate != node->estimate) {
      continue;  // closed already, or re-estimated since this entry
    }
    // Held for the rest of this pass, so ShortestRoute cannot walk parent links while they are
    // being changed.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    current_ = node;
    // The goal is a cell within one cell of the leg's end with water all the
    // way to it.
    if (distance(node->latitude, node->longitude, endLatitude, endLongitude) < grid.CellSize() &&
        grid.Water().IsWaterSegment(node->latitude, node->longitude, endLatitude, endLongitude)) {
      return node;
    }
    node->closed = true;
    expanded_.fetch_add(1);
    // Counts this leg alone, whereas expanded_ runs on across legs.
    if (++expansions > kMaxExpansions) {
      return nullptr;
    }
    for (MeshPoint* n : grid.Neighbours(*node)) {
      if (n->closed) {
        continue;
      }
      const double step = distance(node->latitude, node->longitude, n->latitude, n->longitude);
      if (!n->SetParent(node, step)) {
        continue;
      }
      if (n->openedAs == 0) {
        n->openedAs = ++opened;
      }
      // Cost so far plus the direct distance left, for example 6000 + 14000 = 20000. No chain of
      // moves is shorter than the direct line, so the estimate does not overstate the remainder.
      n->estimate = n->cost + distance(n->latitude, n->longitude, endLatitude, endLongitude);
      // A priority_queue cannot reorder an entry in place, so an improved cell is pushed again and
      // its older entry is skipped when popped.
      open.push({n->estimate, n->openedAs, n});
    }
  }
  return nullptr;
}

}  // namespace zarvo::sail_routing
