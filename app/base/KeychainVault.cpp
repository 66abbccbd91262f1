/*
 * Turns QtKeychain's asynchronous jobs into blocking calls: read and write set up a job and hand
 * it to runToEnd, which returns once the job has finished.
 */
#include "base/KeychainVault.h"

#include <qt5keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>

namespace skelvane {

namespace {

const QString kService = QStringLiteral("Skelvane");

// The local loop goes on delivering the thread's other events, so the caller's code can be entered
// again while it waits.
void runToEnd(QKeychain::Job& job) {
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  // The callers keep the job on the stack, so it must not delete itself when finished.
  job.setAutoDelete(false);
  job.start();
  loop.exec();
}

}  // namespace

bool KeychainVault::available() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
}

QString KeychainVault::read(const QString& name) {
  QKeychain::ReadPasswordJob job(kService);
  job.setKey(name);
  runToEnd(job);
  // A missing entry and a failed read both come back as a null string.
  return job.error() == QKeychain::NoError ? job.textData() : QString();
}

bool KeychainVault::write(const QString& name, const QString& text) {
  QKeychain::WritePasswordJob job(kService);
  job.setKey(name);
  job.setTextData(text);
  runToEnd(job);
  return job.error() == QKeychain::NoError;
}

QString KeychainVault::description() const { return QStringLiteral("secret service"); }

}  // namespace skelvane
