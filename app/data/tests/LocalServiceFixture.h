#pragma once

// skelvane-local-service for the data-service tests: one key pair and one
// account per test program, the program's skelvane.conf pointing at the
// running service, and small helpers to wait for reports.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/IWeatherLoader.h"
#include "data/DataServiceSession.h"
#include "tools/request/LocalServiceProcess.h"

namespace skelvane::test {

constexpr const char* kLogin = "skipper";
constexpr const char* kPassword = "trade-winds";

// A running local service; the configuration file names it while it runs.
class LocalService {
 public:
  // Starts the service with further options (faults); false when it did not start.
  bool start(const std::vector<std::string>& options = {});
  void stop();
  ~LocalService() { stop(); }
  QString endpoint() const { return QString::fromStdString(process_.endpoint()); }

 private:
  zarvo::testing_support::LocalServiceProcess process_;
};

// The service most tests talk to, started on first use and stopped at exit;
// the configuration is pointed at it again on every call.
LocalService& defaultService();

// Points the configuration at an endpoint (or at a port nobody listens on).
void pointConfigurationAt(const QString& endpoint);
QString deadEndpoint();

// A new session logged in to the service the configuration names.
std::shared_ptr<DataServiceSession> loggedInSession();

// Runs the event loop until `done` holds or the time runs out.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 30000);

// A weather loader receiver that records every report under a lock.
class RecordingCallback : public IWeatherLoaderCallback {
 public:
  struct Report {
    std::string kind;  // progress, succeeded, failed, suggested
    std::string text;
    int first = 0;
    int second = 0;
  };
  void onLoadingProgress(int current, int total) override { add({"progress", {}, current, total}); }
  void onLoadingSucceeded(const std::string& path) override { add({"succeeded", path, 0, 0}); }
  void onLoadingFailed(const std::string& text) override { add({"failed", text, 0, 0}); }
  void onResourceSuggested(int resourceId) override { add({"suggested", {}, resourceId, 0}); }

  std::vector<Report> reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
  }
  // The last report of a download's end, or null.
  bool ended() const;
  Report last() const;

 private:
  void add(Report report) {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.push_back(std::move(report));
  }
  mutable std::mutex mutex_;
  std::vector<Report> reports_;
};

}  // namespace skelvane::test
