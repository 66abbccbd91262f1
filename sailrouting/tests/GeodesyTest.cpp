/*
 * Tests the Vincenty direct and inverse solutions on the WGS84 ellipsoid, first on known and
 * degenerate cases, then against GeographicLib as an independent reference. Each iterated function
 * takes a tolerance in degrees, and the tests run it both tight, for accuracy, and at the coarser
 * engine setting, for the error that early stopping costs. Random cases come from generators with
 * fixed seeds, so adding or reordering draws changes the cases after them. The largest errors are
 * printed besides being checked, which shows how much room the bounds leave.
 */
#include "sailrouting/Geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <GeographicLib/Geodesic.hpp>

namespace zarvo::sail_routing {
namespace {

// In degrees, like kGeodesyTolerance, but small enough that the iteration runs on to convergence.
constexpr double kTight = 1e-12;

// Folds the difference into 0 to 180 so that directions either side of the wrap compare as close:
// 179.9 and -179.9 differ by 359.8, the remainder is -0.2, and the result is 0.2.
double azimuthDifference(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

TEST(Geodesy, KnownLegAndTheToleranceRule) {
  const GeodesicInverse leg = vincentyInverse(kGeodesyTolerance, 50.0, -1.0, 51.0, 1.0);
  // The fully converged values (GeodSolve -i: 51.13754753172 52.68091913860
  // 180292.395229).
  EXPECT_NEAR(leg.azimuth1, 51.13754753172, 1e-6);
  EXPECT_NEAR(leg.azimuth2, 52.68091913860, 1e-6);
  EXPECT_NEAR(leg.distance, 180292.395229, 0.01);

  EXPECT_EQ(geodesicDistance(kGeodesyTolerance, 10, 20, 10.00005, 20.00005), 0.0);
  EXPECT_GT(geodesicDistance(kGeodesyTolerance, 10, 20, 10.0002, 20), 0.0);
}

TEST(Geodesy, DegenerateCasesGiveNumbers) {
  // The same point: no distance, azimuth 0 (never NaN).
  const GeodesicInverse same = vincentyInverse(kGeodesyTolerance, 12.5, 40.0, 12.5, 40.0);
  EXPECT_EQ(same.azimuth1, 0.0);
  EXPECT_EQ(same.distance, 0.0);
  EXPECT_EQ(geodesicDistance(kGeodesyTolerance, 12.5, 40.0, 12.5, 40.0), 0.0);

  // Along the equator cos^2 alpha is 0; at the antipodes the iteration does
  // not settle; at the poles the reduced latitude is extreme.
  const double cases[][4] = {{0, 0, 0, 90},      {0, 0, 0, 179.5}, {0, 0, 0, 180},    {0, 0, 0.5, 179.7},
                             {0, 0, 0, -179.9},  {30, 0, -30, 180}, {30, 0, -29.9, 179.8}, {90, 0, -90, 0},
                             {90, 10, 89, -170}, {-90, 0, 0, 0},    {45, 170, 46, -170}, {1e-9, 0, -1e-9, 180}};
  // Only finiteness is asked for here: for some of these pairs the iteration doesn't converge, so
  // no exact value is expected.
  for (const auto& c : cases) {
    for (double tolerance : {kGeodesyTolerance, kTight}) {
      const GeodesicInverse r = vincentyInverse(tolerance, c[0], c[1], c[2], c[3]);
      EXPECT_TRUE(std::isfinite(r.distance) && std::isfinite(r.azimuth1) && std::isfinite(r.azimuth2))
          << c[0] << " " << c[1] << " -> " << c[2] << " " << c[3];
    }
  }
  const GeodesicDirect along = vincentyDirect(kTight, 0.0, 0.0, 90.0, 1000000.0);
  EXPECT_NEAR(along.latitude, 0.0, 1e-12);
  // On the equator the path is a circle of the semi-major axis, so the longitude is the distance
  // divided by the length of one degree: 1000000 / 111319.49 is about 8.983 degrees.
  EXPECT_NEAR(along.longitude, 1000000.0 / (6378137.0 * 0.017453292519943295), 1e-9);
  EXPECT_NEAR(along.azimuth2, 90.0, 1e-12);
}

TEST(Geodesy, ShortVariantsAgreeWithTheIteratedOnesOnSmallSteps) {
  std::mt19937_64 random(7);
  // Latitudes stop at 80 because azimuths turn quickly near the poles, and steps start at 1 m so
  // that the distance ratio below never divides by zero.
  std::uniform_real_distribution<double> latitude(-80, 80), longitude(-180, 180), azimuth(-180, 180),
      step(1, 10000);
  double worstDirect = 0;
  double worstInverseRatio = 0;
  for (int i = 0; i < 2000; ++i) {
    const double lat = latitude(random), lon = longitude(random), az = azimuth(random), s = step(random);
    const GeodesicDirect full = vincentyDirect(kTight, lat, lon, az, s);
    const GeodesicDirect quick = vincentyDirectShort(lat, lon, az, s);
    // The miss is the distance in metres between the two computed end points, which needs the
    // tight tolerance: the coarse one would blur differences of a few centimetres.
    const double miss = vincentyInverse(kTight, full.latitude, full.longitude, quick.latitude, quick.longitude).distance;
    worstDirect = std::max(worstDirect, miss);
    EXPECT_LT(azimuthDifference(full.azimuth2, quick.azimuth2), 1e-4);

    const GeodesicInverse exact = vincentyInverse(kTight, lat, lon, full.latitude, full.longitude);
    // Both inverses get the end point of the iterated direct solution, so they are compared on the
    // very same leg.
    const GeodesicInverse rough = vincentyInverseShort(lat, lon, full.latitude, full.longitude);
    worstInverseRatio = std::max(worstInverseRatio, std::fabs(rough.distance / exact.distance - 1.0));
    EXPECT_LT(azimuthDifference(exact.azimuth1, rough.azimuth1), 0.2);
  }
  EXPECT_LT(worstDirect, 0.03);
  // A relative bound: on a 10 km step it allows the short inverse to be about 34 m off.
  EXPECT_LT(worstInverseRatio, 0.0034);
  std::printf("short direct: largest miss %.3g m over steps to 10 km; short inverse: distance within %.3g %%\n",
              worstDirect, worstInverseRatio * 100);
}

// One leg in degrees; kind only labels failure messages and the report.
struct Pair {
  double lat1, lon1, lat2, lon2;
  std::string kind;
};

// Several thousand pairs: random ones over the globe and the cases where
// Vincenty's formulas are delicate.
std::vector<Pair> oraclePairs() {
  std::vector<Pair> pairs;
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180), unit(0, 1);
  // Uniform between minus and plus half the scale, so jitter(2 * span) stays within one span
  // either way.
  auto jitter = [&](double scale) { return (unit(random) - 0.5) * scale; };
  for (int i = 0; i < 2000; ++i) {
    pairs.push_back({lat(random), lon(random), lat(random), lon(random), "random"});
  }
  for (int i = 0; i < 600; ++i) {
    // The factor keeps the start within 81 degrees of latitude, so adding up to 1 degree can't
    // pass a pole.
    const double a = lat(random) * 0.9, b = lon(random);
    const double span = std::pow(10.0, -4 + 4 * unit(random));  // 1e-4 to 1 degree
    pairs.push_back({a, b, a + jitter(2 * span), b + jitter(2 * span), "short"});
  }
  for (int i = 0; i < 300; ++i) {
    pairs.push_back({0.0, lon(random), 0.0, lon(random), "equatorial"});
  }
  for (int i = 0; i < 300; ++i) {
    const double b = lon(random);
    // Half of these pairs share a meridian and half lie on opposite ones, where the shortest path
    // crosses a pole. Longitudes up to 360 arise here and are passed on without wrapping.
    pairs.push_back({lat(random), b, lat(random), unit(random) < 0.5 ? b : b + 180.0, "meridional"});
  }
  for (int i = 0; i < 400; ++i) {
    const double a = lat(random), b = lon(random);
    // The exponent is uniform, so misses of a millionth of a degree are as well represented as
    // misses near one degree.
    const double spread = std::pow(10.0, -6 + 6 * unit(random));
    pairs.push_back({a, b, -a + jitter(spread), b + 180.0 + jitter(spread), "near-antipodal"});
  }
  for (int i = 0; i < 400; ++i) {
    const double a = lat(random) * 0.8;
    // The start lies up to 3 degrees west of the date line and the end up to 3 degrees east of it.
    // From 178 to -179 the raw difference is -357 but the leg spans 3 degrees.
    pairs.push_back({a, 180.0 - 3 * unit(random), a + jitter(6), -180.0 + 3 * unit(random), "across 180"});
  }
  return pairs;
}

// Near the antipode of a point all geodesics from it meet again, so there the
// initial azimuth hardly depends on the distance: compare azimuths only where
// the reduced length is not tiny.
bool azimuthIsWellPosed(const GeographicLib::Geodesic& g, const Pair& p) {
  double s12, azi1, azi2, m12;
  g.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2, m12);
  // The reduced length is in metres and nearly equals the distance on short legs, so this also
  // leaves out legs under about 1 km, where a tiny shift of an end point swings the azimuth.
  return std::fabs(m12) > 1000.0 && std::fabs(p.lat1) < 89.999 && std::fabs(p.lat2) < 89.999;
}

TEST(GeodesyOracle, InverseMatchesGeographicLibToTheMillimetre) {
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  double worstDistance = 0, worstAzimuth = 0;
  std::string worstKind;
  for (const Pair& p : oraclePairs()) {
    double s12, azi1, azi2;
    g.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
    const GeodesicInverse r = vincentyInverse(kTight, p.lat1, p.lon1, p.lat2, p.lon2);
    const double distanceError = std::fabs(r.distance - s12);
    EXPECT_LT(distanceError, 1e-3) << p.kind << " " << p.lat1 << " " << p.lon1 << " -> " << p.lat2 << " " << p.lon2;
    worstDistance = std::max(worstDistance, distanceError);
    if (azimuthIsWellPosed(g, p) && s12 > 0.01) {
      const double azimuthError =
          std::max(azimuthDifference(r.azimuth1, azi1), azimuthDifference(r.azimuth2, azi2));
      EXPECT_LT(azimuthError, 1e-6) << p.kind << " " << p.lat1 << " " << p.lon1 << " -> " << p.lat2 << " "
                                    << p.lon2 << " " << r.azimuth1 << " vs " << azi1;
      if (azimuthError > worstAzimuth) {
        worstAzimuth = azimuthError;
        worstKind = p.kind;
      }
    }
  }
  std::printf("inverse, tolerance 1e-12 deg: largest distance error %.3g m, azimuth error %.3g deg (%s)\n",
              worstDistance, worstAzimuth, worstKind.c_str());
}

// With the engines' tolerance the iteration stops early; the error grows with
// the leg. Reports the largest error per leg length.
TEST(GeodesyOracle, EngineToleranceErrorPerLegLength) {
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  // Upper edges of the classes in metres, ascending. The last exceeds half the Earth's
  // circumference, so even an antipodal leg fits. This array, bounds and worst run in parallel and
  // must keep the same length as the loops.
  const double limits[] = {1e3, 1e4, 1e5, 1e6, 1e7, 2.1e7};
  // Bounds for each class, in metres, a few times what was measured.
  const double bounds[] = {0.05, 0.1, 0.1, 0.1, 0.1, 0.5};
  double worst[6] = {0, 0, 0, 0, 0, 0};
  for (const Pair& p : oraclePairs()) {
    double s12, azi1, azi2;
    g.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
    const double error = std::fabs(vincentyInverse(kGeodesyTolerance, p.lat1, p.lon1, p.lat2, p.lon2).distance - s12);
    for (int c = 0; c < 6; ++c) {
      // The first edge that fits takes the pair, and the break keeps it out of the longer classes:
      // a 42 km leg fails 1e3 and 1e4 and counts under 1e5.
      if (s12 <= limits[c]) {
        worst[c] = std::max(worst[c], error);
        break;
      }
    }
  }
  for (int c = 0; c < 6; ++c) {
    std::printf("inverse, tolerance 0.0001 deg, legs up to %.0f km: largest distance error %.3g m\n",
                limits[c] / 1000, worst[c]);
    EXPECT_LE(worst[c], bounds[c]) << "legs up to " << limits[c] << " m";
  }
}

TEST(GeodesyOracle, DirectMatchesGeographicLib) {
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  std::mt19937_64 random(99);
  std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180), azimuth(-180, 180), unit(0, 1);
  double worstPosition = 0, worstAzimuth = 0, worstLoose = 0;
  for (int i = 0; i < 3000; ++i) {
    const double a = lat(random), b = lon(random), az = azimuth(random);
    // Every third leg is at most 20 km, since a uniform draw over the full range would hardly ever
    // give one; the rest reach nearly halfway round the globe.
    const double s = i % 3 == 0 ? 20000.0 * unit(random) : 19900000.0 * unit(random);
    double lat2, lon2, azi2;
    g.Direct(a, b, az, s, lat2, lon2, azi2);
    for (double tolerance : {kTight, kGeodesyTolerance}) {
      const GeodesicDirect r = vincentyDirect(tolerance, a, b, az, s);
      double miss;
      // The reference library measures the miss, so the code under test doesn't judge its own
      // result.
      g.Inverse(lat2, lon2, r.latitude, r.longitude, miss);
      if (tolerance == kTight) {
        EXPECT_LT(miss, 1e-3) << a << " " << b << " " << az << " " << s;
        worstPosition = std::max(worstPosition, miss);
        worstAzimuth = std::max(worstAzimuth, azimuthDifference(r.azimuth2, azi2));
      } else {
        // The engine tolerance is only reported here; no bound is set on it.
        worstLoose = std::max(worstLoose, miss);
      }
    }
  }
  EXPECT_LT(worstAzimuth, 1e-6);
  std::printf("direct: largest position error %.3g m (tolerance 1e-12 deg), %.3g m (0.0001 deg); azimuth %.3g deg\n",
              worstPosition, worstLoose, worstAzimuth);
}

}  // namespace
}  // namespace zarvo::sail_routing
