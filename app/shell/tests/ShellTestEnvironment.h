#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <string>
#include <QString>

namespace skelvane::test {

// Points HOME, the XDG folders and SKELVANE_CONFIG at a fresh temporary
// folder (removed at exit) and hides the session bus, so that no test touches
// the user's files or secret service. Call before the application object.
QString isolateUserFolders();

// The temporary home of isolateUserFolders.
QString testHome();

// The system environment for a program a test starts, with the same folders
// under `home` as isolateUserFolders, the session bus hidden and Qt's X11
// platform; makes the owner-only runtime folder.
QProcessEnvironment isolatedProgramEnvironment(const QString& home);

// The shown X windows of a program, as xdotool lists them now.
QStringList visibleWindowsOf(qint64 pid);

// The X window a program shows (the last that xdotool lists), looked for
// until `timeoutMs` has passed or the program has ended; empty if none.
QString visibleWindowOf(qint64 pid, int timeoutMs = 60000);

// The crash reports a program left under `home`, each with its name, for a
// failing test's message; empty when there are none.
QString crashReportsUnder(const QString& home);

// A failing test's message about a program it started: whether it still
// runs (or how it ended), its `output` and the crash reports under `home`.
std::string programReport(const QProcess& program, const QString& output, const QString& home);

// Writes `text` to the file (making its folder).
void writeFile(const QString& path, const QByteArray& text);
QByteArray readFile(const QString& path);

}  // namespace skelvane::test
