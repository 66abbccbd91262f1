// Qt Quick Test of the QML types the program registers.
#include <QObject>
#include <QtQuickTest>

#include "ShellTestEnvironment.h"
#include "shell/QmlRegistration.h"

class RegistrationSetup : public QObject {
  Q_OBJECT
 public:
  RegistrationSetup() { skelvane::test::isolateUserFolders(); }

 public Q_SLOTS:
  void applicationAvailable() {
    skelvane::registerAllTypes();
  }
};

QUICK_TEST_MAIN_WITH_SETUP(shell_qml, RegistrationSetup)

#include "QmlRegistrationTestMain.moc"
