/*
 * Works out where shipped data is read and where the user's files go. The shipped side is chosen
 * anew on every call, from the environment variable or the folders near the executable. The user
 * side goes through userDataPath(), to which the three named helpers pass their own subfolder; it
 * is the one function here that creates folders.
 */
#include "base/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace skelvane {

namespace {

QString programFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Before the application object exists (settings are read that early).
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString withSeparator(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// Joins with exactly one separator, whatever the parts bring of their own.
QString join(const QString& head, const QString& tail) {
  if (tail.isEmpty()) return head;
  // Both parts bring a separator, so one is dropped: "a/" and "/b" give "a/b".
  if (head.endsWith(QLatin1Char('/')) && tail.startsWith(QLatin1Char('/'))) return head + tail.mid(1);
  if (head.endsWith(QLatin1Char('/')) || tail.startsWith(QLatin1Char('/'))) return head + tail;
  return head + QLatin1Char('/') + tail;
}

}  // namespace

QString applicationDataFolder() {
  const QString overridden = qEnvironmentVariable("SKELVANE_DATA_DIR");
  if (!overridden.isEmpty()) return withSeparator(overridden);
  const QString program = programFolder();
  const QString beside = program + QStringLiteral("/data");
  if (QFileInfo(beside).isDir()) return withSeparator(beside);
  // cleanPath() resolves the "..", so /opt/x/bin leads to /opt/x/share/skelvane/data; its result
  // has no trailing separator, which withSeparator() adds.
  return withSeparator(QDir::cleanPath(program + QStringLiteral("/../share/skelvane/data")));
}

QString userDataRoot() {
  const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
  const QString base = locations.isEmpty() ? QDir::homePath() : locations.first();
  return base + QLatin1Char('/') + QLatin1String(kMakerFolder) + QLatin1Char('/') +
         QLatin1String(kProgramFolder) + QLatin1Char('/');
}

// Plain concatenation is enough because the folder ends in a separator; the name should not start
// with one.
QString dataFilePath(const QString& name) { return applicationDataFolder() + name; }

QString dataFolderPath(const QString& name) { return dataFilePath(name); }

QString userDataPath(const QString& folder, const QString& fileName) {
  QString path = join(userDataRoot(), folder);
  if (!fileName.isEmpty()) path = join(path, fileName);
  // With an empty file name, a folder ending in a separator is itself created; without that
  // separator only its parent would be. The helpers therefore pass "downloads/" and not
  // "downloads".
  QDir().mkpath(QFileInfo(path).dir().absolutePath());
  return path;
}

QString downloadsPath(const QString& fileName) { return userDataPath(QStringLiteral("downloads/"), fileName); }

QString favouritesPath(const QString& fileName) { return userDataPath(QStringLiteral("favourites/"), fileName); }

QString buoyDataPath(const QString& fileName) { return userDataPath(QStringLiteral("buoy/"), fileName); }

}  // namespace skelvane
