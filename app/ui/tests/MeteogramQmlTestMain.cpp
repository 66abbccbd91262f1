// Qt Quick Test of the meteogram panel over a real point forecast from
// skelvane-local-service.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QResource>
#include <QtQuickTest>

#include "LocalServiceFixture.h"
#include "ShellTestEnvironment.h"
#include "base/ServiceRegistry.h"
#include "data/DataServiceSession.h"
#include "shell/QmlRegistration.h"

// What the tests change outside QML: the resolution in use and the service.
class MeteogramTestSupport : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE void setResolution(int resource) { ServiceRegistry().appSettings()->setResolution(resource); }
  // Where the test writes its screenshots.
  Q_INVOKABLE QString screenshotPath(const QString& name) const {
    return QStringLiteral(METEOGRAM_SCREENSHOT_DIR "/") + name;
  }

 private:
  static skelvane::ServiceRegistry& ServiceRegistry() { return skelvane::ServiceRegistry::instance(); }
};

class MeteogramSetup : public QObject {
  Q_OBJECT
 public:
  MeteogramSetup() {
    skelvane::test::isolateUserFolders();
    // The colour schemes of the build's data folder colour the cells.
    qputenv("SKELVANE_DATA_DIR", QByteArray(TEST_DATA_DIR));
  }

 public Q_SLOTS:
  void applicationAvailable() {
    skelvane::registerAllTypes();
    QResource::registerResource(QStringLiteral(PICTURES_RCC));
    skelvane::test::defaultService();
    auto& registry = skelvane::ServiceRegistry::instance();
    const auto settings = registry.appSettings();
    settings->setResolution(1);
    settings->setUnitValue(1, 5);   // knots
    settings->setUnitValue(3, 33);  // degrees C
    auto session = std::dynamic_pointer_cast<skelvane::DataServiceSession>(registry.dataServiceSession());
    session->login(QString::fromLatin1(skelvane::test::kLogin), QString::fromLatin1(skelvane::test::kPassword));
    session->waitForLogins();
  }
  void qmlEngineAvailable(QQmlEngine* engine) { engine->rootContext()->setContextProperty("testSupport", &support_); }

 private:
  MeteogramTestSupport support_;
};

QUICK_TEST_MAIN_WITH_SETUP(meteogram_qml, MeteogramSetup)

#include "MeteogramQmlTestMain.moc"
