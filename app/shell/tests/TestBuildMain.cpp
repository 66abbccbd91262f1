// The program with hooks that only tests use.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QTimer>
#include <csignal>
#include <cstdlib>

#include "data/AccountCenter.h"
#include "shell/Startup.h"
#include "weather/tests/WeatherCommandHook.h"

namespace {

[[noreturn]] void crash(const QString& how) {
  if (how == QLatin1String("abort")) std::abort();
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  std::abort();
}

// One line per visible named item of the window, and per visible text, as
// "name<TAB>x<TAB>y<TAB>width<TAB>height" in window coordinates (texts as
// "text:" and the text), so that a test can point and click at them; a named
// item with a text has it as a sixth field.
void appendItems(QQuickItem* item, QByteArray& out, const QString& prefix = QString()) {
  if (!item || !item->isVisible()) return;
  QString name = item->objectName();
  const QVariant textProperty = item->property("text");
  const QString text = textProperty.isValid() ? textProperty.toString().simplified() : QString();
  const bool named = !name.isEmpty();
  if (!named && !text.isEmpty()) name = QStringLiteral("text:") + text;
  if (!name.isEmpty()) {
    name.prepend(prefix);
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    out += name.toUtf8() + '\t' + QByteArray::number(qRound(r.x())) + '\t' + QByteArray::number(qRound(r.y())) +
           '\t' + QByteArray::number(qRound(r.width())) + '\t' + QByteArray::number(qRound(r.height()));
    if (named && !text.isEmpty()) out += '\t' + text.toUtf8();
    out += '\n';
  }
  for (QQuickItem* child : item->childItems()) appendItems(child, out, prefix);
}

// The items of the program's windows: those of its main window as they are,
// those of any other window it shows (a dialog) after "<window title>|",
// in that window's coordinates.
QByteArray itemsOfWindows(QQmlApplicationEngine& engine) {
  QByteArray out;
  QList<QQuickWindow*> mainWindows;
  for (QObject* object : engine.rootObjects())
    if (auto* window = qobject_cast<QQuickWindow*>(object)) {
      mainWindows << window;
      appendItems(window->contentItem(), out);
    }
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (quick && quick->isVisible() && !mainWindows.contains(quick))
      appendItems(quick->contentItem(), out, quick->title() + QLatin1Char('|'));
  }
  return out;
}

void writeItemMapEvery250ms(QQmlApplicationEngine& engine, const QString& path) {
  auto* timer = new QTimer(&engine);
  QObject::connect(timer, &QTimer::timeout, &engine, [&engine, path] {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(itemsOfWindows(engine));
      file.commit();
    }
  });
  timer->start(250);
}

// Every account controller of the window tries a failed log-in again after
// `seconds` instead of its usual wait.
void retryLogInsAfter(QQmlApplicationEngine& engine, int seconds) {
  for (QObject* root : engine.rootObjects())
    for (auto* center : root->findChildren<skelvane::AccountCenter*>()) center->setRetrySeconds(seconds);
}

}  // namespace

int main(int argc, char** argv) {
  skelvane::StartupOptions options;
  const QString document = qEnvironmentVariable("SKELVANE_TEST_MAIN_DOCUMENT");
  if (!document.isEmpty()) options.mainDocument = QUrl(document);
  const QString how = qEnvironmentVariable("SKELVANE_TEST_CRASH");
  const QString itemMap = qEnvironmentVariable("SKELVANE_TEST_ITEM_MAP");
  const bool weatherCommands = !qEnvironmentVariableIsEmpty("SKELVANE_TEST_WEATHER_COMMANDS");
  const int loginRetrySeconds = qEnvironmentVariableIntValue("SKELVANE_TEST_LOGIN_RETRY_SECONDS");
  options.afterLoad = [how, itemMap, weatherCommands, loginRetrySeconds](QQmlApplicationEngine& engine) {
    if (!how.isEmpty()) QTimer::singleShot(1000, [how] { crash(how); });
    if (loginRetrySeconds > 0) retryLogInsAfter(engine, loginRetrySeconds);
    if (!itemMap.isEmpty()) writeItemMapEvery250ms(engine, itemMap);
    if (weatherCommands) skelvane::test::installWeatherCommands(engine);
  };
  return skelvane::runSkelvane(argc, argv, options);
}
