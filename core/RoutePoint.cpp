/*
 * Keeps route points in a tree where a parent owns its children and a child refers back weakly, so
 * the links form no ownership cycle. AddChild drives both directions: the child's SetParent checks
 * for cycles and leaves the old parent, and then the child is listed here. The link mutex is taken
 * before a point's own mutex, never after it.
 */
#include "core/RoutePoint.h"

#include <algorithm>

#include "common/LogDebugMessage.h"

namespace zarvo::core {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// Held by every change of a parent link, and only then.
std::recursive_mutex& LinkMutex() {
  // Recursive because AddChild holds it while the child's SetParent locks it again on the same
  // thread.
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace

RoutePoint::RoutePoint(double latitude, double longitude, double course, std::int64_t time)
    : longitude_(longitude), latitude_(latitude), course_(course), time_(time) {}

RoutePoint::~RoutePoint() {
  // Long chains of points would otherwise be released recursively, one
  // stack frame per point: points owned only here are taken apart in a loop.
  std::vector<std::shared_ptr<IRoutePoint>> pending = TakeChildren();
  while (!pending.empty()) {
    std::shared_ptr<IRoutePoint> point = std::move(pending.back());
    pending.pop_back();
    auto* ours = dynamic_cast<RoutePoint*>(point.get());
    // A count of 1 means that only this loop holds the point. Its children move to the list first,
    // so it dies childless and its destructor does not recurse. For a chain a, b, c: destroying a
    // pops b, queues c, frees b, then frees c. A point held elsewhere keeps its subtree.
    if (ours != nullptr && point.use_count() == 1) {
      for (auto& child : ours->TakeChildren()) {
        pending.push_back(std::move(child));
      }
    }
  }
}

std::vector<std::shared_ptr<IRoutePoint>> RoutePoint::TakeChildren() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<IRoutePoint>> taken;
  // The swap empties the list under the lock; the references leave with the result, so the caller
  // decides when they are released.
  taken.swap(children_);
  return taken;
}

double RoutePoint::Longitude() const { return longitude_.load(kRelaxed); }
double RoutePoint::Latitude() const { return latitude_.load(kRelaxed); }
double RoutePoint::Course() const { return course_.load(kRelaxed); }
std::int64_t RoutePoint::Time() const { return time_.load(kRelaxed); }
std::uint8_t RoutePoint::Type() const { return type_.load(kRelaxed); }
std::int32_t RoutePoint::LegIndex() const { return legIndex_.load(kRelaxed); }

std::shared_ptr<IRoutePoint> RoutePoint::Parent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return parent_.lock();
}

void RoutePoint::SetPosition(double latitude, double longitude) {
  latitude_.store(latitude, kRelaxed);
  longitude_.store(longitude, kRelaxed);
}

void RoutePoint::SetCourse(double course) { course_.store(course, kRelaxed); }
void RoutePoint::SetTime(std::int64_t time) { time_.store(time, kRelaxed); }
void RoutePoint::SetType(std::uint8_t type) { type_.store(type, kRelaxed); }
void RoutePoint::SetLegIndex(std::int32_t legIndex) { legIndex_.store(legIndex, kRelaxed); }

// An atomic read-modify-write, so additions from several threads add up without loss.
void RoutePoint::AddToFirstCounter(std::int64_t amount) { firstCounter_.fetch_add(amount, kRelaxed); }
void RoutePoint::AddToSecondCounter(std::int64_t amount) { secondCounter_.fetch_add(amount, kRelaxed); }
std::int64_t RoutePoint::FirstCounter() const { return firstCounter_.load(kRelaxed); }
std::int64_t RoutePoint::SecondCounter() const { return secondCounter_.load(kRelaxed); }

// Walks up from the point's parent, so a point does not count as its own ancestor; SetParent tests
// that case itself. The link mutex must be held, or links could change during the walk.
bool RoutePoint::IsAncestorOf(const IRoutePoint* point) const {
  for (std::shared_ptr<IRoutePoint> up = point->Parent(); up; up = up->Parent()) {
    if (up.get() == this) {
      return true;
    }
  }
  return false;
}

// With a above b above c, a.SetParent(c) walks from b to a, finds itself and is refused. An empty
// or expired parent passes the check and just detaches the point. The new parent's child list is
// left to AddChild.
bool RoutePoint::SetParent(const std::weak_ptr<IRoutePoint>& parent) {
  std::lock_guard<std::recursive_mutex> links(LinkMutex());
  const std::shared_ptr<IRoutePoint> newParent = parent.lock();
  // A point without children is nobody's ancestor: building a tree leaf by
  // leaf needs no walk up the tree.
  if (newParent && (newParent.get() == this || (ChildCount() > 0 && IsAncestorOf(newParent.get())))) {
    LogDebugMessage("RoutePoint: refused to link a point below itself or its descendants\n");
    return false;
  }
  // Must finish before this point's own mutex is taken, since RemoveChild locks the old parent's.
  if (const std::shared_ptr<IRoutePoint> oldParent = Parent()) {
    oldParent->RemoveChild(shared_from_this());
  }
  std::lock_guard<std::mutex> lock(mutex_);
  parent_ = parent;
  return true;
}

bool RoutePoint::AddChild(const std::shared_ptr<IRoutePoint>& child) {
  if (!child || child.get() == this) {
    LogDebugMessage("RoutePoint::AddChild refused: no child or the point itself\n");
    return false;
  }
  std::lock_guard<std::recursive_mutex> links(LinkMutex());
  const std::shared_ptr<RoutePoint> self = shared_from_this();
  // The child refuses a parent below itself, which also refuses ancestors.
  if (!child->SetParent(self)) {
    return false;
  }
  // Locked only now: if the child is already listed here, SetParent calls RemoveChild on this very
  // point, which needs the same non-recursive mutex. Adding a child twice therefore moves it to
  // the end.
  std::lock_guard<std::mutex> lock(mutex_);
  children_.push_back(child);
  return true;
}

void RoutePoint::RemoveChild(const std::shared_ptr<IRoutePoint>& child) {
  std::shared_ptr<IRoutePoint> removed;  // released after the lock
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = std::find(children_.begin(), children_.end(), child);
  if (found != children_.end()) {
    removed = std::move(*found);
    children_.erase(found);
  }
}

void RoutePoint::ClearChildren() {
  // Released outside the lock: a child released here may take its own
  // subtree apart.
  std::vector<std::shared_ptr<IRoutePoint>> released = TakeChildren();
}

std::int32_t RoutePoint::ChildCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::int32_t>(children_.size());
}

std::shared_ptr<IRoutePoint> RoutePoint::Child(std::int32_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Covers -1 too, which ChildCount() - 1 gives for a point without children.
  if (index < 0 || static_cast<std::size_t>(index) >= children_.size()) {
    return nullptr;
  }
  return children_[static_cast<std::size_t>(index)];
}

}  // namespace zarvo::core
