#ifndef ZARVO_SAILROUTING_ICOMPUTATION_WORKER_H
#define ZARVO_SAILROUTING_ICOMPUTATION_WORKER_H

#include <cstdint>
#include <memory>

#include "core/IRoute.h"
#include "sailrouting/IRoutesProvider.h"
#include "sailrouting/ISettingsStorage.h"

namespace zarvo::sail_routing {

enum ComputationStateValue : std::int32_t {
  kIdle = 1,
  kComputing = 2,
  kFinished = 3,
};

using CompleteCallback = void (*)(void* userData);
using FailedCallback = void (*)(std::int32_t code, void* userData);

// Runs one computation at a time on a thread of its own and reports its end
// through callbacks on a notifier thread. Every taken start ends with exactly
// one report: complete, or failed with a RoutingFailure code.
class IComputationWorker {
 public:
  virtual ~IComputationWorker() = default;
  virtual void SetRoute(const std::shared_ptr<core::IRoute>& waypoints) = 0;
  virtual void SetRouteStep(std::int32_t step) = 0;
  virtual void SetStartTime(std::int64_t time) = 0;
  virtual void SetCompleteCallback(CompleteCallback callback, void* userData) = 0;
  virtual void SetFailedCallback(FailedCallback callback, void* userData) = 0;
  virtual void SetSettingsStorage(const std::shared_ptr<ISettingsStorage>& settings) = 0;
  virtual std::shared_ptr<ISettingsStorage> SettingsStorage() const = 0;
  virtual void ResetResult() = 0;
  virtual void StartSailRouting() = 0;
  virtual void StartLandAvoidance() = 0;
  virtual void StartTimeEstimation(const std::shared_ptr<core::IRoute>& route) = 0;
  virtual void StartOptimization(const std::shared_ptr<core::IRoute>& seed) = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Asks the running computation to stop and waits for its thread to end.
  virtual void Terminate() = 0;
  virtual std::int32_t State() const = 0;
  virtual std::int32_t Result() const = 0;
  virtual std::shared_ptr<IRoutesProvider> RoutesProvider() const = 0;
  virtual std::int32_t RouteStep() const = 0;
  // Turns the callbacks off for good (later settings are ignored) and, unless
  // called from a callback, waits for one that is running to return: from
  // then on no callback of this worker runs.
  virtual void CloseCallbacks() = 0;
};

}  // namespace zarvo::sail_routing

#endif
