/*
 * Drives crash reports along their whole path: an envelope handed to the kit's transport becomes a
 * file in the outbox folder and an entry in the queue, and uploadCrashReports posts it to an
 * endpoint parsed from a DSN. CrashCaptureServer plays the receiving side and keeps the requests
 * for inspection. The last tests start the crash kit itself on a temporary database folder and
 * check what it hands over, drops or logs. Queue and outbox outlive a single test, so the fixture
 * empties both before and after each one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "CrashCaptureServer.h"
#include "ShellTestEnvironment.h"
#include "base/DataPaths.h"
#include "shell/CrashKit.h"
#include "shell/CrashReportTransport.h"
#include "shell/MessageHandler.h"

namespace skelvane {
namespace {

using test::CrashCaptureServer;

class CrashReportTest : public ::testing::Test {
 protected:
  void SetUp() override { clearOutbox(); }
  void TearDown() override { clearOutbox(); }

  // Both places have to be emptied: an upload also posts outbox files that no queue entry refers
  // to, so a file left behind would show up as an extra request in a later test.
  static void clearOutbox() {
    for (const QueuedCrashReport& report : crashReportQueue().items()) crashReportQueue().remove(report.filePath);
    QDir(crashOutboxFolder()).removeRecursively();
  }
  static QStringList outboxFiles() {
    return QDir(crashOutboxFolder()).entryList({QStringLiteral("*.envelope")}, QDir::Files, QDir::Name);
  }
  // Takes the place of the kit calling its transport. The length is passed explicitly, so an
  // envelope is taken by its size and not up to a terminating zero.
  static void hand(const QByteArray& bytes) {
    crashKitTransportSend(sentry_envelope_from_bytes(bytes.constData(), static_cast<size_t>(bytes.size())), nullptr);
  }
};

TEST_F(CrashReportTest, EndpointFromDsn) {
  const CrashEndpoint endpoint = crashEndpointFromDsn(QStringLiteral("http://0123456789abcdef0123456789abcdef@crash.example.org:9000/2"));
  EXPECT_EQ(endpoint.uploadUrl.toString(), QStringLiteral("http://crash.example.org:9000/api/2/envelope/"));
  EXPECT_EQ(endpoint.publicKey, QStringLiteral("0123456789abcdef0123456789abcdef"));
  // A DSN without a port gets 9000, not the usual port 80 of http.
  EXPECT_EQ(crashEndpointFromDsn(QStringLiteral("http://key@crash.example.org/7")).uploadUrl.port(), 9000);
  // In order: nothing at all, text that is no URL, a DSN without a key, and a DSN with a key but
  // no host. Each has to give an invalid endpoint.
  for (const char* bad : {"", "not a url", "http://crash.example.org:9000/2", "http://key@:9000/2"})
    EXPECT_FALSE(crashEndpointFromDsn(QString::fromLatin1(bad)).isValid()) << bad;
}

TEST_F(CrashReportTest, EachEnvelopeIsItsOwnFileAndIsDeletedAfterA2xx) {
  hand("envelope one\n");
  // 1013 bytes in all, so the second report differs from the first in size as well as in text, and
  // the order of the two requests can be told from their bodies.
  hand(QByteArray("envelope two\n") + QByteArray(1000, 'x'));
  ASSERT_EQ(outboxFiles().size(), 2);
  ASSERT_EQ(crashReportQueue().items().size(), 2);

  CrashCaptureServer server;
  uploadCrashReports(crashEndpointFromDsn(QString::fromLatin1(server.dsn())));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2);
  // The body travels as Base64, so it is decoded before it is compared with the bytes handed in.
  EXPECT_EQ(QByteArray::fromBase64(requests.at(0).body), QByteArray("envelope one\n"));
  EXPECT_TRUE(QByteArray::fromBase64(requests.at(1).body).startsWith("envelope two\n"));
  const auto& headers = requests.at(0).headers;
  EXPECT_EQ(requests.at(0).method, QByteArray("POST"));
  EXPECT_EQ(requests.at(0).path, QByteArray("/api/2/envelope/"));
  EXPECT_EQ(headers.value("content-type"), QByteArray("application/x-sentry-envelope"));
  EXPECT_EQ(headers.value("user-agent"), QByteArray("sentry.native/0.4.11"));
  // The expected header is constant down to its timestamp: an upload that put the current time
  // there would fail this check.
  EXPECT_EQ(headers.value("x-sentry-auth"),
            QByteArray("Sentry sentry_key=0123456789abcdef0123456789abcdef, sentry_version=7, "
                       "sentry_timestamp=1535376240291, sentry_client=sentry.native/0.4.11"));
  // Base64 of 13 bytes: four characters per three bytes, rounded up.
  EXPECT_EQ(headers.value("content-length"), QByteArray("20"));
  EXPECT_TRUE(outboxFiles().isEmpty());
  EXPECT_TRUE(crashReportQueue().items().isEmpty());
}

TEST_F(CrashReportTest, AFailedUploadKeepsTheReportForTheNextRun) {
  hand("kept envelope\n");
  CrashCaptureServer server;
  // The status applies to the requests that follow, so the same server can first refuse the report
  // and later take it.
  server.setStatus(500);
  const CrashEndpoint endpoint = crashEndpointFromDsn(QString::fromLatin1(server.dsn()));
  uploadCrashReports(endpoint);
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_EQ(outboxFiles().size(), 1);

  // A new run has an empty queue; the outbox file is posted again.
  for (const QueuedCrashReport& report : crashReportQueue().items()) crashReportQueue().remove(report.filePath);
  // 202 and not 200, to show that other 2xx answers also count as delivered and let the file be
  // deleted.
  server.setStatus(202);
  uploadCrashReports(endpoint);
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_EQ(QByteArray::fromBase64(server.requests().at(1).body), QByteArray("kept envelope\n"));
  EXPECT_TRUE(outboxFiles().isEmpty());
}

TEST_F(CrashReportTest, AnUnreachableServerKeepsTheReport) {
  hand("nobody listens\n");
  // Declared outside the block because it has to outlive the server: the DSN names a port that was
  // really in use, and once the block ends nothing listens there.
  CrashEndpoint endpoint;
  {
    CrashCaptureServer closed;
    endpoint = crashEndpointFromDsn(QString::fromLatin1(closed.dsn()));
  }
  uploadCrashReports(endpoint);
  EXPECT_EQ(outboxFiles().size(), 1);
  // The report stays in the queue as well as on disk, so a later upload in the same run still
  // finds it.
  EXPECT_EQ(crashReportQueue().items().size(), 1);
}

TEST_F(CrashReportTest, NoEndpointPostsNothing) {
  hand("queued\n");
  CrashCaptureServer server;
  uploadCrashReports(CrashEndpoint{});
  uploadCrashReports();  // skelvane.conf names no endpoint
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_EQ(outboxFiles().size(), 1);
}

TEST_F(CrashReportTest, KitHandsEarlierCrashesToTheTransportOnlyWithAnEndpoint) {
  QTemporaryDir database;
  // Makes crash-1000-42, crash-1001-42 and crash-1002-42, so the order of the names is also the
  // order of the crashes.
  for (int i = 0; i < 3; ++i)
    test::writeFile(database.filePath(QStringLiteral("crash-100%1-42.envelope").arg(i)), "crash " + QByteArray::number(i));
  test::writeFile(database.filePath(QStringLiteral("crash-1009-42.part")), "half written");

  // Without an endpoint the crash files stay.
  sentry_options_t* options = sentry_options_new();
  // The kit takes the path as a C string, so it is encoded the way the system encodes file names.
  sentry_options_set_database_path(options, QFile::encodeName(database.path()).constData());
  sentry_options_set_transport(options, sentry_transport_new(crashKitTransportSend));
  sentry_init(options);
  sentry_close();
  EXPECT_EQ(QDir(database.path()).entryList({QStringLiteral("crash-*.envelope")}).size(), 3);
  // The half-written file goes at this start although there is no endpoint; only complete
  // envelopes are kept.
  EXPECT_FALSE(QFileInfo::exists(database.filePath(QStringLiteral("crash-1009-42.part"))));
  EXPECT_TRUE(outboxFiles().isEmpty());

  options = sentry_options_new();
  sentry_options_set_database_path(options, QFile::encodeName(database.path()).constData());
  sentry_options_set_transport(options, sentry_transport_new(crashKitTransportSend));
  // The DSN is the only difference from the first start. Nothing needs to listen on its port:
  // handing over only fills the queue and the outbox, and this test never calls
  // uploadCrashReports.
  sentry_options_set_dsn(options, "http://0123456789abcdef0123456789abcdef@127.0.0.1:9/2");
  sentry_init(options);
  sentry_close();
  EXPECT_TRUE(QDir(database.path()).entryList({QStringLiteral("crash-*.envelope")}).isEmpty());
  ASSERT_EQ(crashReportQueue().items().size(), 3);
  // The oldest crash comes first in the queue, and its content is held there as Base64 already.
  EXPECT_EQ(QByteArray::fromBase64(crashReportQueue().items().at(0).base64), QByteArray("crash 0"));
  EXPECT_EQ(outboxFiles().size(), 3);
}

TEST_F(CrashReportTest, KeepsOnlyTheNewestCrashesWithoutAnEndpoint) {
  QTemporaryDir database;
  // Five files too many, numbered from 1000. The numbers have the same width, so sorting by name
  // sorts by age; dropping 1000 to 1004 leaves 1005 as the oldest one kept.
  for (int i = 0; i < kKeptCrashReports + 5; ++i)
    test::writeFile(database.filePath(QStringLiteral("crash-%1-1.envelope").arg(1000 + i)), "crash");
  sentry_options_t* options = sentry_options_new();
  sentry_options_set_database_path(options, QFile::encodeName(database.path()).constData());
  sentry_init(options);
  sentry_close();
  const QStringList kept = QDir(database.path()).entryList({QStringLiteral("crash-*.envelope")}, QDir::Files, QDir::Name);
  ASSERT_EQ(kept.size(), kKeptCrashReports);
  EXPECT_EQ(kept.first(), QStringLiteral("crash-1005-1.envelope"));
}

TEST_F(CrashReportTest, KitMessagesReachTheLogWithTheirLevel) {
  const QString log = logFilePath(QDateTime::currentDateTime());
  // crashKitLogger takes a va_list, which can only be made inside a variadic function, hence this
  // wrapper.
  auto logThrough = [](int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    crashKitLogger(level, format, args, nullptr);
    va_end(args);
  };
  logThrough(SENTRY_LEVEL_ERROR, "kit error %d of %s", 7, "tests");
  logThrough(SENTRY_LEVEL_WARNING, "kit warning");
  // 12 is none of the kit's levels; such a message is still logged, as Debug.
  logThrough(12, "kit odd level");
  const QByteArray text = test::readFile(log);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("Critical\\[[0-9:]{8}\\]: kit error 7 of tests \\(:0, \\)\n"))
                  .match(QString::fromUtf8(text))
                  .hasMatch());
  EXPECT_TRUE(text.contains("]: kit warning (:0, )\n"));
  EXPECT_TRUE(text.contains("Debug["));
}

}  // namespace
}  // namespace skelvane
