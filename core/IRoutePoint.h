#ifndef ZARVO_CORE_IROUTE_POINT_H
#define ZARVO_CORE_IROUTE_POINT_H

#include <cstdint>
#include <memory>

namespace zarvo::core {

// A point of a route: position, course, time, type, leg index and two
// counters, linkable into trees (a point holds its children, and its parent
// only weakly, so a tree lives as long as its root is held).
class IRoutePoint {
 public:
  virtual ~IRoutePoint() = default;

  virtual double Longitude() const = 0;
  virtual double Latitude() const = 0;
  virtual double Course() const = 0;
  virtual std::int64_t Time() const = 0;
  virtual std::uint8_t Type() const = 0;
  virtual std::int32_t LegIndex() const = 0;
  // The parent, or null when there is none or it no longer exists.
  virtual std::shared_ptr<IRoutePoint> Parent() const = 0;

  virtual void SetPosition(double latitude, double longitude) = 0;
  virtual void SetCourse(double course) = 0;
  virtual void SetTime(std::int64_t time) = 0;
  virtual void SetType(std::uint8_t type) = 0;
  virtual void SetLegIndex(std::int32_t legIndex) = 0;
  // Detaches the point from its living parent's children and links it to
  // `parent` (which may be empty). Refused (false) when `parent` is the point
  // itself or one of its descendants.
  virtual bool SetParent(const std::weak_ptr<IRoutePoint>& parent) = 0;

  virtual void AddToFirstCounter(std::int64_t amount) = 0;
  virtual void AddToSecondCounter(std::int64_t amount) = 0;
  virtual std::int64_t FirstCounter() const = 0;
  virtual std::int64_t SecondCounter() const = 0;

  virtual std::int32_t ChildCount() const = 0;
  // A child by index, or null out of range.
  virtual std::shared_ptr<IRoutePoint> Child(std::int32_t index) const = 0;
  // Makes this point the child's parent and appends the child. Refused
  // (false) for null, for this point itself and for its ancestors, which
  // would make the tree own itself.
  virtual bool AddChild(const std::shared_ptr<IRoutePoint>& child) = 0;
  virtual void RemoveChild(const std::shared_ptr<IRoutePoint>& child) = 0;
  // Releases all children; their parent links are left as they are.
  virtual void ClearChildren() = 0;

  // The names the sail-routing engine uses for the counters.
  void AddFirstCounter(std::int64_t amount) { AddToFirstCounter(amount); }
  void AddSecondCounter(std::int64_t amount) { AddToSecondCounter(amount); }
};

}  // namespace zarvo::core

#endif
