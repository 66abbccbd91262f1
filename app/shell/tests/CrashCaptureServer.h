#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <atomic>
#include <mutex>
#include <thread>

namespace skelvane::test {

struct CapturedRequest {
  QByteArray method;
  QByteArray path;
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
};

// A crash-report capture server on 127.0.0.1 (an ephemeral port), answering
// every request with the configured status. It serves on a thread of its own,
// so tests may block while the program under test posts.
class CrashCaptureServer {
 public:
  CrashCaptureServer();
  ~CrashCaptureServer();

  int port() const { return port_; }
  void setStatus(int status) { status_ = status; }
  QList<CapturedRequest> requests() const;
  // A DSN naming this server.
  QByteArray dsn(const QByteArray& key = "0123456789abcdef0123456789abcdef") const;

 private:
  void serve();
  void handle(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> status_{200};
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  QList<CapturedRequest> requests_;
  std::thread thread_;
};

}  // namespace skelvane::test
