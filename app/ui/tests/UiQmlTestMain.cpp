// Qt Quick Test of the style kit and the view models of the user interface.
#include <QDir>
#include <QFile>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "ShellTestEnvironment.h"
#include "shell/QmlRegistration.h"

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
  }
};

QUICK_TEST_MAIN_WITH_SETUP(ui_qml, UiSetup)

#include "UiQmlTestMain.moc"
