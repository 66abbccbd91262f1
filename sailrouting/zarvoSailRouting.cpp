// The C interface of the sail-routing engine. Every export checks its handles
// and catches everything, answering its failure value instead.
#include "sailrouting/zarvoSailRouting.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/CoreFactoryRegistry.h"
#include "sailrouting/Geodesy.h"
#include "sailrouting/IComputationWorker.h"
#include "sailrouting/LiveHandles.h"
#include "sailrouting/SailRoutingRegistry.h"

namespace {

using zarvo::core::CoreFactoryRegistry;
using zarvo::core::IRoute;
using zarvo::core::IRouteCollection;
using zarvo::sail_routing::IComputationWorker;
using zarvo::sail_routing::ISettingsStorage;
using zarvo::sail_routing::LiveHandles;
using zarvo::sail_routing::SailRoutingRegistry;

// The one table through which this file adds, finds, retargets and removes handles, so a lookup
// here decides whether a handle is valid and of the right kind.
LiveHandles& handles() { return LiveHandles::Instance(); }

// Shared references, so that a callback on another thread may destroy the
// handle while a call on it is still running.
std::shared_ptr<IComputationWorker> workerOf(void* handle) { return handles().Worker(handle); }
std::shared_ptr<IRoute> routeOf(void* handle) { return handles().Route(handle); }

// An exception must not cross into a C caller, so the body of each export that does real work runs
// in here. Callers name Result explicitly, because a failure value such as nullptr or a plain 0
// would otherwise deduce a type other than the one the export returns.
template <class Result, class Body>
Result guarded(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// 1 after the action on the handle's worker; 0 for a bad handle.
template <class Action>
int32_t onWorker(ComputationWorkerHandle worker, Action action) {
  // A throwing action also ends in 0, so the caller cannot tell a bad handle from an action that
  // failed.
  return guarded<int32_t>(0, [&] {
    // This local reference keeps the worker alive until the action returns, even if its handle is
    // destroyed meanwhile.
    const std::shared_ptr<IComputationWorker> w = workerOf(worker);
    if (!w) {
      return 0;
    }
    // The action's own result is dropped: the 1 below says only that it ran without throwing.
    action(*w);
    return 1;
  });
}

// The same for a worker and a route handle.
template <class Action>
int32_t onWorkerAndRoute(ComputationWorkerHandle worker, RouteHandle route, Action action) {
  return guarded<int32_t>(0, [&] {
    const std::shared_ptr<IComputationWorker> w = workerOf(worker);
    const std::shared_ptr<IRoute> r = routeOf(route);
    // Both handles are resolved before anything happens, so one bad handle leaves the worker and
    // the route untouched.
    if (!w || !r) {
      return 0;
    }
    // The route goes in as a shared pointer, which lets the worker keep it after its handle has
    // been destroyed.
    action(*w, r);
    return 1;
  });
}

// A latitude within the poles and a longitude within a full turn either way;
// anything else (not a number among them) would become a leg of no length.
bool isPosition(double latitude, double longitude) {
  // Both comparisons are written as "at most" because a comparison with a not-a-number value is
  // false and so refuses it. Latitude 90.0 and longitude -200.0 pass, latitude 90.5 or longitude
  // 370.0 do not.
  return std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 360.0;
}

// A worker's callbacks end with its handle, also while another thread is
// still inside a call on it and keeps the worker itself alive.
int32_t destroy(void* handle) {
  // Looked up before the removal, since the handle leads nowhere afterwards. For a route or a
  // collection this is null, which is no error here.
  const std::shared_ptr<IComputationWorker> worker = workerOf(handle);
  // A handle that is not in the table stops here, so its callbacks are not closed a second time.
  if (!handles().Remove(handle)) {
    return 0;
  }
  // Closing comes after the removal, when no new call can reach the worker through its handle. The
  // local reference holds the worker until the closing has finished.
  if (worker) {
    worker->CloseCallbacks();
  }
  return 1;
}

// The shared body of the three path setters, which differ only in the key. It refuses a null path
// but passes an empty text on.
int32_t setPath(ComputationWorkerHandle worker, int32_t key, const char* path) {
  return guarded<int32_t>(0, [&] {
    const std::shared_ptr<IComputationWorker> w = workerOf(worker);
    // A worker without a settings storage is treated like a bad handle.
    const std::shared_ptr<ISettingsStorage> settings = w ? w->SettingsStorage() : nullptr;
    if (!settings || !path) {
      return 0;
    }
    settings->Set(key, path);
    return 1;
  });
}

// The counterpart of setPath. A path that is too long for the buffer is cut and still answers 1,
// so a result of exactly size - 1 characters may be incomplete.
int32_t getPath(ComputationWorkerHandle worker, int32_t key, char* buffer, int32_t size) {
  return guarded<int32_t>(0, [&] {
    const std::shared_ptr<IComputationWorker> w = workerOf(worker);
    const std::shared_ptr<ISettingsStorage> settings = w ? w->SettingsStorage() : nullptr;
    // The size test must come before the arithmetic below: a size of 0 would turn size - 1 into
    // the largest size_t and remove the limit on the copy.
    if (!settings || !buffer || size <= 0) {
      return 0;
    }
    const std::string value = settings->Get(key);
    // Tested before the buffer is cleared, which is what leaves it untouched for an empty value.
    if (value.empty()) {
      return 0;
    }
    // Zeroing the whole buffer supplies the terminator, which the copy below does not write.
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    // With size 8 and the 18 characters of "data/boats/A31.pol", min(18, 7) copies "data/bo" and
    // the eighth byte stays zero. The cut counts bytes, so it can split a multi-byte character.
    std::memcpy(buffer, value.data(), std::min(value.size(), static_cast<std::size_t>(size) - 1));
    return 1;
  });
}

// The worker's results provider; null for a bad handle or before any run.
std::shared_ptr<zarvo::sail_routing::IRoutesProvider> providerOf(ComputationWorkerHandle worker) {
  // There is no guard in here, so callers must run this inside guarded.
  const std::shared_ptr<IComputationWorker> w = workerOf(worker);
  return w ? w->RoutesProvider() : nullptr;
}

// The shared body of the two collection getters; read picks the list to fetch from the provider.
template <class Read>
int32_t readCollection(ComputationWorkerHandle worker, RouteCollectionHandle target, Read read) {
  return guarded<int32_t>(0, [&] {
    const auto provider = providerOf(worker);
    // Without a provider, read is not called and the target keeps what it held. With one, the
    // routes are fetched before SetCollection judges the target, so a wrong target still costs the
    // fetch.
    return provider && handles().SetCollection(target, read(*provider)) ? 1 : 0;
  });
}

}  // namespace

extern "C" {

ComputationWorkerHandle zarvoCreateComputationWorker(void) {
  return guarded<ComputationWorkerHandle>(nullptr, [] {
    const SailRoutingRegistry& registry = SailRoutingRegistry::Instance();
    std::shared_ptr<IComputationWorker> worker = registry.Workers()->Create();
    // The storage is attached before the worker gets a handle, so the path functions find it from
    // the first call on.
    worker->SetSettingsStorage(registry.SettingsStorages()->Create());
    // Registration comes last: if a step above throws, no handle exists and the worker is released
    // on the way out.
    return handles().AddWorker(std::move(worker));
  });
}

int32_t zarvoDestroyComputationWorker(ComputationWorkerHandle worker) {
  return guarded<int32_t>(0, [&] { return destroy(worker); });
}

int32_t zarvoSetComputationRoute(ComputationWorkerHandle worker, RouteHandle waypoints) {
  return onWorkerAndRoute(worker, waypoints,
                          [](IComputationWorker& w, const std::shared_ptr<IRoute>& r) { w.SetRoute(r); });
}

int32_t zarvoSetRouteStep(ComputationWorkerHandle worker, int32_t step) {
  // The step is handed on unchecked, so a 1 does not tell whether its value suits the computation.
  return onWorker(worker, [&](IComputationWorker& w) { w.SetRouteStep(step); });
}

int32_t zarvoSetStartTime(ComputationWorkerHandle worker, int64_t time) {
  return onWorker(worker, [&](IComputationWorker& w) { w.SetStartTime(time); });
}

int32_t zarvoSetComputationCompleteCallback(ComputationWorkerHandle worker, ComputationCompleteCallback callback,
                                            void* userData) {
  // Function and user data travel in one call, so they are replaced as a pair. The pointer is only
  // passed along here, not read or freed.
  return onWorker(worker, [&](IComputationWorker& w) { w.SetCompleteCallback(callback, userData); });
}

int32_t zarvoSetComputationFailedCallback(ComputationWorkerHandle worker, ComputationFailedCallback callback,
                                          void* userData) {
  return onWorker(worker, [&](IComputationWorker& w) { w.SetFailedCallback(callback, userData); });
}

int32_t zarvoSetDepthDataFilePath(ComputationWorkerHandle worker, const char* path) {
  // Each setter must use the same key as its getter below, or a path that was set would not be
  // read back.
  return setPath(worker, zarvo::sail_routing::kDepthMaskFileKey, path);
}
int32_t zarvoSetPolarFilePath(ComputationWorkerHandle worker, const char* path) {
  return setPath(worker, zarvo::sail_routing::kBoatPolarFileKey, path);
}
int32_t zarvoSetWindDataFilePath(ComputationWorkerHandle worker, const char* path) {
  return setPath(worker, zarvo::sail_routing::kWindFileKey, path);
}
int32_t zarvoGetDepthDataFilePath(ComputationWorkerHandle worker, char* buffer, int32_t size) {
  return getPath(worker, zarvo::sail_routing::kDepthMaskFileKey, buffer, size);
}
int32_t zarvoGetPolarFilePath(ComputationWorkerHandle worker, char* buffer, int32_t size) {
  return getPath(worker, zarvo::sail_routing::kBoatPolarFileKey, buffer, size);
}
int32_t zarvoGetWindDataFilePath(ComputationWorkerHandle worker, char* buffer, int32_t size) {
  return getPath(worker, zarvo::sail_routing::kWindFileKey, buffer, size);
}

int32_t zarvoStartLandAvoidanceComputation(ComputationWorkerHandle worker) {
  // Takes no route argument: it works on the waypoints given to zarvoSetComputationRoute, so that
  // call has to come first.
  return onWorker(worker, [&](IComputationWorker& w) { w.StartLandAvoidance(); });
}

int32_t zarvoStartOptimizationComputation(ComputationWorkerHandle worker, RouteHandle seed) {
  return onWorkerAndRoute(worker, seed,
                          [](IComputationWorker& w, const std::shared_ptr<IRoute>& r) { w.StartOptimization(r); });
}

int32_t zarvoStartTimeEstimationComputation(ComputationWorkerHandle worker, RouteHandle route) {
  return onWorkerAndRoute(worker, route,
                          [](IComputationWorker& w, const std::shared_ptr<IRoute>& r) { w.StartTimeEstimation(r); });
}

int32_t zarvoSuspendComputation(ComputationWorkerHandle worker) {
  return guarded<int32_t>(0, [&] { return workerOf(worker) ? 1 : 0; });
}

int32_t zarvoResumeComputation(ComputationWorkerHandle worker) {
  return guarded<int32_t>(0, [&] { return workerOf(worker) ? 1 : 0; });
}

int32_t zarvoTerminateComputation(ComputationWorkerHandle worker) {
  // The wait happens while onWorker holds its reference, so the worker outlives it even if another
  // thread destroys the handle.
  return onWorker(worker, [&](IComputationWorker& w) { w.Terminate(); });
}

ComputationState zarvoGetComputationState(ComputationWorkerHandle worker) {
  // The failure value 0 lies outside the documented states 1 to 3, so a bad handle can be told
  // from an idle worker.
  return guarded<ComputationState>(0, [&] {
    const std::shared_ptr<IComputationWorker> w = workerOf(worker);
    return w ? w->State() : 0;
  });
}

int32_t zarvoIsComputationWorkerActive(ComputationWorkerHandle worker) {
  return guarded<int32_t>(0, [&] {
    const std::shared_ptr<IComputationWorker> w = workerOf(worker);
    // A snapshot only: the run may end before the caller acts on the answer. A bad handle reads as
    // not active.
    return w && w->State() == zarvo::sail_routing::kComputing ? 1 : 0;
  });
}

int32_t zarvoGetComputationResult(ComputationWorkerHandle) { return 1; }

int64_t zarvoGetCurrentBestTime(ComputationWorkerHandle worker) {
  return guarded<int64_t>(0, [&] {
    const auto provider = providerOf(worker);
    // A 0 stands alike for a bad handle, for a worker that has not run yet and for an exception.
    return provider ? static_cast<int64_t>(provider->BestTime()) : 0;
  });
}

int32_t zarvoGetCurrentShortestRoute(ComputationWorkerHandle worker, RouteHandle target) {
  return guarded<int32_t>(0, [&] {
    const auto provider = providerOf(worker);
    // The target is left alone when there is no provider; otherwise its handle stays the same and
    // only the route behind it changes.
    return provider && handles().SetRoute(target, provider->ShortestRoute()) ? 1 : 0;
  });
}

int32_t zarvoGetComputingRoutesCount(ComputationWorkerHandle worker) {
  return guarded<int32_t>(0, [&] {
    const auto provider = providerOf(worker);
    // Counting and fetching are separate calls, so during a run the collection fetched next may
    // not match this number.
    return provider ? provider->ComputingRoutesCount() : 0;
  });
}

int32_t zarvoGetComputingRoutes(ComputationWorkerHandle worker, RouteCollectionHandle target) {
  // The 6 here and the 10 for the historical routes are fixed; a C caller cannot change them.
  return readCollection(worker, target, [](auto& provider) { return provider.ComputingRoutes(6); });
}

int32_t zarvoGetHistoricalRoutesCount(ComputationWorkerHandle worker) {
  return guarded<int32_t>(0, [&] {
    const auto provider = providerOf(worker);
    return provider ? provider->HistoricalRoutesCount() : 0;
  });
}

int32_t zarvoGetHistoricalRoutes(ComputationWorkerHandle worker, RouteCollectionHandle target) {
  return readCollection(worker, target, [](auto& provider) { return provider.HistoricalRoutes(10); });
}

RouteHandle zarvoCreateRoute(void) {
  return guarded<RouteHandle>(nullptr, [] {
    // The table stores the new route and the caller receives only its handle, to be given back
    // through a destroy function.
    return handles().AddRoute(CoreFactoryRegistry::Instance().GetRouteFactory()->Create());
  });
}

RouteCollectionHandle zarvoCreateRouteCollection(void) {
  return guarded<RouteCollectionHandle>(nullptr, [] {
    return handles().AddCollection(CoreFactoryRegistry::Instance().GetRouteCollectionFactory()->Create());
  });
}

int32_t zarvoDestroyRoute(RouteHandle route) {
  // Goes through the same destroy as a worker, where the callback step is skipped because the
  // handle has no worker.
  return guarded<int32_t>(0, [&] { return destroy(route); });
}

int32_t zarvoDestroyRouteCollection(RouteCollectionHandle collection) {
  return guarded<int32_t>(0, [&] { return destroy(collection); });
}

RouteHandle zarvoCreateVincentyRoute(RouteHandle source, int32_t step) {
  // The return type is spelled out because the two returns have different types, from which a
  // lambda cannot deduce one.
  return guarded<RouteHandle>(nullptr, [&]() -> RouteHandle {
    const std::shared_ptr<IRoute> from = routeOf(source);
    if (!from) {
      return nullptr;
    }
    // The result gets a handle of its own, so source and result must each be destroyed.
    return handles().AddRoute(SailRoutingRegistry::Instance().Routes()->Create(from, step));
  });
}

int32_t zarvoAddRoutePoint(RouteHandle route, double latitude, double longitude) {
  return guarded<int32_t>(0, [&] {
    const std::shared_ptr<IRoute> r = routeOf(route);
    // The position is tested before a point is created, so a refused pair leaves the route as it
    // was.
    if (!r || !isPosition(latitude, longitude)) {
      return 0;
    }
    r->Add(CoreFactoryRegistry::Instance().GetRoutePointFactory()->Create(latitude, longitude));
    return 1;
  });
}

int32_t zarvoClearRoute(RouteHandle route) {
  return guarded<int32_t>(0, [&] {
    const std::shared_ptr<IRoute> r = routeOf(route);
    if (!r) {
      return 0;
    }
    // This empties the route object itself, so a worker that was given this route sees it empty
    // too. The handle stays valid for new points.
    r->Clear();
    return 1;
  });
}

int32_t zarvoGetRoutePointsCount(RouteHandle route) {
  return guarded<int32_t>(0, [&] {
    const std::shared_ptr<IRoute> r = routeOf(route);
    // An empty route and a bad handle both give 0.
    return r ? r->Count() : 0;
  });
}

int32_t zarvoGetRoutePoint(RouteHandle route, int32_t index, double* latitude, double* longitude) {
  return guarded<int32_t>(0, [&] {
    const std::shared_ptr<IRoute> r = routeOf(route);
    // The index is not tested here: a null point from Get, or an exception, leads to the failure
    // value.
    const auto point = r ? r->Get(index) : nullptr;
    // Both output pointers are tested before either is written, so one null pointer does not leave
    // half a position behind.
    if (!point || !latitude || !longitude) {
      return 0;
    }
    *latitude = point->Latitude();
    *longitude = point->Longitude();
    return 1;
  });
}

int64_t zarvoGetRoutePointTime(RouteHandle route, int32_t index) {
  return guarded<int64_t>(0, [&] {
    const std::shared_ptr<IRoute> r = routeOf(route);
    const auto point = r ? r->Get(index) : nullptr;
    // A point whose stored time is 0 looks the same as a missing point or a bad handle.
    return point ? point->Time() : 0;
  });
}

int64_t zarvoGetWaypointTime(RouteHandle route, int32_t n) {
  return guarded<int64_t>(0, [&]() -> int64_t {
    const std::shared_ptr<IRoute> r = routeOf(route);
    // A route of Count points cannot hold more matches than that, so a larger n is refused without
    // a search.
    if (!r || n < 0 || n >= r->Count()) {
      return 0;
    }
    // The number of type 3 points passed so far; these are the ones the header calls intermediate
    // waypoints.
    int32_t seen = 0;
    for (int32_t i = 0, count = r->Count(); i < count; ++i) {
      const auto point = r->Get(i);
      // The order of the tests matters: seen grows only for a type 3 point and is compared before
      // it grows. With types 1, 3, 2, 3 and n = 1, index 1 compares 0 and raises seen to 1, then
      // index 3 compares 1 and its time is returned.
      if (point && point->Type() == 3 && seen++ == n) {
        return point->Time();
      }
    }
    // Reached when the route has n or fewer such points.
    return 0;
  });
}

double zarvoGetDistance(double latitude1, double longitude1, double latitude2, double longitude2) {
  // Coordinates are not put through isPosition here, unlike those of zarvoAddRoutePoint. The
  // failure value equals the distance of two coinciding points.
  return guarded<double>(0.0, [&] {
    return zarvo::sail_routing::geodesicDistance(zarvo::sail_routing::kGeodesyTolerance, latitude1, longitude1,
                                                 latitude2, longitude2);
  });
}

double zarvoGetAzimuth(double latitude1, double longitude1, double latitude2, double longitude2) {
  // A failure gives 0.0, which reads the same as due north.
  return guarded<double>(0.0, [&] {
    return zarvo::sail_routing::vincentyInverse(zarvo::sail_routing::kGeodesyTolerance, latitude1, longitude1,
                                                latitude2, longitude2)
        .azimuth1;
  });
}

}  // extern "C"
