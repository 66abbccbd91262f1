#ifndef ZARVO_SAIL_ROUTING_H
#define ZARVO_SAIL_ROUTING_H

/* C interface of the sail-routing engine: waypoint routes, a computation
 * worker pointed at the depth mask, a boat polar (".pol") and a GRIB wind
 * forecast, three computations (land avoidance, optimisation, time
 * estimation) and their resulting routes, and two geodesic functions.
 *
 * Positions are latitude and longitude in decimal degrees; distances metres;
 * azimuths degrees clockwise from north in (-180, 180]; times Unix seconds.
 * Every handle is owned by the caller from its create call to its destroy
 * call. A null handle, a handle of another kind than the function takes, or
 * a handle already destroyed (a second destroy among them) gives the
 * function's failure value; no later handle takes a destroyed one's value. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define ZARVO_SAIL_ROUTING_API __attribute__((visibility("default")))
#else
#define ZARVO_SAIL_ROUTING_API
#endif

typedef void* ComputationWorkerHandle;
typedef void* RouteHandle;
typedef void* RouteCollectionHandle;

/* 1 idle (after creation), 2 computing, 3 finished. */
typedef int32_t ComputationState;

/* Both run on the worker's notifier thread; a callback may call the state,
 * result and start functions, and may destroy its own worker. */
typedef void (*ComputationCompleteCallback)(void* userData);
/* Codes: 1 no wind forecast with both 10-m wind components or no boat polar
 * (its file missing or refused), found before any leg is worked on, 2 a leg reaches beyond the forecast's time or grid, 3 the polar gives no
 * speed for a leg's wind until the forecast ends, 4 a waypoint on land,
 * 5 no way over water between two waypoints, 6 no route to work on (none set,
 * fewer points than the waypoints, or a seed that does not start on the
 * first waypoint, pass the others in order and end on the last), 7 no thread
 * for the computation,
 * 8 internal error, 9 computation not available in this build. */
typedef void (*ComputationFailedCallback)(int32_t code, void* userData);

/* Worker. Set functions return 1, or 0 for a null or wrong handle (or text).
 * The depth and polar paths default to "data/bathymetry.global.masked.data"
 * and "data/boats/A31.pol" beside the program; the wind path is empty; a
 * path that names anything but a regular file (a FIFO, a device, a folder)
 * counts as missing. */
ZARVO_SAIL_ROUTING_API ComputationWorkerHandle zarvoCreateComputationWorker(void);
/* Once it returns, no callback of the worker runs, also while other threads
 * are still inside calls on it: the callbacks' data may be freed then. It
 * waits for a callback that is running on another thread to return. */
ZARVO_SAIL_ROUTING_API int32_t zarvoDestroyComputationWorker(ComputationWorkerHandle worker);
/* The worker keeps the caller's route, ignored while computing; each start
 * copies it, so points added later are seen by the next start. */
ZARVO_SAIL_ROUTING_API int32_t zarvoSetComputationRoute(ComputationWorkerHandle worker, RouteHandle waypoints);
ZARVO_SAIL_ROUTING_API int32_t zarvoSetRouteStep(ComputationWorkerHandle worker, int32_t step);
ZARVO_SAIL_ROUTING_API int32_t zarvoSetStartTime(ComputationWorkerHandle worker, int64_t time);
ZARVO_SAIL_ROUTING_API int32_t zarvoSetComputationCompleteCallback(ComputationWorkerHandle worker,
                                                                   ComputationCompleteCallback callback,
                                                                   void* userData);
ZARVO_SAIL_ROUTING_API int32_t zarvoSetComputationFailedCallback(ComputationWorkerHandle worker,
                                                                 ComputationFailedCallback callback, void* userData);
ZARVO_SAIL_ROUTING_API int32_t zarvoSetDepthDataFilePath(ComputationWorkerHandle worker, const char* path);
ZARVO_SAIL_ROUTING_API int32_t zarvoSetPolarFilePath(ComputationWorkerHandle worker, const char* path);
ZARVO_SAIL_ROUTING_API int32_t zarvoSetWindDataFilePath(ComputationWorkerHandle worker, const char* path);
/* Copy at most size - 1 characters into a zero-filled buffer and return 1;
 * 0 (buffer untouched) for an empty value or a size of 0 or less. */
ZARVO_SAIL_ROUTING_API int32_t zarvoGetDepthDataFilePath(ComputationWorkerHandle worker, char* buffer, int32_t size);
ZARVO_SAIL_ROUTING_API int32_t zarvoGetPolarFilePath(ComputationWorkerHandle worker, char* buffer, int32_t size);
ZARVO_SAIL_ROUTING_API int32_t zarvoGetWindDataFilePath(ComputationWorkerHandle worker, char* buffer, int32_t size);

/* Computations. A start is taken when the worker is idle or finished; 1 means
 * only that the handles were valid. */
ZARVO_SAIL_ROUTING_API int32_t zarvoStartLandAvoidanceComputation(ComputationWorkerHandle worker);
/* The optimisation keeps at most 1,000,000 route nodes (some 260 MB); at that
 * bound it stops and completes with the best route found. The seed must go
 * through the waypoints (code 6 otherwise); it is copied when the run starts,
 * so the caller may change or clear it meanwhile. */
ZARVO_SAIL_ROUTING_API int32_t zarvoStartOptimizationComputation(ComputationWorkerHandle worker, RouteHandle seed);
ZARVO_SAIL_ROUTING_API int32_t zarvoStartTimeEstimationComputation(ComputationWorkerHandle worker, RouteHandle route);
ZARVO_SAIL_ROUTING_API int32_t zarvoSuspendComputation(ComputationWorkerHandle worker);
ZARVO_SAIL_ROUTING_API int32_t zarvoResumeComputation(ComputationWorkerHandle worker);
/* Stops the running computation and waits for its thread to end. */
ZARVO_SAIL_ROUTING_API int32_t zarvoTerminateComputation(ComputationWorkerHandle worker);
ZARVO_SAIL_ROUTING_API ComputationState zarvoGetComputationState(ComputationWorkerHandle worker);
ZARVO_SAIL_ROUTING_API int32_t zarvoIsComputationWorkerActive(ComputationWorkerHandle worker);
ZARVO_SAIL_ROUTING_API int32_t zarvoGetComputationResult(ComputationWorkerHandle worker);

/* Results: the running engine's, or the last run's. The route functions make
 * the target handle refer to the result (releasing what it held). */
ZARVO_SAIL_ROUTING_API int64_t zarvoGetCurrentBestTime(ComputationWorkerHandle worker);
ZARVO_SAIL_ROUTING_API int32_t zarvoGetCurrentShortestRoute(ComputationWorkerHandle worker, RouteHandle target);
ZARVO_SAIL_ROUTING_API int32_t zarvoGetComputingRoutesCount(ComputationWorkerHandle worker);
ZARVO_SAIL_ROUTING_API int32_t zarvoGetComputingRoutes(ComputationWorkerHandle worker, RouteCollectionHandle target);
ZARVO_SAIL_ROUTING_API int32_t zarvoGetHistoricalRoutesCount(ComputationWorkerHandle worker);
ZARVO_SAIL_ROUTING_API int32_t zarvoGetHistoricalRoutes(ComputationWorkerHandle worker, RouteCollectionHandle target);

/* Routes. The destroy functions accept a handle of any kind. */
ZARVO_SAIL_ROUTING_API RouteHandle zarvoCreateRoute(void);
ZARVO_SAIL_ROUTING_API RouteCollectionHandle zarvoCreateRouteCollection(void);
ZARVO_SAIL_ROUTING_API int32_t zarvoDestroyRoute(RouteHandle route);
ZARVO_SAIL_ROUTING_API int32_t zarvoDestroyRouteCollection(RouteCollectionHandle collection);
/* The source's points joined by geodesics, `step` metres apart; null for a
 * null source. */
ZARVO_SAIL_ROUTING_API RouteHandle zarvoCreateVincentyRoute(RouteHandle source, int32_t step);
ZARVO_SAIL_ROUTING_API int32_t zarvoAddRoutePoint(RouteHandle route, double latitude, double longitude);
ZARVO_SAIL_ROUTING_API int32_t zarvoClearRoute(RouteHandle route);
ZARVO_SAIL_ROUTING_API int32_t zarvoGetRoutePointsCount(RouteHandle route);
/* 1 with both outputs written for 0 <= index < count; else 0, outputs untouched. */
ZARVO_SAIL_ROUTING_API int32_t zarvoGetRoutePoint(RouteHandle route, int32_t index, double* latitude,
                                                  double* longitude);
ZARVO_SAIL_ROUTING_API int64_t zarvoGetRoutePointTime(RouteHandle route, int32_t index);
/* The time of the n-th (from 0) point that lies on an intermediate waypoint;
 * 0 when there is none. */
ZARVO_SAIL_ROUTING_API int64_t zarvoGetWaypointTime(RouteHandle route, int32_t n);

/* Geodesy on WGS-84 with the engines' tolerance of 0.0001 degree: 0 when both
 * the latitudes and the longitudes differ by less than 0.0001 degree. */
ZARVO_SAIL_ROUTING_API double zarvoGetDistance(double latitude1, double longitude1, double latitude2,
                                               double longitude2);
ZARVO_SAIL_ROUTING_API double zarvoGetAzimuth(double latitude1, double longitude1, double latitude2,
                                              double longitude2);

#ifdef __cplusplus
}
#endif

#endif
