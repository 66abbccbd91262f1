// The proxied chart-tile plug-ins against a local HTTPS tile proxy with a
// certificate authority made for the test: request paths and rows, the file
// cache, HTTP errors, aborts, and a server whose certificate is not trusted.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>
#include <QtLocation/private/qabstractgeotilecache_p.h>
#include <QtLocation/private/qgeotilefetcher_p.h>
#include <QtLocation/private/qgeotilespec_p.h>
#include <memory>

#include "PluginTestSupport.h"
#include "TileProxyServer.h"
#include "qgeomapreplytransasmaps.h"

namespace {

using zarvo::geoservices::testing::EngineOf;
using zarvo::geoservices::testing::TestAuthority;
using zarvo::geoservices::testing::TileProxyServer;

// The same image is encoded anew on each call and gives the same bytes, which lets the tests
// compare what arrived with a fresh call.
QByteArray TilePng() {
  QImage image(256, 256, QImage::Format_ARGB32);
  image.fill(QColor(10, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Runs the event loop until the condition holds or the time is up, and does not tell which, so
// callers check the condition again. A condition that is always false makes it a plain wait.
void Pump(const std::function<bool()>& done, int milliseconds = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
}

// The proxy answers every path with a tile, except rows 404 (not found) and
// 777 (held without answer).
TileProxyServer::Answer Serve(const QByteArray& target) {
  // The rows are those in the request, after a provider has counted them its own way. Row 404 at
  // zoom 10 stays 404 for navionicsmaps, but transasmaps would ask for 1023 - 404 = 619.
  const QUrlQuery query(QUrl::fromEncoded(target));
  if (query.queryItemValue("y") == "404") return {404, QByteArray("missing")};
  if (query.queryItemValue("y") == "777") return {200, QByteArray()};
  return {200, TilePng()};
}

// The two authorities are made once and shared by the suite, while each test gets its own server
// and cache folder. Request lists and cached files therefore start empty in each test.
class ChartProxy : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder comes first, because the authorities are made inside it.
    folder_ = new QTemporaryDir;
    trusted_ = new TestAuthority(TestAuthority::Make(folder_->path(), "trusted"));
    untrusted_ = new TestAuthority(TestAuthority::Make(folder_->path(), "untrusted"));
  }
  static void TearDownTestSuite() {
    delete trusted_;
    delete untrusted_;
    // Removed last, as it holds the files of both authorities.
    delete folder_;
  }

  void SetUp() override {
    server_ = std::make_unique<TileProxyServer>(*trusted_, Serve);
    ASSERT_TRUE(server_->Ready());
    cache_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", cache_->path().toUtf8());
  }

  // skelvane.conf naming the proxy of both providers and the test authority.
  void Configure(quint16 port, bool trustTheAuthority = true, const QString& token = QString()) {
    // The tests call this before making an engine. Calling it again overwrites the file, and the
    // tests then make a new engine for the new settings.
    const QString path = cache_->filePath("skelvane.conf");
    QFile config(path);
    config.open(QIODevice::WriteOnly);
    for (const char* key : {"transasmaps", "navionicsmaps"}) {
      config.write(QByteArray(key) + "ProxyHost=127.0.0.1:" + QByteArray::number(port) + "\n");
      // Leaving this line out gives a configuration that names the proxy but not its authority,
      // which the certificate test needs.
      if (trustTheAuthority) config.write(QByteArray(key) + "ProxyCaFile=" + trusted_->caFile.toUtf8() + "\n");
      if (!token.isEmpty()) config.write(QByteArray(key) + "ProxyToken=" + token.toUtf8() + "\n");
    }
    // Closing writes the buffered lines out before the variable leads a plug-in to the file.
    config.close();
    qputenv("SKELVANE_CONFIG", path.toUtf8());
  }

  // A tile that failed shows as finished with empty bytes. If finished is still false, no answer
  // came within the time allowed.
  struct Fetched {
    bool finished = false;
    QByteArray bytes;
    QString format;
  };

  // Asks an engine's fetcher for one tile, as a map would, and waits for it.
  static Fetched Fetch(QGeoTiledMappingManagerEngine& engine, const QGeoTileSpec& spec, int wait = 10000) {
    Fetched fetched;
    QGeoTileFetcher* fetcher = engine.tileFetcher();
    // The fetcher may report other tiles too, so only the one asked for is taken. The handler
    // refers to a local variable and must be disconnected before this function returns.
    auto connection = QObject::connect(
        fetcher, &QGeoTileFetcher::tileFinished,
        [&](const QGeoTileSpec& done, const QByteArray& bytes, const QString& format) {
          if (done == spec) fetched = {true, bytes, format};
        });
    // The first set holds the tiles to add and the second those to cancel, here none.
    fetcher->updateTileRequests({spec}, {});
    Pump([&] { return fetched.finished; }, wait);
    QObject::disconnect(connection);
    return fetched;
  }

  // Shared by all tests of the suite, unlike the server and the cache folder below.
  static QTemporaryDir* folder_;
  static TestAuthority* trusted_;
  static TestAuthority* untrusted_;
  std::unique_ptr<TileProxyServer> server_;
  std::unique_ptr<QTemporaryDir> cache_;
};

QTemporaryDir* ChartProxy::folder_ = nullptr;
TestAuthority* ChartProxy::trusted_ = nullptr;
TestAuthority* ChartProxy::untrusted_ = nullptr;

// The two providers number their rows differently. Transasmaps counts from the bottom, so row 2 at
// zoom 3 is sent as 8 - 1 - 2 = 5, while navionicsmaps sends row 2 unchanged.
TEST_F(ChartProxy, PathsAndRowsOfBothProviders) {
  Configure(server_->serverPort());
  std::unique_ptr<QGeoTiledMappingManagerEngine> transas(EngineOf("transasmaps", {}));
  std::unique_ptr<QGeoTiledMappingManagerEngine> navionics(EngineOf("navionicsmaps", {}));
  ASSERT_TRUE(transas && navionics);

  const Fetched south = Fetch(*transas, QGeoTileSpec("transasmaps", 1, 3, 5, 2));
  EXPECT_TRUE(south.finished);
  EXPECT_EQ(south.bytes, TilePng());
  EXPECT_EQ(south.format, "png");
  const Fetched north = Fetch(*navionics, QGeoTileSpec("navionicsmaps", 1, 3, 5, 2));
  EXPECT_EQ(north.bytes, TilePng());
  // At zoom 0 there is a single row, so both ways of counting give 0.
  Fetch(*transas, QGeoTileSpec("transasmaps", 1, 0, 0, 0));
  Fetch(*navionics, QGeoTileSpec("navionicsmaps", 1, 0, 0, 0));
  // The last column at zoom 21 is 2 to the power of 21 minus 1, or 2097151. The top row 0 turns
  // into the same number, which shows that the largest values come through whole.
  Fetch(*transas, QGeoTileSpec("transasmaps", 1, 21, 2097151, 0));
  EXPECT_EQ(server_->targets(), QList<QByteArray>({"/transas/getTile.aspx?z=3&x=5&y=5",
                                                   "/navionics/getTile.aspx?z=3&x=5&y=2",
                                                   "/transas/getTile.aspx?z=0&x=0&y=0",
                                                   "/navionics/getTile.aspx?z=0&x=0&y=0",
                                                   "/transas/getTile.aspx?z=21&x=2097151&y=2097151"}));
}

TEST_F(ChartProxy, TilesLandInTheFileCache) {
  Configure(server_->serverPort());
  QTemporaryDir chosen;
  std::unique_ptr<QGeoTiledMappingManagerEngine> transas(
      EngineOf("transasmaps", {{"transasmaps.cachefolder", chosen.path()}}));
  std::unique_ptr<QGeoTiledMappingManagerEngine> navionics(EngineOf("navionicsmaps", {}));
  ASSERT_TRUE(Fetch(*transas, QGeoTileSpec("transasmaps", 1, 4, 3, 7)).finished);
  ASSERT_TRUE(Fetch(*navionics, QGeoTileSpec("navionicsmaps", 1, 4, 3, 7)).finished);
  Pump([] { return false; }, 300);  // the engine stores what the fetcher handed on, queued
  // The name holds map type 1, zoom 4, column 3 and row 7. The row is the map's own, not the 16 -
  // 1 - 7 = 8 that transasmaps sends to the proxy.
  const QStringList chosenFiles = QDir(chosen.path()).entryList({"transasmaps-1-4-3-7*"}, QDir::Files);
  ASSERT_EQ(chosenFiles.size(), 1);
  QFile stored(chosen.filePath(chosenFiles.first()));
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), TilePng());
  // Navionicsmaps was given no folder, so its file belongs in the default one below the test's
  // cache directory.
  const QDir defaultFolder(QAbstractGeoTileCache::baseCacheDirectory() + "navionicsmaps");
  EXPECT_EQ(defaultFolder.entryList({"navionicsmaps-1-4-3-7*"}, QDir::Files).size(), 1);
}

TEST_F(ChartProxy, NotFoundLeavesTheTileEmptyAndTheNextRequestGoesOut) {
  Configure(server_->serverPort());
  std::unique_ptr<QGeoTiledMappingManagerEngine> navionics(EngineOf("navionicsmaps", {}));
  // Navionicsmaps is used because it sends rows unchanged, so that row 404 reaches the proxy as
  // 404.
  const Fetched missing = Fetch(*navionics, QGeoTileSpec("navionicsmaps", 1, 10, 3, 404));
  EXPECT_TRUE(missing.finished);
  EXPECT_TRUE(missing.bytes.isEmpty());
  // Shows that a failed tile does not block the fetcher's queue.
  const Fetched next = Fetch(*navionics, QGeoTileSpec("navionicsmaps", 1, 10, 3, 405));
  EXPECT_EQ(next.bytes, TilePng());
  // Exactly two requests also means that the missing tile was not asked for again.
  EXPECT_EQ(server_->targets().size(), 2);
}

// The server answers on the right address, but its certificate comes from an authority the
// configuration does not name. The tile must end empty, and the server must not have seen a
// request path.
TEST_F(ChartProxy, AnUntrustedCertificateLetsNoRequestThrough) {
  TileProxyServer impostor(*untrusted_, Serve);
  ASSERT_TRUE(impostor.Ready());
  Configure(impostor.serverPort());
  std::unique_ptr<QGeoTiledMappingManagerEngine> transas(EngineOf("transasmaps", {}));
  const Fetched refused = Fetch(*transas, QGeoTileSpec("transasmaps", 1, 3, 5, 2));
  // The refusal still has to end the tile, or a map would wait for it forever.
  EXPECT_TRUE(refused.finished);
  EXPECT_TRUE(refused.bytes.isEmpty());
  EXPECT_TRUE(impostor.targets().isEmpty());
  EXPECT_EQ(impostor.handshakes(), 0);

  // Not even the right authority's server passes when the configuration
  // does not name that authority.
  Configure(server_->serverPort(), false);
  // A new engine is made for the changed configuration.
  std::unique_ptr<QGeoTiledMappingManagerEngine> unconfigured(EngineOf("transasmaps", {}));
  EXPECT_TRUE(Fetch(*unconfigured, QGeoTileSpec("transasmaps", 1, 3, 5, 2)).bytes.isEmpty());
  EXPECT_TRUE(server_->targets().isEmpty());
}

TEST_F(ChartProxy, NoHostConfiguredSendsNothing) {
  // The file is never created, so no proxy host is known. The tile must still finish, empty, and
  // the running server must stay unasked.
  qputenv("SKELVANE_CONFIG", cache_->filePath("absent.conf").toUtf8());
  std::unique_ptr<QGeoTiledMappingManagerEngine> transas(EngineOf("transasmaps", {}));
  const Fetched nothing = Fetch(*transas, QGeoTileSpec("transasmaps", 1, 3, 5, 2));
  EXPECT_TRUE(nothing.finished);
  EXPECT_TRUE(nothing.bytes.isEmpty());
  EXPECT_TRUE(server_->targets().isEmpty());
}

TEST_F(ChartProxy, RepliesEndAsThePartsOfTheTransferEnd) {
  // Replies are built here straight from network replies, without engine or fetcher, so that their
  // state can be watched and aborted. The network manager is declared first and so outlives them
  // all.
  QNetworkAccessManager network;
  QNetworkRequest request;
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  QFile ca(trusted_->caFile);
  ca.open(QIODevice::ReadOnly);
  // The test authority is added to the default ones. Without it the proxy's certificate would be
  // refused and no reply would carry data.
  ssl.setCaCertificates(ssl.caCertificates() + QSslCertificate::fromDevice(&ca));
  request.setSslConfiguration(ssl);
  auto url = [&](int row) {
    return QUrl(QStringLiteral("https://127.0.0.1:%1/transas/getTile.aspx?z=3&x=1&y=%2")
                    .arg(server_->serverPort())
                    .arg(row));
  };

  // A tile of map 2 comes as JPEG, any other as PNG.
  request.setUrl(url(1));
  QGeoMapReplyTransasmaps objects(network.get(request), QGeoTileSpec("transasmaps", 2, 3, 1, 1));
  Pump([&] { return objects.isFinished(); });
  // The format follows from the map id and not from the data: the proxy sent PNG bytes here as
  // well, as the next line shows.
  EXPECT_EQ(objects.mapImageFormat(), "jpeg");
  EXPECT_EQ(objects.mapImageData(), TilePng());

  // Not found: finished, not cached, no data, no error.
  request.setUrl(url(404));
  QGeoMapReplyTransasmaps missing(network.get(request), QGeoTileSpec("transasmaps", 1, 3, 1, 404));
  Pump([&] { return missing.isFinished(); });
  EXPECT_TRUE(missing.isFinished());
  EXPECT_FALSE(missing.isCached());
  EXPECT_TRUE(missing.mapImageData().isEmpty());
  EXPECT_EQ(missing.error(), QGeoTiledMapReply::NoError);

  // Aborted while the proxy holds the answer; a second abort does nothing.
  request.setUrl(url(777));
  QGeoMapReplyTransasmaps held(network.get(request), QGeoTileSpec("transasmaps", 1, 3, 1, 777));
  // The third request, after rows 1 and 404, is the held one. Waiting until the proxy has seen it
  // makes sure that the abort meets a transfer in progress.
  Pump([&] { return server_->targets().size() == 3; });
  EXPECT_FALSE(held.isFinished());
  // Set up before the abort, so that it counts every finished signal from there on.
  QSignalSpy finished(&held, &QGeoTiledMapReply::finished);
  held.abort();
  Pump([&] { return held.isFinished(); });
  EXPECT_TRUE(held.isFinished());
  EXPECT_FALSE(held.isCached());
  EXPECT_TRUE(held.mapImageData().isEmpty());
  held.abort();
  // Gives a second signal, if one were queued, time to arrive before the count is checked.
  Pump([] { return false; }, 100);
  EXPECT_EQ(finished.count(), 1);
}

TEST_F(ChartProxy, AConfiguredTokenGoesAlongAsABearerToken) {
  // Only this server is named in the configuration, so its lists hold just the one request made
  // below.
  TileProxyServer server(*trusted_, Serve);
  // The token travels in a header, never in the URL that logs would show.
  Configure(server.serverPort(), true, "s3cret");
  std::unique_ptr<QGeoTiledMappingManagerEngine> transas(EngineOf("transasmaps", {}));
  EXPECT_EQ(Fetch(*transas, QGeoTileSpec("transasmaps", 1, 2, 1, 1)).bytes, TilePng());
  ASSERT_EQ(server.targets().size(), 1);
  EXPECT_FALSE(server.targets().first().contains("s3cret"));
  // One entry for one request, with the token behind the scheme name.
  EXPECT_EQ(server.authorizations(), QList<QByteArray>({"Bearer s3cret"}));
}

}  // namespace

int main(int argc, char** argv) {
  // Network traffic and queued signals need an application object, though Pump drives the events
  // and exec is not called. Each test that makes an engine sets SKELVANE_CONFIG itself.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
