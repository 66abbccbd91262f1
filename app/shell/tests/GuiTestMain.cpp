// GoogleTest with a GUI application (for tests that paint with fonts and
// pictures or ask for the screens) and isolated user folders.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "ShellTestEnvironment.h"

int main(int argc, char** argv) {
  skelvane::test::isolateUserFolders();
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
