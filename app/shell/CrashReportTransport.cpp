/*
 * Carries crash envelopes from the kit to the server in two separate steps. During sentry_init the
 * send callback stores each envelope in the outbox folder and in a shared in-memory queue, without
 * touching the network. uploadCrashReports later adds what earlier runs left in the outbox and
 * posts the reports one at a time, waiting for each reply. The file path identifies a report in
 * both places, and only an accepted report leaves them.
 */
#include "shell/CrashReportTransport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>
#include <QtDebug>
#include <cstdlib>

#include "base/AppConfig.h"
#include "base/DataPaths.h"
#include "shell/MessageHandler.h"

namespace skelvane {

namespace {

constexpr const char* kClient = "sentry.native/0.4.11";
constexpr int kDefaultPort = 9000;

QtMsgType messageTypeOfLevel(int level) {
  static const QMap<int, QtMsgType> levels = {
      {SENTRY_LEVEL_DEBUG, QtDebugMsg},     {SENTRY_LEVEL_INFO, QtInfoMsg},   {SENTRY_LEVEL_WARNING, QtWarningMsg},
      {SENTRY_LEVEL_ERROR, QtCriticalMsg}, {SENTRY_LEVEL_FATAL, QtFatalMsg},
  };
  // A level outside the table is treated as a debug message.
  return levels.value(level, QtDebugMsg);
}

QNetworkRequest uploadRequest(const CrashEndpoint& endpoint) {
  QNetworkRequest request(endpoint.uploadUrl);
  const QByteArray contentType = "application/x-sentry-envelope";
  request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kClient));
  request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  request.setRawHeader("content-type", contentType);
  // The two-argument arg() fills both places in one pass, so a percent sign in the key is not
  // taken for a placeholder.
  request.setRawHeader("X-Sentry-Auth",
                       QStringLiteral("Sentry sentry_key=%1, sentry_version=7, sentry_timestamp=1535376240291, "
                                      "sentry_client=%2")
                           .arg(endpoint.publicKey, QLatin1String(kClient))
                           .toUtf8());
  request.setRawHeader("Connection", "Keep-Alive");
  return request;
}

// Envelopes an earlier run wrote to the outbox and the server never accepted.
void queueOutboxLeftovers() {
  const QDir outbox(crashOutboxFolder());
  for (const QFileInfo& info : outbox.entryInfoList({QStringLiteral("*.envelope")}, QDir::Files, QDir::Name)) {
    QFile file(info.absoluteFilePath());
    // Reports of this run may be in the folder and in the queue already; append ignores a path it
    // knows. A file that cannot be opened is skipped and stays for a later upload.
    if (file.open(QIODevice::ReadOnly)) crashReportQueue().append({info.absoluteFilePath(), file.readAll().toBase64()});
  }
}

// Turns the asynchronous post into a blocking call by running a local event loop until the reply
// finishes. Other events of this thread are still handled meanwhile.
bool postReport(QNetworkAccessManager& manager, QNetworkRequest request, const QueuedCrashReport& report) {
  request.setHeader(QNetworkRequest::ContentLengthHeader, report.base64.size());
  QEventLoop loop;
  QNetworkReply* reply = manager.post(request, report.base64);
  qDebug() << "sentry" << reply;
  QObject::connect(reply, &QNetworkReply::errorOccurred, [reply](QNetworkReply::NetworkError code) {
    qDebug() << "sentry error:" << code << reply->errorString();
  });
  QObject::connect(reply, &QNetworkReply::sslErrors, [reply](const QList<QSslError>& errors) {
    qDebug() << "sentry ssl error:" << errors << reply->errorString();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that has already finished will not emit finished again, and the loop would then wait
  // forever.
  if (!reply->isFinished()) loop.exec();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Without an HTTP answer the attribute is empty and status becomes 0, so the report counts as
  // not accepted and is kept.
  const bool accepted = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
  qDebug() << "sentry reply:" << reply->readAll() << reply->errorString();
  reply->deleteLater();
  return accepted;
}

}  // namespace

void CrashReportQueue::append(const QueuedCrashReport& report) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first report with a given path wins. Check and insertion share one lock, so two threads
  // cannot both add it.
  for (const QueuedCrashReport& queued : items_)
    if (queued.filePath == report.filePath) return;
  items_.append(report);
}

void CrashReportQueue::remove(const QString& filePath) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Runs backwards so that removeAt shifts only entries already visited.
  for (int i = items_.size() - 1; i >= 0; --i)
    if (items_.at(i).filePath == filePath) items_.removeAt(i);
}

// Returns a copy, so a caller can spend time on the network without holding the lock, and removals
// do not disturb its loop.
QList<QueuedCrashReport> CrashReportQueue::items() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return items_;
}

CrashReportQueue& crashReportQueue() {
  static CrashReportQueue queue;
  return queue;
}

// The user name is the key and the last path segment the project: "/42" leads to
// "/api/42/envelope/", with port 9000 if none is given. A path ending in a slash has an empty last
// segment and, like a missing host or key, gives a default endpoint.
CrashEndpoint crashEndpointFromDsn(const QString& dsn) {
  const QUrl url(dsn, QUrl::StrictMode);
  CrashEndpoint endpoint;
  const QString project = url.path().section(QLatin1Char('/'), -1);
  if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty() || project.isEmpty()) return endpoint;
  QUrl upload;
  upload.setScheme(url.scheme());
  upload.setHost(url.host());
  upload.setPort(url.port(kDefaultPort));
  upload.setPath(QStringLiteral("/api/%1/envelope/").arg(project));
  endpoint.uploadUrl = upload;
  endpoint.publicKey = url.userName();
  return endpoint;
}

QString crashOutboxFolder() { return userDataPath(QStringLiteral("sentry/outbox/"), QString()); }

void crashKitLogger(int level, const char* format, va_list args, void*) {
  messageHandler(messageTypeOfLevel(level), QMessageLogContext(), QString::vasprintf(format, args));
}

// Owns the envelope and frees it at the end. If the file cannot be written, the report is still
// queued in memory and can be uploaded during this run.
void crashKitTransportSend(sentry_envelope_t* envelope, void*) {
  size_t size = 0;
  char* bytes = sentry_envelope_serialize(envelope, &size);
  const QString path =
      QDir(crashOutboxFolder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".envelope"));
  if (sentry_envelope_write_to_file(envelope, QFile::encodeName(path).constData()) != 0)
    qWarning() << "The crash report could not be kept in" << path;
  if (bytes) crashReportQueue().append({path, QByteArray(bytes, static_cast<int>(size)).toBase64()});
  std::free(bytes);
  sentry_envelope_free(envelope);
}

void uploadCrashReports() { uploadCrashReports(crashEndpointFromDsn(AppConfig::crashReportDsn())); }

// Blocks until every report has been tried; one failure does not stop the rest.
void uploadCrashReports(const CrashEndpoint& endpoint) {
  if (!endpoint.isValid()) return;
  queueOutboxLeftovers();
  const QList<QueuedCrashReport> reports = crashReportQueue().items();
  if (reports.isEmpty()) return;
  QNetworkAccessManager manager;
  const QNetworkRequest request = uploadRequest(endpoint);
  for (const QueuedCrashReport& report : reports) {
    if (!postReport(manager, request, report)) continue;
    // Runs only after acceptance. The file goes before the queue entry, so a later scan of the
    // outbox does not queue the same report again.
    QFile::remove(report.filePath);
    crashReportQueue().remove(report.filePath);
  }
}

}  // namespace skelvane
