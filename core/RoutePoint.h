#ifndef ZARVO_CORE_ROUTE_POINT_H
#define ZARVO_CORE_ROUTE_POINT_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/IRoutePoint.h"

namespace zarvo::core {

// Scalar fields are relaxed atomics: no lock, yet safe to read while another
// thread writes. The children and the parent link are guarded by the point's
// mutex; every change of a parent link also holds one process-wide mutex, so
// cycle checks see a stable tree and no two point mutexes are ever held at
// once (re-parenting cannot deadlock).
class RoutePoint : public IRoutePoint, public std::enable_shared_from_this<RoutePoint> {
 public:
  RoutePoint(double latitude, double longitude, double course, std::int64_t time);
  ~RoutePoint() override;
  RoutePoint(const RoutePoint&) = delete;
  RoutePoint& operator=(const RoutePoint&) = delete;

  double Longitude() const override;
  double Latitude() const override;
  double Course() const override;
  std::int64_t Time() const override;
  std::uint8_t Type() const override;
  std::int32_t LegIndex() const override;
  std::shared_ptr<IRoutePoint> Parent() const override;

  void SetPosition(double latitude, double longitude) override;
  void SetCourse(double course) override;
  void SetTime(std::int64_t time) override;
  void SetType(std::uint8_t type) override;
  void SetLegIndex(std::int32_t legIndex) override;
  bool SetParent(const std::weak_ptr<IRoutePoint>& parent) override;

  void AddToFirstCounter(std::int64_t amount) override;
  void AddToSecondCounter(std::int64_t amount) override;
  std::int64_t FirstCounter() const override;
  std::int64_t SecondCounter() const override;

  std::int32_t ChildCount() const override;
  std::shared_ptr<IRoutePoint> Child(std::int32_t index) const override;
  bool AddChild(const std::shared_ptr<IRoutePoint>& child) override;
  void RemoveChild(const std::shared_ptr<IRoutePoint>& child) override;
  void ClearChildren() override;

 private:
  bool IsAncestorOf(const IRoutePoint* point) const;
  std::vector<std::shared_ptr<IRoutePoint>> TakeChildren();

  std::atomic<double> longitude_;
  std::atomic<double> latitude_;
  std::atomic<double> course_;
  std::atomic<std::int64_t> time_;
  std::atomic<std::uint8_t> type_{1};
  std::atomic<std::int32_t> legIndex_{0};
  std::atomic<std::int64_t> firstCounter_{0};
  std::atomic<std::int64_t> secondCounter_{0};
  std::weak_ptr<IRoutePoint> parent_;
  std::vector<std::shared_ptr<IRoutePoint>> children_;
  mutable std::mutex mutex_;
};

}  // namespace zarvo::core

#endif
