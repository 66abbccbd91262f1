/*
 * Plays the crash-report server for tests over plain sockets. The constructor opens a loopback
 * listener and starts a thread that accepts connections and handles them one at a time: read a
 * request, store it, answer with the configured status. Tests read the stored requests from their
 * own thread, so a mutex guards the list, while the status and the stop flag are atomics.
 */
#include "CrashCaptureServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace skelvane::test {

CrashCaptureServer::CrashCaptureServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 16);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, since the thread uses the listener at once.
  thread_ = std::thread([this] { serve(); });
}

// The listener is closed only after the join, so the thread cannot poll a closed descriptor. An
// idle thread notices the flag within about 50 ms, the poll timeout in serve.
CrashCaptureServer::~CrashCaptureServer() {
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

QList<CapturedRequest> CrashCaptureServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// The project is 2, so an upload path derived from it is /api/2/envelope/.
QByteArray CrashCaptureServer::dsn(const QByteArray& key) const {
  return "http://" + key + "@127.0.0.1:" + QByteArray::number(port_) + "/2";
}

void CrashCaptureServer::serve() {
  while (!stopping_) {
    pollfd wait {listener_, POLLIN, 0};
    if (::poll(&wait, 1, 50) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client >= 0) handle(client);
  }
}

void CrashCaptureServer::handle(int client) {
  QByteArray data;
  char buffer[8192];
  int headerEnd = -1;
  qint64 contentLength = 0;
  CapturedRequest request;
  while (true) {
    pollfd wait {client, POLLIN, 0};
    if (::poll(&wait, 1, 5000) <= 0) break;
    const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    data.append(buffer, static_cast<int>(got));
    // Searches all bytes so far, so a blank line split across two reads is still found. The
    // headers are parsed once, when it first appears.
    if (headerEnd < 0 && (headerEnd = data.indexOf("\r\n\r\n")) >= 0) {
      const QList<QByteArray> lines = data.left(headerEnd).split('\n');
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      request.method = first.value(0);
      request.path = first.value(1);
      for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
          request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
      }
      // A missing header gives 0, and the request then ends with its headers.
      contentLength = request.headers.value("content-length").toLongLong();
    }
    // The 4 is the length of the blank-line marker: with headerEnd 100 and a length of 20, reading
    // stops at 124 bytes.
    if (headerEnd >= 0 && data.size() - (headerEnd + 4) >= contentLength) break;
  }
  // Without complete headers nothing is stored, though the client still gets an answer.
  if (headerEnd >= 0) {
    request.body = data.mid(headerEnd + 4, static_cast<int>(contentLength));
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.append(request);
  }
  const QByteArray body = "{\"id\":\"captured\"}";
  const QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_.load()) + " Status\r\nContent-Type: application/json\r\n"
                           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  ::send(client, reply.constData(), static_cast<size_t>(reply.size()), MSG_NOSIGNAL);
  ::close(client);
}

}  // namespace skelvane::test
