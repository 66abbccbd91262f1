// GoogleTest with a GUI application (the meteogram paints with fonts and
// pictures) and isolated user folders.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "ShellTestEnvironment.h"

int main(int argc, char** argv) {
  skelvane::test::isolateUserFolders();
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
