#include "sailrouting/Geodesy.h"

#include "common/Longitude.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zarvo::sail_routing {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSemiMinorAxis = 6356752.314245;
constexpr double kFlattening = 0.0033528106647474805;
constexpr double kOneMinusFlattening = 0.9966471893352525;
constexpr double kSecondEccentricitySquared = 0.0067394967423335395;
constexpr int kMaxPasses = 100;
// Away from the antipodes each pass of the inverse shrinks the change of the
// longitude by about the flattening; a pass that shrinks it by less than this
// marks a nearly antipodal pair.
constexpr double kSlowConvergence = 0.1;

// Sine and cosine of a reduced (auxiliary-sphere) latitude.
struct Reduced {
  double sinU;
  double cosU;
};

Reduced reducedLatitude(double latitudeRadians) {
  const double tanU = kOneMinusFlattening * std::tan(latitudeRadians);
  const double cosU = 1.0 / std::sqrt(1.0 + tanU * tanU);
  return {tanU * cosU, cosU};
}

// The series terms of the geodesic for an equatorial azimuth with cos^2 alpha.
struct Series {
  double A;
  double B;
};

Series seriesFor(double cosSqAlpha) {
  const double u2 = cosSqAlpha * kSecondEccentricitySquared;
  return {1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2))),
          u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2)))};
}

double longitudeTermC(double cosSqAlpha) {
  return kFlattening / 16.0 * cosSqAlpha * (4.0 + kFlattening * (4.0 - 3.0 * cosSqAlpha));
}

// Delta sigma; `fourSinSqMinusThree` is 4 sin^2 sigma - 3 (the short
// variants pass -3).
double deltaSigma(double B, double sinSigma, double cosSigma, double cos2SigmaM, double fourSinSqMinusThree) {
  return B * sinSigma *
         (cos2SigmaM + B / 4.0 *
                           (cosSigma * (2.0 * cos2SigmaM * cos2SigmaM - 1.0) -
                            B / 6.0 * cos2SigmaM * fourSinSqMinusThree * (4.0 * cos2SigmaM * cos2SigmaM - 3.0)));
}

// The difference between the auxiliary-sphere and the ellipsoid longitude
// differences over an arc sigma with its mid-point term.
double longitudeCorrection(double sinAlpha, double cosSqAlpha, double sigma, double sinSigma, double cosSigma,
                           double cos2SigmaM) {
  const double C = longitudeTermC(cosSqAlpha);
  return (1.0 - C) * kFlattening * sinAlpha *
         (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (2.0 * cos2SigmaM * cos2SigmaM - 1.0)));
}

// cos 2 sigma_m from the arc's end; 0 on the equator, where cos^2 alpha is 0
// and the term is multiplied by zero anyway.
double cos2SigmaMidpoint(double cosSigma, double sinU1, double sinU2, double cosSqAlpha) {
  return cosSqAlpha != 0.0 ? cosSigma - 2.0 * sinU1 * sinU2 / cosSqAlpha : 0.0;
}

// The state of one pass of the inverse iteration.
struct InversePass {
  double sinLambda;
  double cosLambda;
  double sinSigma;
  double cosSigma;
  double sigma;
  double sinAlpha;
  double cosSqAlpha;
  double cos2SigmaM;
};

InversePass inversePass(const Reduced& p1, const Reduced& p2, double sinLambda, double cosLambda) {
  InversePass pass{};
  pass.sinLambda = sinLambda;
  pass.cosLambda = cosLambda;
  const double east = p2.cosU * sinLambda;
  const double north = p1.cosU * p2.sinU - p1.sinU * p2.cosU * cosLambda;
  pass.sinSigma = std::sqrt(east * east + north * north);
  pass.cosSigma = p1.sinU * p2.sinU + p1.cosU * p2.cosU * cosLambda;
  pass.sigma = std::atan2(pass.sinSigma, pass.cosSigma);
  pass.sinAlpha = pass.sinSigma != 0.0 ? p1.cosU * p2.cosU * sinLambda / pass.sinSigma : 0.0;
  pass.cosSqAlpha = 1.0 - pass.sinAlpha * pass.sinAlpha;
  pass.cos2SigmaM = cos2SigmaMidpoint(pass.cosSigma, p1.sinU, p2.sinU, pass.cosSqAlpha);
  return pass;
}

GeodesicInverse inverseAzimuths(const Reduced& p1, const Reduced& p2, const InversePass& pass, double distance) {
  const double azimuth1 =
      std::atan2(p2.cosU * pass.sinLambda, p1.cosU * p2.sinU - p1.sinU * p2.cosU * pass.cosLambda);
  const double azimuth2 =
      std::atan2(p1.cosU * pass.sinLambda, p1.cosU * p2.sinU * pass.cosLambda - p1.sinU * p2.cosU);
  return {azimuth1 * kRadToDeg, azimuth2 * kRadToDeg, distance};
}

// Inverse problem for nearly antipodal points, where the longitude iteration
// does not settle. With the points ordered so that the first lies south of
// the equator and farthest from it, and the longitude difference in [0, pi],
// the longitude difference reached on latitude 2 grows monotonically with the
// initial azimuth from 0 (due north) to pi (due south), so bisection on the
// azimuth always finds the geodesic.
class AntipodalSolver {
 public:
  AntipodalSolver(double latitude1, double longitude1, double latitude2, double longitude2) {
    double lon12 = std::remainder(longitude2 - longitude1, 360.0);
    lonSign_ = std::signbit(lon12) ? -1.0 : 1.0;
    lon12_ = std::fabs(lon12) * kDegToRad;
    swapSign_ = std::fabs(latitude1) < std::fabs(latitude2) ? -1.0 : 1.0;
    if (swapSign_ < 0.0) {
      lonSign_ = -lonSign_;
      std::swap(latitude1, latitude2);
    }
    // A point on the equator counts as just south of it (-0).
    latSign_ = std::signbit(latitude1) ? 1.0 : -1.0;
    SetReduced(latitude1 * latSign_ * kDegToRad, sinBeta1_, cosBeta1_);
    SetReduced(latitude2 * latSign_ * kDegToRad, sinBeta2_, cosBeta2_);
  }

  GeodesicInverse Solve() const {
    double low = 0.0;
    double high = kPi;
    for (int i = 0; i < 200; ++i) {
      const double middle = 0.5 * (low + high);
      if (middle <= low || middle >= high) {
        break;
      }
      (Evaluate(middle).lon12 < lon12_ ? low : high) = middle;
    }
    const Arc arc = Evaluate(0.5 * (low + high));
    return Finish(arc);
  }

 private:
  struct Arc {
    double sinAlpha1, cosAlpha1, sinAlpha2, cosAlpha2;
    double sigma12, sinSigma12, cosSigma12, cos2SigmaM;
    double sinAlpha0, cosSqAlpha0;
    double lon12;
  };

  static void SetReduced(double latitude, double& sinBeta, double& cosBeta) {
    sinBeta = kOneMinusFlattening * std::sin(latitude);
    cosBeta = std::cos(latitude);
    const double norm = std::hypot(sinBeta, cosBeta);
    sinBeta /= norm;
    cosBeta = std::max(cosBeta / norm, 1e-300);
  }

  static void Normalize(double& y, double& x) {
    const double norm = std::hypot(y, x);
    y /= norm;
    x /= norm;
  }

  // The geodesic leaving point 1 at `alpha1` up to its first meeting with
  // latitude 2 (measured from the equator crossing, as Vincenty's sigma1).
  Arc Evaluate(double alpha1) const {
    Arc arc{};
    arc.sinAlpha1 = std::sin(alpha1);
    arc.cosAlpha1 = std::cos(alpha1);
    arc.sinAlpha0 = arc.sinAlpha1 * cosBeta1_;
    const double cosAlpha0 = std::hypot(arc.cosAlpha1, arc.sinAlpha1 * sinBeta1_);
    arc.cosSqAlpha0 = cosAlpha0 * cosAlpha0;
    double sinSigma1 = sinBeta1_;
    double cosSigma1 = arc.cosAlpha1 * cosBeta1_;
    const double sinOmega1 = arc.sinAlpha0 * sinBeta1_;
    const double cosOmega1 = cosSigma1;
    Normalize(sinSigma1, cosSigma1);

    arc.sinAlpha2 = cosBeta2_ != cosBeta1_ ? arc.sinAlpha0 / cosBeta2_ : arc.sinAlpha1;
    if (cosBeta2_ != cosBeta1_ || std::fabs(sinBeta2_) != -sinBeta1_) {
      const double gap = cosBeta1_ < -sinBeta1_ ? (cosBeta2_ - cosBeta1_) * (cosBeta1_ + cosBeta2_)
                                                : (sinBeta1_ - sinBeta2_) * (sinBeta1_ + sinBeta2_);
      const double c = arc.cosAlpha1 * cosBeta1_;
      arc.cosAlpha2 = std::sqrt(std::max(0.0, c * c + gap)) / cosBeta2_;
    } else {
      arc.cosAlpha2 = std::fabs(arc.cosAlpha1);
    }
    double sinSigma2 = sinBeta2_;
    double cosSigma2 = arc.cosAlpha2 * cosBeta2_;
    const double sinOmega2 = arc.sinAlpha0 * sinBeta2_;
    const double cosOmega2 = cosSigma2;
    Normalize(sinSigma2, cosSigma2);

    arc.sinSigma12 = std::max(0.0, cosSigma1 * sinSigma2 - sinSigma1 * cosSigma2);
    arc.cosSigma12 = cosSigma1 * cosSigma2 + sinSigma1 * sinSigma2;
    arc.sigma12 = std::atan2(arc.sinSigma12, arc.cosSigma12);
    arc.cos2SigmaM = cosSigma1 * cosSigma2 - sinSigma1 * sinSigma2;
    const double omega12 = std::atan2(std::max(0.0, cosOmega1 * sinOmega2 - sinOmega1 * cosOmega2),
                                      cosOmega1 * cosOmega2 + sinOmega1 * sinOmega2);
    arc.lon12 = omega12 - longitudeCorrection(arc.sinAlpha0, arc.cosSqAlpha0, arc.sigma12, arc.sinSigma12,
                                              arc.cosSigma12, arc.cos2SigmaM);
    return arc;
  }

  GeodesicInverse Finish(const Arc& arc) const {
    const Series series = seriesFor(arc.cosSqAlpha0);
    const double fourSinSqMinusThree = 4.0 * arc.sinSigma12 * arc.sinSigma12 - 3.0;
    const double distance =
        kSemiMinorAxis * series.A *
        (arc.sigma12 - deltaSigma(series.B, arc.sinSigma12, arc.cosSigma12, arc.cos2SigmaM, fourSinSqMinusThree));
    double sinAlpha1 = arc.sinAlpha1;
    double cosAlpha1 = arc.cosAlpha1;
    double sinAlpha2 = arc.sinAlpha2;
    double cosAlpha2 = arc.cosAlpha2;
    if (swapSign_ < 0.0) {
      std::swap(sinAlpha1, sinAlpha2);
      std::swap(cosAlpha1, cosAlpha2);
    }
    const double sinSign = swapSign_ * lonSign_;
    const double cosSign = swapSign_ * latSign_;
    return {std::atan2(sinAlpha1 * sinSign, cosAlpha1 * cosSign) * kRadToDeg,
            std::atan2(sinAlpha2 * sinSign, cosAlpha2 * cosSign) * kRadToDeg, distance};
  }

  double lon12_ = 0.0;
  double lonSign_ = 1.0;
  double swapSign_ = 1.0;
  double latSign_ = 1.0;
  double sinBeta1_ = 0.0;
  double cosBeta1_ = 1.0;
  double sinBeta2_ = 0.0;
  double cosBeta2_ = 1.0;
};

}  // namespace

GeodesicInverse vincentyInverse(double tolerance, double latitude1, double longitude1, double latitude2,
                                double longitude2) {
  const Reduced p1 = reducedLatitude(latitude1 * kDegToRad);
  const Reduced p2 = reducedLatitude(latitude2 * kDegToRad);
  const double toleranceRadians = tolerance * kDegToRad;
  const double L = (longitude2 - longitude1) * kDegToRad;
  double lambda = L;
  // Whole turns in the longitude difference, which is not reduced.
  const double turns = L - std::remainder(L, 2.0 * kPi);
  InversePass pass{};
  bool settled = false;
  double previousChange = 0.0;
  for (int passes = 0;;) {
    pass = inversePass(p1, p2, std::sin(lambda), std::cos(lambda));
    if (pass.sinSigma == 0.0) {
      if (pass.cosSigma > 0.0) {
        return {0.0, 0.0, 0.0};  // the same point
      }
      break;  // exactly antipodal: many geodesics, no azimuth from this pass
    }
    const double next = L + longitudeCorrection(pass.sinAlpha, pass.cosSqAlpha, pass.sigma, pass.sinSigma,
                                                pass.cosSigma, pass.cos2SigmaM);
    if (std::fabs(next - turns) > kPi) {
      break;  // beyond the antipodal meridian: the shortest geodesic is another one
    }
    const double change = std::fabs(next - lambda);
    if (previousChange > 0.0 && change > kSlowConvergence * previousChange) {
      break;  // nearly antipodal: converging too slowly to trust a small change
    }
    if (!(change > toleranceRadians)) {
      settled = !std::isnan(next);
      lambda = next;
      break;
    }
    if (++passes >= kMaxPasses) {
      break;
    }
    previousChange = change;
    lambda = next;
  }
  if (!settled) {
    return AntipodalSolver(latitude1, longitude1, latitude2, longitude2).Solve();
  }
  // The terms of the settled longitude, not of the one before it: on short
  // legs the first pass already settles, and its longitude (the ellipsoid's
  // own) would make the distance up to the flattening (0.34 %) short.
  pass = inversePass(p1, p2, std::sin(lambda), std::cos(lambda));
  const Series series = seriesFor(pass.cosSqAlpha);
  const double fourSinSqMinusThree = 4.0 * pass.sinSigma * pass.sinSigma - 3.0;
  const double distance =
      kSemiMinorAxis * series.A *
      (pass.sigma - deltaSigma(series.B, pass.sinSigma, pass.cosSigma, pass.cos2SigmaM, fourSinSqMinusThree));
  return inverseAzimuths(p1, p2, pass, distance);
}

GeodesicInverse vincentyInverseShort(double latitude1, double longitude1, double latitude2, double longitude2) {
  const Reduced p1 = reducedLatitude(latitude1 * kDegToRad);
  const Reduced p2 = reducedLatitude(latitude2 * kDegToRad);
  // The short way round: a leg across the 180th meridian is short too.
  const double L = std::remainder(longitude2 - longitude1, 360.0) * kDegToRad;
  const InversePass pass = inversePass(p1, p2, L, 1.0 - L * L / 2.0);
  if (pass.sinSigma == 0.0) {
    return {0.0, 0.0, 0.0};
  }
  const Series series = seriesFor(pass.cosSqAlpha);
  const double distance =
      kSemiMinorAxis * series.A *
      (pass.sinSigma - deltaSigma(series.B, pass.sinSigma, pass.cosSigma, pass.cos2SigmaM, -3.0));
  return inverseAzimuths(p1, p2, pass, distance);
}

namespace {

// What the direct problem knows before it walks the arc.
struct DirectStart {
  double sinAlpha1;
  double cosAlpha1;
  Reduced u1;
  double sigma1;
  double sinAlpha;
  double cosSqAlpha;
  Series series;
  double sigma0;
};

DirectStart directStart(double latitude1, double azimuth1, double distance) {
  DirectStart start{};
  const double alpha1 = azimuth1 * kDegToRad;
  start.sinAlpha1 = std::sin(alpha1);
  start.cosAlpha1 = std::cos(alpha1);
  start.u1 = reducedLatitude(latitude1 * kDegToRad);
  start.sigma1 = std::atan2(start.u1.sinU / start.u1.cosU, start.cosAlpha1);
  start.sinAlpha = start.u1.cosU * start.sinAlpha1;
  start.cosSqAlpha = 1.0 - start.sinAlpha * start.sinAlpha;
  start.series = seriesFor(start.cosSqAlpha);
  start.sigma0 = distance / (kSemiMinorAxis * start.series.A);
  return start;
}

// The end of an arc `sigma` (with its sine and cosine) from the start; the
// longitude correction uses `sigmaForLongitude`.
GeodesicDirect directEnd(const DirectStart& s, double longitude1, double sinSigma, double cosSigma,
                         double cos2SigmaM, double sigmaForLongitude) {
  const double t = s.u1.sinU * sinSigma - s.u1.cosU * cosSigma * s.cosAlpha1;
  const double latitude2 = std::atan2(s.u1.sinU * cosSigma + s.u1.cosU * sinSigma * s.cosAlpha1,
                                      kOneMinusFlattening * std::sqrt(s.sinAlpha * s.sinAlpha + t * t));
  const double lambda =
      std::atan2(sinSigma * s.sinAlpha1, s.u1.cosU * cosSigma - s.u1.sinU * sinSigma * s.cosAlpha1);
  const double L = lambda - longitudeCorrection(s.sinAlpha, s.cosSqAlpha, sigmaForLongitude, sinSigma, cosSigma,
                                                cos2SigmaM);
  return {latitude2 * kRadToDeg, NormalizeLongitude(longitude1 + L * kRadToDeg), std::atan2(s.sinAlpha, -t) * kRadToDeg};
}

}  // namespace

GeodesicDirect vincentyDirect(double tolerance, double latitude1, double longitude1, double azimuth1,
                              double distance) {
  const DirectStart s = directStart(latitude1, azimuth1, distance);
  const double toleranceRadians = tolerance * kDegToRad;
  double sigma = s.sigma0;
  double sinSigma = 0.0;
  double cosSigma = 1.0;
  double cos2SigmaM = 1.0;
  double next = sigma;
  for (int passes = 1;; ++passes) {
    sinSigma = std::sin(sigma);
    cosSigma = std::cos(sigma);
    cos2SigmaM = std::cos(2.0 * s.sigma1 + sigma);
    next = s.sigma0 + deltaSigma(s.series.B, sinSigma, cosSigma, cos2SigmaM, 4.0 * sinSigma * sinSigma - 3.0);
    const bool settled = !(std::fabs(next - sigma) > toleranceRadians);
    sigma = next;
    if (settled || passes >= kMaxPasses) {
      break;
    }
  }
  // The position of the last arc computed, not of the one before it, which
  // could lie up to the tolerance (some metres) short.
  sinSigma = std::sin(sigma);
  cosSigma = std::cos(sigma);
  cos2SigmaM = std::cos(2.0 * s.sigma1 + sigma);
  return directEnd(s, longitude1, sinSigma, cosSigma, cos2SigmaM, sigma);
}

GeodesicDirect vincentyDirectShort(double latitude1, double longitude1, double azimuth1, double distance) {
  const DirectStart s = directStart(latitude1, azimuth1, distance);
  const double sigma0 = s.sigma0;
  const double cos2SigmaM0 = std::cos(2.0 * s.sigma1 + sigma0);
  // One pass: the arc grows by delta sigma of the first estimate.
  const double sigma = sigma0 + deltaSigma(s.series.B, sigma0, 1.0 - sigma0 * sigma0 / 2.0, cos2SigmaM0, -3.0);
  const double cos2SigmaM = std::cos(2.0 * s.sigma1 + sigma);
  return directEnd(s, longitude1, sigma, 1.0 - sigma * sigma / 2.0, cos2SigmaM, sigma);
}

bool samePlace(double tolerance, double latitude1, double longitude1, double latitude2, double longitude2) {
  return std::fabs(latitude1 - latitude2) < tolerance &&
         std::fabs(std::remainder(longitude1 - longitude2, 360.0)) < tolerance;
}

bool samePlace(const core::IRoutePoint& a, const core::IRoutePoint& b) {
  return samePlace(kGeodesyTolerance, a.Latitude(), a.Longitude(), b.Latitude(), b.Longitude());
}

double geodesicDistance(double tolerance, double latitude1, double longitude1, double latitude2, double longitude2) {
  if (samePlace(tolerance, latitude1, longitude1, latitude2, longitude2)) {
    return 0.0;
  }
  return vincentyInverse(tolerance, latitude1, longitude1, latitude2, longitude2).distance;
}

double geodesicDistanceBetween(const std::shared_ptr<core::IRoutePoint>& from,
                               const std::shared_ptr<core::IRoutePoint>& to) {
  if (!from || !to) {
    return 0.0;
  }
  return geodesicDistance(kGeodesyTolerance, from->Latitude(), from->Longitude(), to->Latitude(), to->Longitude());
}

}  // namespace zarvo::sail_routing
