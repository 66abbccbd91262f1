#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <cstdarg>
#include <mutex>

#include "shell/CrashKit.h"

namespace skelvane {

// One envelope waiting for the crash-report server: its file in the
// "sentry/outbox" folder and its Base64 text (the request body).
struct QueuedCrashReport {
  QString filePath;
  QByteArray base64;
};

// The envelopes not yet accepted by the server. Safe across threads: the kit
// may hand envelopes over from any thread.
class CrashReportQueue {
 public:
  // Adds the report unless one with the same file is queued already.
  void append(const QueuedCrashReport& report);
  void remove(const QString& filePath);
  QList<QueuedCrashReport> items() const;

 private:
  mutable std::mutex mutex_;
  QList<QueuedCrashReport> items_;
};

CrashReportQueue& crashReportQueue();

// The crash-report server of a DSN "http://<key>@<host>:<port>/<project>".
struct CrashEndpoint {
  QUrl uploadUrl;  // http://<host>:<port>/api/<project>/envelope/
  QString publicKey;
  bool isValid() const { return uploadUrl.isValid() && !uploadUrl.isEmpty(); }
};
CrashEndpoint crashEndpointFromDsn(const QString& dsn);

// The folder of envelopes waiting for upload.
QString crashOutboxFolder();

void crashKitLogger(int level, const char* format, va_list args, void* userData);
void crashKitTransportSend(sentry_envelope_t* envelope, void* state);

// Posts every queued envelope, and every envelope an earlier run left in the
// outbox, one request at a time. A report is deleted when the server answers
// 2xx and stays queued otherwise. Does nothing without an endpoint.
void uploadCrashReports();
void uploadCrashReports(const CrashEndpoint& endpoint);

}  // namespace skelvane
