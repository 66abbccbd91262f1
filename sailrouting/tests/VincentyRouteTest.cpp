/*
 * Checks how VincentyRoute fills the legs of a source route with extra points a given number of
 * metres apart. Short routes built with the project's own geodesic functions pin down the point
 * counts, courses and edge cases; a long route is then measured with GeographicLib as an
 * independent reference. The source route is only read, and the new route is expected to hold
 * points of its own.
 */
#include "sailrouting/VincentyRoute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "core/CoreFactoryRegistry.h"
#include "sailrouting/Geodesy.h"

#include <GeographicLib/Geodesic.hpp>

namespace zarvo::sail_routing {
namespace {

using core::CoreFactoryRegistry;

std::shared_ptr<core::IRoute> routeOf(std::initializer_list<std::pair<double, double>> positions) {
  auto route = CoreFactoryRegistry::Instance().GetRouteFactory()->Create();
  for (const auto& p : positions) {
    route->Add(CoreFactoryRegistry::Instance().GetRoutePointFactory()->Create(p.first, p.second));
  }
  return route;
}

double distanceBetween(const core::IRoutePoint& a, const core::IRoutePoint& b) {
  return vincentyInverse(1e-12, a.Latitude(), a.Longitude(), b.Latitude(), b.Longitude()).distance;
}

TEST(VincentyRoute, LegOfTwoAndAHalfStepsGetsTwoPointsBetweenItsEnds) {
  const GeodesicDirect end = vincentyDirect(1e-12, 43.0, 7.0, 30.0, 2500.0);
  auto source = routeOf({{43.0, 7.0}, {end.latitude, end.longitude}});
  VincentyRoute route(source, 1000);
  // With 2500 m and a step of 1000 m, points fall at 0, 1000, 2000 and 2500 m: two ends and two
  // between.
  ASSERT_EQ(route.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    // Compares pointers, not positions: the ends must be new points, so that setting their courses
    // leaves the source alone.
    EXPECT_NE(route.Get(i), source->Get(0));
    EXPECT_NE(route.Get(i), source->Get(1));
  }
  EXPECT_NEAR(distanceBetween(*route.Get(0), *route.Get(1)), 1000.0, 1e-3);
  EXPECT_NEAR(distanceBetween(*route.Get(0), *route.Get(2)), 2000.0, 0.01);
  EXPECT_NEAR(distanceBetween(*route.Get(2), *route.Get(3)), 500.0, 0.01);
  EXPECT_NEAR(route.Get(0)->Course(), 30.0, 1e-4);
  // Exact equality is meant: the end takes the source's position rather than one computed from the
  // last step. No leg follows it, so its course stays 0.
  EXPECT_EQ(route.Get(3)->Latitude(), end.latitude);
  EXPECT_EQ(route.Get(3)->Course(), 0.0);
  EXPECT_EQ(route.Get(4), nullptr);
}

TEST(VincentyRoute, SmallAndDegenerateSources) {
  auto single = routeOf({{10.0, 20.0}});
  VincentyRoute one(single, 1000);
  ASSERT_EQ(one.Count(), 1);
  EXPECT_NE(one.Get(0), single->Get(0));
  EXPECT_EQ(one.Get(0)->Latitude(), 10.0);
  EXPECT_EQ(one.Get(0)->Longitude(), 20.0);

  // An empty source and a null one both give an empty route.
  EXPECT_EQ(VincentyRoute(routeOf({}), 1000).Count(), 0);
  EXPECT_EQ(VincentyRoute(nullptr, 1000).Count(), 0);
  // No step: the source's points only, with their courses.
  EXPECT_EQ(VincentyRoute(routeOf({{0, 0}, {1, 1}, {2, 0}}), 0).Count(), 3);
  // These ends are over 150 km apart, so a negative step must mean no filling.
  EXPECT_EQ(VincentyRoute(routeOf({{0, 0}, {1, 1}}), -5).Count(), 2);
  // A repeated point adds a leg of length 0.
  EXPECT_EQ(VincentyRoute(routeOf({{5, 5}, {5, 5}}), 100).Count(), 2);

  VincentyRoute later(routeOf({{0, 0}, {0, 0.02}}), 1000);
  const int built = later.Count();
  // The added point is far from the last one, yet the count grows by just 1: filling happens on
  // construction, not in Add.
  later.Add(CoreFactoryRegistry::Instance().GetRoutePointFactory()->Create(1, 1));
  EXPECT_EQ(later.Count(), built + 1);
  later.Clear();
  EXPECT_EQ(later.Count(), 0);
}

// Each leg's points lie on the leg's geodesic, a step apart.
TEST(VincentyRoute, PointsLieOnTheGeodesicAStepApart) {
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  auto source = routeOf({{48.4, -5.2}, {36.0, -6.5}, {36.0, -5.3}, {35.9, 14.5}, {-33.9, 18.4}});
  const int step = 25000;
  VincentyRoute route(source, step);
  // Index of the source leg being walked. It moves on when the next point equals that leg's end
  // exactly, which relies on source positions being carried over unrounded.
  int leg = 0;
  double worstOffTrack = 0, worstSpacing = 0;
  for (int i = 0; i + 1 < route.Count(); ++i) {
    const auto p = route.Get(i);
    const auto next = route.Get(i + 1);
    const auto from = source->Get(leg);
    const auto to = source->Get(leg + 1);
    double legLength, azi1, azi2;
    g.Inverse(from->Latitude(), from->Longitude(), to->Latitude(), to->Longitude(), legLength, azi1, azi2);
    double along, alongAzimuth1, alongAzimuth2;
    // The distance from the leg's start to p is sailed again along the leg's own azimuth; the gap
    // between that spot and p is how far p lies off the geodesic.
    g.Inverse(from->Latitude(), from->Longitude(), p->Latitude(), p->Longitude(), along, alongAzimuth1,
              alongAzimuth2);
    double lat, lon;
    g.Direct(from->Latitude(), from->Longitude(), azi1, along, lat, lon);
    double offTrack;
    g.Inverse(lat, lon, p->Latitude(), p->Longitude(), offTrack);
    worstOffTrack = std::max(worstOffTrack, offTrack);
    double spacing;
    g.Inverse(p->Latitude(), p->Longitude(), next->Latitude(), next->Longitude(), spacing);
    const bool lastOfLeg = next->Latitude() == to->Latitude() && next->Longitude() == to->Longitude();
    if (lastOfLeg) {
      // The last piece of a leg is whatever remains, so it has an upper bound only; the other
      // pieces must match the step.
      EXPECT_LE(spacing, step + 0.5);
      ++leg;
    } else {
      worstSpacing = std::max(worstSpacing, std::fabs(spacing - step));
    }
  }
  // Five source points make four legs, so 4 means that each leg's end was met, in order.
  EXPECT_EQ(leg, 4);
  EXPECT_LT(worstOffTrack, 1.0);
  EXPECT_LT(worstSpacing, 0.05);
  std::printf("densified route: largest distance off the geodesic %.3g m, spacing error %.3g m\n", worstOffTrack,
              worstSpacing);
}

}  // namespace
}  // namespace zarvo::sail_routing
