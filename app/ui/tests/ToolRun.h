#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace skelvane::test {

// Runs a command-line tool of the X session (xdotool, import, xwininfo) to its
// end, 20 seconds at the most; its exit code, and its standard output when asked.
inline int run(const QString& tool, const QStringList& arguments, QString* output = nullptr) {
  QProcess process;
  process.start(tool, arguments);
  process.waitForFinished(20000);
  if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
  return process.exitCode();
}

}  // namespace skelvane::test
