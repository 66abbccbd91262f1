// Qt Quick Test of the style kit and the view models of the user interface.
#include <QObject>
#include <QtQuickTest>

#include "ShellTestEnvironment.h"
#include "shell/QmlRegistration.h"

class UiSetup : public QObject {
  Q_OBJECT
 public:
  UiSetup() {
    skelvane::test::isolateUserFolders();
    // The build's data folder: the colour schemes the pages list.
    qputenv("SKELVANE_DATA_DIR", UI_TEST_DATA_DIR);
  }

 public Q_SLOTS:
  void applicationAvailable() {
    skelvane::registerAllTypes();
  }
};

QUICK_TEST_MAIN_WITH_SETUP(ui_qml, UiSetup)

#include "UiQmlTestMain.moc"
