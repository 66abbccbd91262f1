#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace skelvane {

// The program log: every Qt message becomes one line on standard output and
// in the day's file <data root>/logs/yyyy/MM/log_dd.txt. Lines of different
// threads never interleave.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// "Type[HH:mm:ss]: message (file:line, function)\n"; the message appears
// exactly as given, whatever place markers it holds.
QString formatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      const QDateTime& time);

// The day's log file path; makes its folder.
QString logFilePath(const QDateTime& time);

}  // namespace skelvane
