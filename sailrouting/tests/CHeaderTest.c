/* The installed header used from C: every function with null handles gives
 * its failure value, and routes and geodesy work from plain C. */
#include <zarvoSailRouting.h>

#include <math.h>
#include <stdio.h>

/* Runs as a plain program without a test framework: main makes its calls in one pass, and each
   failed check is printed and counted in this shared counter. The null-handle calls come first and
   need no set-up. After them a two-point route is built, made denser, measured and destroyed, and
   the counter decides the exit status. */
static int failures = 0;

/* The condition is evaluated exactly once, so calls with side effects such as destroy can stand
   inside it. A failed check does not stop the run, and later lines still execute. */
#define CHECK(condition)                                          \
  do {                                                            \
    if (!(condition)) {                                           \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                 \
    }                                                             \
  } while (0)

/* Real callbacks are passed with the null worker, so the handle alone must cause the refusal. */
static void onComplete(void* userData) { (void)userData; }
static void onFailed(int32_t code, void* userData) {
  (void)code;
  (void)userData;
}

int main(void) {
  char buffer[16] = "untouched";
  double latitude = -1.0;
  double longitude = -1.0;
  RouteHandle route;
  RouteHandle dense;
  RouteCollectionHandle collection;

  CHECK(zarvoDestroyComputationWorker(NULL) == 0);
  CHECK(zarvoSetComputationRoute(NULL, NULL) == 0);
  CHECK(zarvoSetRouteStep(NULL, 100) == 0);
  CHECK(zarvoSetStartTime(NULL, 0) == 0);
  CHECK(zarvoSetComputationCompleteCallback(NULL, onComplete, NULL) == 0);
  CHECK(zarvoSetComputationFailedCallback(NULL, onFailed, NULL) == 0);
  CHECK(zarvoSetDepthDataFilePath(NULL, "x") == 0);
  CHECK(zarvoSetPolarFilePath(NULL, "x") == 0);
  CHECK(zarvoSetWindDataFilePath(NULL, "x") == 0);
  CHECK(zarvoGetDepthDataFilePath(NULL, buffer, 16) == 0);
  CHECK(zarvoGetPolarFilePath(NULL, buffer, 16) == 0);
  CHECK(zarvoGetWindDataFilePath(NULL, buffer, 16) == 0);
  CHECK(zarvoStartLandAvoidanceComputation(NULL) == 0);
  CHECK(zarvoStartOptimizationComputation(NULL, NULL) == 0);
  CHECK(zarvoStartTimeEstimationComputation(NULL, NULL) == 0);
  CHECK(zarvoSuspendComputation(NULL) == 0);
  CHECK(zarvoResumeComputation(NULL) == 0);
  CHECK(zarvoTerminateComputation(NULL) == 0);
  CHECK(zarvoGetComputationState(NULL) == 0);
  CHECK(zarvoIsComputationWorkerActive(NULL) == 0);
  /* The failure value here is 1, unlike the 0 of the neighbouring calls. */
  CHECK(zarvoGetComputationResult(NULL) == 1);
  CHECK(zarvoGetCurrentBestTime(NULL) == 0);
  CHECK(zarvoGetCurrentShortestRoute(NULL, NULL) == 0);
  CHECK(zarvoGetComputingRoutesCount(NULL) == 0);
  CHECK(zarvoGetComputingRoutes(NULL, NULL) == 0);
  CHECK(zarvoGetHistoricalRoutesCount(NULL) == 0);
  CHECK(zarvoGetHistoricalRoutes(NULL, NULL) == 0);
  CHECK(zarvoDestroyRoute(NULL) == 0);
  CHECK(zarvoDestroyRouteCollection(NULL) == 0);
  CHECK(zarvoCreateVincentyRoute(NULL, 1000) == NULL);
  CHECK(zarvoAddRoutePoint(NULL, 0, 0) == 0);
  CHECK(zarvoClearRoute(NULL) == 0);
  CHECK(zarvoGetRoutePointsCount(NULL) == 0);
  CHECK(zarvoGetRoutePoint(NULL, 0, &latitude, &longitude) == 0);
  CHECK(zarvoGetRoutePointTime(NULL, 0) == 0);
  CHECK(zarvoGetWaypointTime(NULL, 0) == 0);
  /* Still the first letter of "untouched": a path getter that wrote even an empty string would
     have changed it. */
  CHECK(buffer[0] == 'u');

  route = zarvoCreateRoute();
  CHECK(route != NULL);
  CHECK(zarvoAddRoutePoint(route, 43.0, 7.0) == 1);
  CHECK(zarvoAddRoutePoint(route, 43.0, 7.1) == 1);
  dense = zarvoCreateVincentyRoute(route, 1000);
  /* 0.1 degree of longitude at latitude 43 is about 8.15 km, so 1000 m steps give the start, eight
     points between and the end: 10. */
  CHECK(zarvoGetRoutePointsCount(dense) == 10);
  /* Exact comparison: the last point must be the given end itself, without rounding from the
     geodesic. */
  CHECK(zarvoGetRoutePoint(dense, 9, &latitude, &longitude) == 1 && latitude == 43.0 && longitude == 7.1);
  collection = zarvoCreateRouteCollection();
  CHECK(collection != NULL);
  CHECK(fabs(zarvoGetDistance(50, -1, 51, 1) - 180292.395) < 0.01);
  CHECK(fabs(zarvoGetAzimuth(50, -1, 51, 1) - 51.1375475) < 1e-6);
  CHECK(zarvoDestroyRoute(dense) == 1);
  CHECK(zarvoDestroyRoute(route) == 1);
  CHECK(zarvoDestroyRouteCollection(collection) == 1);
  /* Returning the count could pass for success, since POSIX keeps 8 bits: 256 would become 0. */
  return failures == 0 ? 0 : 1;
}
