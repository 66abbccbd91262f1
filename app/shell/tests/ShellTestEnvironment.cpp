/*
 * Gives tests a throwaway home and lets them watch a program they start. One table of folders
 * under a base path feeds both the test's own environment and the one handed to a child process,
 * so the two agree on names. The remaining helpers poll xdotool for the child's windows and gather
 * its state, output and crash reports into one message. The path of the throwaway home is shared
 * state, set by the isolating call and used again at exit.
 */
#include "ShellTestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QPair>
#include <QProcess>
#include <QThread>
#include <QStringList>
#include <cstdlib>

namespace skelvane::test {

namespace {
QString home;

void removeHome() {
  // An empty path would make QDir mean the working directory, which would then be deleted.
  if (!home.isEmpty()) QDir(home).removeRecursively();
}

// The user's folders under `base`, made where a program needs them to exist.
QList<QPair<QString, QString>> userFolders(const QString& base) {
  const QString runtime = base + QStringLiteral("/runtime");
  QDir().mkpath(runtime);
  // The XDG specification wants the runtime folder open to its owner alone, and Qt warns
  // otherwise.
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return {{QStringLiteral("HOME"), base},
          {QStringLiteral("XDG_CONFIG_HOME"), base + QStringLiteral("/config")},
          {QStringLiteral("XDG_DATA_HOME"), base + QStringLiteral("/share")},
          {QStringLiteral("XDG_CACHE_HOME"), base + QStringLiteral("/cache")},
          {QStringLiteral("XDG_RUNTIME_DIR"), runtime},
          {QStringLiteral("SKELVANE_CONFIG"), base + QStringLiteral("/config/Skelvane/skelvane.conf")}};
}

// The session bus (and with it the secret service) and a data folder of the
// caller's own.
const QStringList kHidden = {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("SKELVANE_DATA_DIR")};
}  // namespace

QString isolateUserFolders() {
  // mkdtemp replaces the X characters in place, so it needs a writable buffer.
  QByteArray pattern = QDir::tempPath().toUtf8() + "/skelvane-test-XXXXXX";
  home = QString::fromUtf8(mkdtemp(pattern.data()));
  for (const auto& [name, value] : userFolders(home)) setenv(name.toUtf8().constData(), value.toUtf8().constData(), 1);
  for (const QString& name : kHidden) unsetenv(name.toUtf8().constData());
  std::atexit(removeHome);
  return home;
}

QProcessEnvironment isolatedProgramEnvironment(const QString& base) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : userFolders(base)) env.insert(name, value);
  for (const QString& name : kHidden) env.remove(name);
  // xdotool sees only X11 windows, so the program must not pick Wayland.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return env;
}

QString testHome() { return home; }

QStringList visibleWindowsOf(qint64 pid) {
  QProcess search;
  search.start(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
  search.waitForFinished(5000);
  return QString::fromUtf8(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString visibleWindowOf(qint64 pid, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  // An ended program that its parent has not yet reaped keeps its folder.
  const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
  // The state letter follows the command name in brackets: "123 (name) Z 1" is an ended, unreaped
  // process and counts as not running.
  auto running = [&] {
    QFile file(stat);
    return file.open(QIODevice::ReadOnly) && !file.readAll().contains(") Z ");
  };
  // The limit is checked between searches, so one slow search can overrun it by about five
  // seconds.
  while (timer.elapsed() < timeoutMs && running()) {
    const QStringList ids = visibleWindowsOf(pid);
    if (!ids.isEmpty()) return ids.last();
    QThread::msleep(100);
  }
  return {};
}

QString crashReportsUnder(const QString& base) {
  QString text;
  QDirIterator reports(base, {QStringLiteral("crash-*")}, QDir::Files, QDirIterator::Subdirectories);
  while (reports.hasNext()) {
    QFile report(reports.next());
    // At most the first 8192 bytes of each report go into the message.
    if (report.open(QIODevice::ReadOnly))
      text += QStringLiteral("crash report ") + report.fileName() + QStringLiteral(":\n") +
              QString::fromUtf8(report.read(8192)) + QLatin1Char('\n');
  }
  return text;
}

std::string programReport(const QProcess& program, const QString& output, const QString& home) {
  const QString state = program.state() == QProcess::NotRunning
                            ? QStringLiteral("program ended: status %1, code %2\n").arg(program.exitStatus()).arg(program.exitCode())
                            : QStringLiteral("program running\n");
  return (state + QStringLiteral("its output:\n") + output + QLatin1Char('\n') + crashReportsUnder(home)).toStdString();
}

void writeFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
}

// A missing file and an empty one both give an empty array.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace skelvane::test
