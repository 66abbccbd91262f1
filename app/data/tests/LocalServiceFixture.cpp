/*
 * Starts the local data service, keeps the configuration file pointed at it and lets tests wait
 * for asynchronous results. defaultService() starts one shared service on its first call and
 * rewrites the endpoint line on each call, so calling it again undoes a test's redirection.
 * loggedInSession() logs in to whatever endpoint the configuration names at that moment, so that
 * must be set first. waitUntil() polls and runs the calling thread's events between checks, which
 * is what delivers queued signals.
 */
#include "LocalServiceFixture.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include "ShellTestEnvironment.h"
#include "base/AppConfig.h"
#include "weather/MeteoEntityAssistant.h"

namespace skelvane::test {

namespace {

// The services of one test program share this folder, so a session logged in at one can download
// from another.
std::string keyFolder() { return (testHome() + QStringLiteral("/service-keys")).toStdString(); }

}  // namespace

bool LocalService::start(const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {"--account", std::string(kLogin) + ":" + kPassword, "--key-folder",
                                        keyFolder(), "--write-client-config", AppConfig::path().toStdString()};
  arguments.insert(arguments.end(), options.begin(), options.end());
  QDir().mkpath(QFileInfo(AppConfig::path()).absolutePath());
  return process_.start(arguments);
}

void LocalService::stop() { process_.stop(); }

LocalService& defaultService() {
  static LocalService* running = [] {
    // Never deleted: the exit handler stops the service instead, and is registered only after a
    // successful start.
    auto* started = new LocalService;
    if (!started->start()) qFatal("skelvane-local-service did not start");
    std::atexit([] { running->stop(); });
    return started;
  }();
  pointConfigurationAt(running->endpoint());
  return *running;
}

void pointConfigurationAt(const QString& endpoint) {
  QFile file(AppConfig::path());
  if (!file.open(QIODevice::ReadOnly)) return;
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  file.close();
  // Only an existing endpoint line is replaced; the other lines are kept, and a file without one
  // gains none.
  for (QString& line : lines)
    if (line.startsWith(QStringLiteral("dataServiceEndpoint="))) line = QStringLiteral("dataServiceEndpoint=") + endpoint;
  writeFile(AppConfig::path(), lines.join(QLatin1Char('\n')).toUtf8());
}

QString deadEndpoint() {
  // A port that was free a moment ago: nothing listens there.
  QTcpServer server;
  // Port 0 lets the system choose; the number must be read before close() resets it.
  server.listen(QHostAddress::LocalHost, 0);
  const quint16 port = server.serverPort();
  server.close();
  return QStringLiteral("http://127.0.0.1:%1/zarvoCloud").arg(port);
}

std::shared_ptr<DataServiceSession> loggedInSession() {
  auto session = std::make_shared<DataServiceSession>(std::make_shared<MeteoEntityAssistant>());
  // The signal comes from the login's thread: it is received here, queued.
  QObject receiver;
  bool succeeded = false;
  QObject::connect(session.get(), &IDataServiceSession::loginSucceeded, &receiver, [&succeeded] { succeeded = true; });
  session->login(QString::fromLatin1(kLogin), QString::fromLatin1(kPassword));
  // A timeout only warns, and the caller still gets the session.
  if (!waitUntil([&] { return succeeded; })) qWarning("The login to the local service did not succeed");
  return session;
}

bool waitUntil(const std::function<bool()>& done, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of 0.
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

bool RecordingCallback::ended() const {
  // Works on one copy, so the emptiness check and back() see the same state while a loader thread
  // may be adding reports.
  const auto all = reports();
  return !all.empty() && (all.back().kind == "succeeded" || all.back().kind == "failed");
}

RecordingCallback::Report RecordingCallback::last() const {
  const auto all = reports();
  return all.empty() ? Report{} : all.back();
}

}  // namespace skelvane::test
