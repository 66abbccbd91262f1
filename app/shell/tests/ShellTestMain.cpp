// GoogleTest with a Qt application object and isolated user folders.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ShellTestEnvironment.h"

int main(int argc, char** argv) {
  skelvane::test::isolateUserFolders();
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
