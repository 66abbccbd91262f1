#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <thread>

class QQmlApplicationEngine;

namespace skelvane {

struct StartupOptions {
  QUrl mainDocument = QUrl(QStringLiteral("qrc:/qml/main.qml"));
  // Runs once the main document has loaded (test builds hook in here).
  std::function<void(QQmlApplicationEngine&)> afterLoad;
};

// The whole life of the program: log, crash kit, settings, GUI, QML, event
// loop and the tear-down in reverse order. Returns the exit code: -1 when the
// main document fails to load, else the event loop's code.
int runSkelvane(int argc, char** argv, const StartupOptions& options = {});

// Application attributes and the default surface format; before the
// QGuiApplication exists.
void configureGraphics();

// Starts deleteOldDownloads on a thread of its own with the download
// retention setting.
void startDownloadsCleanup(std::shared_ptr<std::thread>& holder);

// Removes every regular file of `folder` created more than `days` days ago,
// none when `days` is 7 ("Never"); and, whatever `days`, the temporary file
// of every download interrupted before it started.
void deleteOldDownloads(const QString& folder, int days);

// Closes the crash kit when destroyed.
class CrashKitCloseGuard {
 public:
  CrashKitCloseGuard() = default;
  CrashKitCloseGuard(const CrashKitCloseGuard&) = delete;
  CrashKitCloseGuard& operator=(const CrashKitCloseGuard&) = delete;
  ~CrashKitCloseGuard();

 private:
  bool armed_ = true;
};

}  // namespace skelvane
