#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace skelvane::test {

// Runs a command-line tool (xdotool, import, a fixture maker) to its end; its
// exit code, and its standard output when asked. A tool that does not end
// within five minutes (a busy machine takes its time; one that hangs does
// not end) or that crashes gives -1: a tool still at work is no success.
inline int run(const QString& tool, const QStringList& arguments, QString* output = nullptr) {
  QProcess process;
  process.start(tool, arguments);
  const bool finished = process.waitForFinished(300000);
  if (!finished) {
    process.kill();
    process.waitForFinished();
  }
  if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
  return finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace skelvane::test
