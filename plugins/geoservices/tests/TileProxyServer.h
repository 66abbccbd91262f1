/*
 * Gives tests a local HTTPS endpoint with its own chain of trust. TestAuthority::Make has openssl
 * write the PEM files, the server's constructor loads the certificate and key from them and starts
 * listening, and Ready tells whether that worked. Each connection becomes a QSslSocket whose
 * decrypted bytes gather in buffers_ until a request head is complete; the request is then
 * recorded and the handler decides the reply. Everything after construction is driven by socket
 * signals, so the server's thread needs a running event loop.
 */
#ifndef ZARVO_GEOSERVICES_TESTS_TILE_PROXY_SERVER_H
#define ZARVO_GEOSERVICES_TESTS_TILE_PROXY_SERVER_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <functional>

namespace zarvo::geoservices::testing {

// A certificate authority and a server certificate for 127.0.0.1 that it
// signed, made with the openssl tool in a folder of the test.
struct TestAuthority {
  QString caFile;
  QString serverCertificateFile;
  QString serverKeyFile;

  // False also when openssl cannot be started or needs more than 30 seconds. Relative file names
  // in the arguments resolve against the folder.
  static bool Run(const QString& folder, const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
  }

  // The steps depend on each other's files: curve parameters, authority, server request,
  // extensions, signature. Each file name starts with the given name, so two authorities with
  // different names can share a folder.
  static TestAuthority Make(const QString& folder, const QString& name) {
    const QString ec = QStringLiteral("ec:") + folder + "/" + name + "-curve.pem";
    Run(folder, {"ecparam", "-name", "prime256v1", "-out", name + "-curve.pem"});
    Run(folder, {"req", "-x509", "-newkey", ec, "-nodes", "-keyout", name + "-ca.key", "-out", name + "-ca.pem",
                 "-days", "2", "-subj", "/CN=" + name + " test authority"});
    Run(folder, {"req", "-newkey", ec, "-nodes", "-keyout", name + "-server.key", "-out", name + "-server.csr",
                 "-subj", "/CN=127.0.0.1"});
    QFile extensions(folder + "/" + name + "-server.ext");
    extensions.open(QIODevice::WriteOnly);
    // TLS clients match an IP host against the subject alternative name, so the address must stand
    // here and not only in the common name.
    extensions.write("basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n");
    // QFile buffers its writes; closing puts the text on disk before openssl reads it.
    extensions.close();
    Run(folder, {"x509", "-req", "-in", name + "-server.csr", "-CA", name + "-ca.pem", "-CAkey", name + "-ca.key",
                 "-CAcreateserial", "-out", name + "-server.pem", "-days", "2", "-extfile", name + "-server.ext"});
    return {folder + "/" + name + "-ca.pem", folder + "/" + name + "-server.pem", folder + "/" + name + "-server.key"};
  }
};

// An HTTPS server on 127.0.0.1 that answers each GET through a handler and
// remembers the path and query of every request it could read. A handler
// that returns a null body holds the request unanswered.
class TileProxyServer : public QTcpServer {
 public:
  struct Answer {
    int status = 200;
    // A default Answer has a null body and so holds the request. An empty body that is not null is
    // answered, with Content-Length 0.
    QByteArray body;
  };
  using Handler = std::function<Answer(const QByteArray& target)>;

  TileProxyServer(const TestAuthority& authority, Handler handler) : handler_(std::move(handler)) {
    QFile certificate(authority.serverCertificateFile);
    certificate.open(QIODevice::ReadOnly);
    certificate_ = QSslCertificate(&certificate, QSsl::Pem);
    QFile key(authority.serverKeyFile);
    key.open(QIODevice::ReadOnly);
    key_ = QSslKey(&key, QSsl::Ec, QSsl::Pem);
    // Without a port argument the system picks a free one; serverPort() tells which.
    listen(QHostAddress::LocalHost);
  }

  bool Ready() const { return isListening() && !certificate_.isNull() && !key_.isNull(); }
  QList<QByteArray> targets() const { return targets_; }
  QList<QByteArray> authorizations() const { return authorizations_; }
  int handshakes() const { return handshakes_; }

 protected:
  // The connection never enters the server's pending queue, so nextPendingConnection() does not
  // return it. Certificate and key must be set before startServerEncryption().
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setLocalCertificate(certificate_);
    socket->setPrivateKey(key_);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(socket, &QSslSocket::encrypted, this, [this] { ++handshakes_; });
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
  }

 private:
  void Read(QSslSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    // A head may arrive in several pieces; until the blank line is there, the bytes stay in the
    // buffer for the next call.
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = buffer.left(end);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    buffer.remove(0, end + 4);
    if (requestLine.size() < 2) return;
    targets_ << requestLine[1];
    for (const QByteArray& line : head.split('\n')) {
      // Splitting at the line feed leaves a carriage return, which trimmed() removes:
      // "Authorization: Basic abc\r" is stored as "Basic abc".
      if (line.toLower().startsWith("authorization:")) authorizations_ << line.mid(14).trimmed();
    }
    const Answer answer = handler_(requestLine[1]);
    if (answer.body.isNull()) return;  // held
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) +
                          (answer.status == 200 ? " OK" : " Not Found") + "\r\nContent-Length: " +
                          QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    socket->write(response);
    // Closes only after the response still waiting in the socket has been written.
    socket->disconnectFromHost();
  }

  Handler handler_;
  QSslCertificate certificate_;
  QSslKey key_;
  QList<QByteArray> targets_;
  QList<QByteArray> authorizations_;
  QHash<QSslSocket*, QByteArray> buffers_;
  int handshakes_ = 0;
};

}  // namespace zarvo::geoservices::testing

#endif
