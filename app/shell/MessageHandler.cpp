#include "shell/MessageHandler.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "base/DataPaths.h"

namespace skelvane {

namespace {

QString typeWord(QtMsgType type) {
  switch (type) {
    case QtDebugMsg: return QStringLiteral("Debug");
    case QtWarningMsg: return QStringLiteral("Warning");
    case QtCriticalMsg: return QStringLiteral("Critical");
    case QtFatalMsg: return QStringLiteral("Fatal");
    case QtInfoMsg: return QStringLiteral("Info");
  }
  return {};
}

// Qt ends a start whose window system cannot be reached with a fatal
// message and an abort, which the crash kit would record as a crash: the
// program says why instead and ends with a failure status.
void endWithoutDisplay(QtMsgType type, const QString& message) {
  if (type != QtFatalMsg || !message.contains(QLatin1String("no Qt platform plugin could be initialized"))) return;
  const QByteArray display = qgetenv("DISPLAY");
  std::fprintf(stderr,
               "skelvane: the display \"%s\" cannot be opened, so there is no window to show. Start the program "
               "in a desktop session, or set DISPLAY to a running X server.\n",
               display.constData());
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

std::mutex& logMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

QString formatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                      const QDateTime& time) {
  const QString file = context.file ? QString::fromUtf8(context.file) : QString();
  const QString function =
      (context.file && context.function) ? QString::fromUtf8(context.function) : QString();
  // One substitution for all five values, so that markers inside the message
  // stay as they are.
  return typeWord(type) + QStringLiteral("[%1]: %2 (%3:%4, %5)\n")
                              .arg(time.toString(QStringLiteral("HH:mm:ss")), message, file,
                                   QString::number(context.line), function);
}

QString logFilePath(const QDateTime& time) {
  const QString folder = QStringLiteral("/logs/%1/").arg(time.date().toString(QStringLiteral("yyyy/MM")));
  const QString name = QStringLiteral("log_%1.txt").arg(time.date().toString(QStringLiteral("dd")));
  return userDataPath(folder, name);
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // A message raised while a line is written (by the file calls below) is
  // dropped rather than deadlocking on the log lock.
  thread_local bool writing = false;
  if (writing) return;
  writing = true;
  const QString line = formatLogLine(type, context, message, QDateTime::currentDateTime());
  const QByteArray bytes = line.toUtf8();

  std::lock_guard<std::mutex> lock(logMutex());
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fflush(stdout);

  QFile file(logFilePath(QDateTime::currentDateTime()));
  if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
    file.write(bytes);
    file.close();
  }
  writing = false;
  endWithoutDisplay(type, message);
}

}  // namespace skelvane
