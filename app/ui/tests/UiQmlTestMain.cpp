// Qt Quick Test of the style kit and the view models of the user interface.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <QtQuickTest>

#include "ShellTestEnvironment.h"
#include "shell/QmlRegistration.h"

// The warnings logged while a test listens, for tests that the screens log
// no faults (QML errors come as warnings). Each message still goes on to the
// test log.
class WarningLog : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE void start() {
    messages_.clear();
    if (active_ == this) return;
    active_ = this;
    previous_ = qInstallMessageHandler(&WarningLog::handle);
  }
  Q_INVOKABLE QStringList stop() {
    if (active_ == this) {
      qInstallMessageHandler(previous_);
      active_ = nullptr;
    }
    return messages_;
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (active_ && type != QtDebugMsg && type != QtInfoMsg) active_->messages_.append(message);
    if (previous_) previous_(type, context, message);
  }

  static inline WarningLog* active_ = nullptr;
  static inline QtMessageHandler previous_ = nullptr;
  QStringList messages_;
};

// Time steps for the timeline's sequence, which takes them as a native list.
class TimeSteps : public QObject {
  Q_OBJECT
 public:
  // `count` steps `hours` apart from `first` (ISO 8601, local time).
  Q_INVOKABLE QVariant even(const QString& first, int count, int hours) const {
    const QDateTime start = QDateTime::fromString(first, Qt::ISODate);
    QVector<QDateTime> steps;
    for (int i = 0; i < count; ++i) steps.append(start.addSecs(qint64(i) * hours * 3600));
    return QVariant::fromValue(steps);
  }
};

// Files a test puts in place while the program runs, as a user (or another
// program) does.
class TestFiles : public QObject {
  Q_OBJECT
 public:
  // Copies `from` to `to`, replacing it; a URL of the copy, empty on failure.
  Q_INVOKABLE QString copy(const QString& from, const QString& to) const {
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    return QFile::copy(from, to) ? QUrl::fromLocalFile(to).toString() : QString();
  }
};

class UiSetup : public QObject {
  Q_OBJECT
 public:
  UiSetup() {
    const QDir home(skelvane::test::isolateUserFolders());
    // A data folder of the test's own that shows the build's (the colour
    // schemes the pages list) but not its toolbar entity list: the toolbar
    // reads the program's default and writes its changes under the isolated
    // home.
    home.mkpath(QStringLiteral("data"));
    const QDir build(QStringLiteral(UI_TEST_DATA_DIR));
    for (const QString& name : build.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      if (name != QLatin1String("meteoentities.json"))
        QFile::link(build.filePath(name), home.filePath(QStringLiteral("data/") + name));
    qputenv("SKELVANE_DATA_DIR", home.filePath(QStringLiteral("data")).toUtf8());
  }

 public Q_SLOTS:
  void applicationAvailable() {
    skelvane::registerAllTypes();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->rootContext()->setContextProperty(QStringLiteral("weatherFixtures"), QStringLiteral(WEATHER_FIXTURES));
    engine->rootContext()->setContextProperty(QStringLiteral("warningLog"), &warnings_);
    engine->rootContext()->setContextProperty(QStringLiteral("timeSteps"), &timeSteps_);
    engine->rootContext()->setContextProperty(QStringLiteral("testFiles"), &testFiles_);
    engine->rootContext()->setContextProperty(QStringLiteral("testHome"), QDir::homePath());
    // What the program's start-up gives the main window.
    engine->rootContext()->setContextProperty(
        QStringLiteral("skelvaneNmeaLogFile"), QUrl::fromLocalFile(QDir::home().filePath(QStringLiteral("nmealog.txt"))));
  }

 private:
  WarningLog warnings_;
  TimeSteps timeSteps_;
  TestFiles testFiles_;
};

QUICK_TEST_MAIN_WITH_SETUP(ui_qml, UiSetup)

#include "UiQmlTestMain.moc"
