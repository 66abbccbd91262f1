#include "shell/Startup.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QRegularExpression>
#include <QSslSocket>
#include <QSurfaceFormat>
#include <QTimer>
#include <QtDebug>
#include <malloc.h>

#include "base/AppConfig.h"
#include "base/AppSettings.h"
#include "base/DataPaths.h"
#include "base/ServiceRegistry.h"
#include "shell/CrashKit.h"
#include "shell/CrashReportTransport.h"
#include "shell/MessageHandler.h"
#include "shell/QmlRegistration.h"

namespace skelvane {

namespace {

constexpr int kKeepDownloadsForever = 7;

// The hidden temporary file a download writes before it takes the file's
// name: ".NAME.XXXXXX", six letters or digits that make it unique.
bool isInterruptedDownload(const QString& fileName) {
  static const QRegularExpression temporaryName(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}$"));
  return temporaryName.match(fileName).hasMatch();
}

// Every step drawn allocates blocks of megabytes and frees them once it is
// drawn: the decoded fields and their section bytes (for the map and again
// for the readouts), the engine's padded grid, the software renderer's
// frames. glibc maps a large block of its own and unmaps it when freed, but
// raises that threshold to the size of each such block freed; later blocks
// then come from its heaps, one per thread, which keep the freed space: a
// slide show grew by hundreds of megabytes that way and never gave them back.
// With the threshold fixed, each of those blocks is returned when freed.
constexpr int kLargestHeapBlock = 1 << 20;
// A fixed mapping threshold also fixes the trim threshold, at 128 KiB: the
// software renderer's threads then gave back and faulted in again the few
// hundred kilobytes they allocate and free for every window frame, each
// return a system call that stops every core the program runs on. Twice the
// largest heap block is what glibc itself would trim at.
constexpr int kHeapTopKept = 2 * kLargestHeapBlock;

void returnLargeBlocksWhenFreed() {
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kHeapTopKept);
}

// The program's own Qt plug-ins (the chart tiles): beside the program in the
// build tree, under lib/skelvane/plugins when installed.
void addPluginFolder() {
  const QString folder = QCoreApplication::applicationDirPath();
  for (const QString& candidate : {folder + QStringLiteral("/qtplugins"), folder + QStringLiteral("/../lib/skelvane/plugins")}) {
    if (QFileInfo(candidate).isDir()) {
      QCoreApplication::addLibraryPath(QDir(candidate).absolutePath());
      return;
    }
  }
}
constexpr int kCrashUploadDelayMs = 100;

void startCrashKit() {
  sentry_options_t* options = sentry_options_new();
  const QString database = userDataPath(QStringLiteral("sentry"), QString());
  sentry_options_set_database_path(options, QFile::encodeName(database).constData());
  sentry_options_set_transport(options, sentry_transport_new(crashKitTransportSend));
  sentry_options_set_logger(options, crashKitLogger, nullptr);
  const QByteArray dsn = AppConfig::crashReportDsn().toUtf8();
  if (!dsn.isEmpty()) sentry_options_set_dsn(options, dsn.constData());
  sentry_options_set_debug(options, 1);
  sentry_options_set_release(options, SKELVANE_VERSION);
  sentry_init(options);
}

// Qt's own settings (the stock file dialog keeps its folder there) go to
// Skelvane/Skelvane.4.conf beside the user settings: never to skelvane.conf,
// the program's configuration, which the default application name would pick.
void nameApplication() {
  QCoreApplication::setOrganizationName(QLatin1String(AppSettings::kOrganisation));
  QCoreApplication::setOrganizationDomain(QStringLiteral("zarvo.com"));
  QCoreApplication::setApplicationName(QLatin1String(AppSettings::kApplication));
}

void addApplicationFonts() {
  QDirIterator fonts(QStringLiteral(":/assets/fonts/"), QDirIterator::Subdirectories);
  while (fonts.hasNext()) QFontDatabase::addApplicationFont(fonts.next());
  QFont font(QStringLiteral("Roboto"));
  font.setPixelSize(14);
  QGuiApplication::setFont(font);
}

QString commandLineFile(int argc, char** argv) {
  if (argc < 2) return {};
  const QString path = QFile::decodeName(argv[1]);
  return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

}  // namespace

CrashKitCloseGuard::~CrashKitCloseGuard() {
  if (!armed_) return;
  qDebug() << "sentry_close";
  sentry_close();
}

void configureGraphics() {
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
  QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);
  QSurfaceFormat format;
  format.setVersion(4, 3);
  format.setStencilBufferSize(8);
  format.setDepthBufferSize(32);
  QSurfaceFormat::setDefaultFormat(format);
}

void startDownloadsCleanup(std::shared_ptr<std::thread>& holder) {
  const auto settings = ServiceRegistry::instance().appSettings();
  if (!settings) return;
  const int days = settings->gribFilesDuration();
  holder.reset();
  const QString folder = downloadsPath(QString());
  holder = std::make_shared<std::thread>(deleteOldDownloads, folder, days);
}

void deleteOldDownloads(const QString& folder, int days) {
  const QDateTime now = QDateTime::currentDateTime();
  const QDateTime threshold = now.addDays(-days);
  const bool keptForever = days >= kKeepDownloadsForever;
  // Hidden files too: an interrupted download leaves its temporary file
  // beside the finished ones.
  const QDir::Filters entries = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(entries, QDir::Time)) {
    if (!entry.isFile() || entry.isSymLink()) continue;
    // Nothing reads the temporary file of a download interrupted before this
    // start, whatever time finished downloads are kept.
    const bool interrupted = isInterruptedDownload(entry.fileName());
    if (keptForever && !interrupted) continue;
    // Not every file system keeps a birth time; the last change stands in.
    const QDateTime created = entry.birthTime().isValid() ? entry.birthTime() : entry.lastModified();
    if (created < (interrupted ? now : threshold)) QFile::remove(entry.absoluteFilePath());
  }
}

int runSkelvane(int argc, char** argv, const StartupOptions& options) {
  returnLargeBlocksWhenFreed();
  qInstallMessageHandler(messageHandler);
  startCrashKit();
  CrashKitCloseGuard crashKitGuard;
  auto cleanup = std::make_shared<std::thread>();

  configureGraphics();
  int result = 0;
  {
    QGuiApplication application(argc, argv);
    nameApplication();
    // The settings (and with them the credential store, which may ask the
    // desktop's secret service over D-Bus) are made once the application
    // object exists.
    startDownloadsCleanup(cleanup);
    const QString path = commandLineFile(argc, argv);
    // The file named on the command line is opened and indexed while the
    // window is being made.
    if (const auto cache = path.isEmpty() ? nullptr : ServiceRegistry::instance().weatherCache())
      cache->prepareFile(path);
    qDebug() << "OpenSSL support status:" << QSslSocket::supportsSsl();
    addApplicationFonts();
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.ico")));

    registerBaseTypes();
    registerControllerTypes();
    registerViewTypes();
    registerModelTypes();

    addPluginFolder();
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("skelvaneTilesFolder"),
                                             dataFolderPath(QStringLiteral("tiles/")));
    // The position log the locate button falls back to lives in the user's
    // data, never in the working folder.
    engine.rootContext()->setContextProperty(QStringLiteral("skelvaneNmeaLogFile"),
                                             QUrl::fromLocalFile(userDataPath(QString(), QStringLiteral("nmealog.txt"))));
    const QUrl url = options.mainDocument;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &application,
        [&engine, url, path](QObject* object, const QUrl& objectUrl) {
          if (!object && objectUrl == url) {
            QCoreApplication::exit(-1);
            return;
          }
          if (engine.rootObjects().isEmpty() || path.isEmpty()) return;
          QMetaObject::invokeMethod(engine.rootObjects().first(), "openWeatherFile", Q_ARG(QVariant, path));
        },
        Qt::QueuedConnection);
    engine.load(url);
    if (options.afterLoad) options.afterLoad(engine);
    QTimer::singleShot(kCrashUploadDelayMs, [] { uploadCrashReports(); });
    result = application.exec();
  }
  if (cleanup && cleanup->joinable()) cleanup->join();
  cleanup.reset();
  return result;
}

}  // namespace skelvane
