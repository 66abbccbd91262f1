#include "ShellTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace skelvane::test {

namespace {
QString home;

void removeHome() {
  if (!home.isEmpty()) QDir(home).removeRecursively();
}
}  // namespace

QString isolateUserFolders() {
  QByteArray pattern = QDir::tempPath().toUtf8() + "/skelvane-test-XXXXXX";
  home = QString::fromUtf8(mkdtemp(pattern.data()));
  const QByteArray base = home.toUtf8();
  setenv("HOME", base.constData(), 1);
  setenv("XDG_CONFIG_HOME", (base + "/config").constData(), 1);
  setenv("XDG_DATA_HOME", (base + "/share").constData(), 1);
  setenv("XDG_CACHE_HOME", (base + "/cache").constData(), 1);
  QDir().mkpath(home + QStringLiteral("/runtime"));
  QFile::setPermissions(home + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("XDG_RUNTIME_DIR", (base + "/runtime").constData(), 1);
  setenv("SKELVANE_CONFIG", (base + "/config/Skelvane/skelvane.conf").constData(), 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("SKELVANE_DATA_DIR");
  std::atexit(removeHome);
  return home;
}

QString testHome() { return home; }

void writeFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace skelvane::test
