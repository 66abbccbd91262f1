// The program with hooks that only tests use.
#include <QQmlApplicationEngine>
#include <QTimer>
#include <csignal>
#include <cstdlib>

#include "shell/Startup.h"

namespace {

[[noreturn]] void crash(const QString& how) {
  if (how == QLatin1String("abort")) std::abort();
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  skelvane::StartupOptions options;
  const QString document = qEnvironmentVariable("SKELVANE_TEST_MAIN_DOCUMENT");
  if (!document.isEmpty()) options.mainDocument = QUrl(document);
  const QString how = qEnvironmentVariable("SKELVANE_TEST_CRASH");
  if (!how.isEmpty()) {
    options.afterLoad = [how](QQmlApplicationEngine&) { QTimer::singleShot(1000, [how] { crash(how); }); };
  }
  return skelvane::runSkelvane(argc, argv, options);
}
