/*
 * Runs the buoy chain from text to screen: formatting of observations and records, the source that
 * reads a KML file and reports through signals, and the model that finds or downloads such a file
 * and hands it to that source. The source tests write generated KML with a fixed clock; the model
 * tests log in once for the suite and fetch from a local service through a real WeatherLoader.
 * Both record signals as strings in order, so most tests start an operation, wait for its closing
 * event and compare the whole sequence. Unit settings are shared by the process, so tests that
 * check formatted text choose units first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include "LocalServiceFixture.h"
#include "ShellTestEnvironment.h"
#include "base/ServiceRegistry.h"
#include "data/BuoyDataSource.h"
#include "data/BuoysDataModel.h"
#include "data/DataServiceSession.h"
#include "data/WeatherLoader.h"
#include "weather/MeteoEntityAssistant.h"

namespace skelvane {
namespace {

using test::waitUntil;

// Two look-alike characters that compare as different: observation texts carry the degree sign,
// the latitude and longitude of a record the ring above.
const QString kDegree = QStringLiteral("\u00B0");
const QString kRing = QStringLiteral("\u02DA");

// Unit types: 1 speed, 2 pressure, 3 temperature, 6 wave height.
void chooseUnits(int speed, int pressure, int temperature, int waveHeight) {
  // Writes to the settings held by the process-wide registry, so a choice stays in force for later
  // tests until they make their own.
  const auto settings = ServiceRegistry::instance().appSettings();
  settings->setUnitValue(1, speed);
  settings->setUnitValue(2, pressure);
  settings->setUnitValue(3, temperature);
  settings->setUnitValue(6, waveHeight);
}

// The expected text is spelled out in full, spacing and trailing break included, because the
// comparison is exact.
struct ObservationCase {
  const char* what;
  BuoyObservation observation;
  QString html;
};

// Values go in as the feed has them (knots, inches of mercury, Fahrenheit, feet, nautical miles)
// and come out converted: 30.0 inHg becomes 1016 hPa, 44.6 F becomes 7 C, 13.1 ft becomes 3.99 m
// and 5 miles become 9.26 km. An unknown type keeps its name but shows no value, a missing name
// gives an empty text, and names are trimmed and escaped.
TEST(BuoyHtmlTest, ObservationsShowTheirValuesInTheUsersUnits) {
  chooseUnits(5, 17, 33, 51);  // knots, hPa, degrees Celsius, metres
  const ObservationCase cases[] = {
      // The feed writes wind speeds in knots: they stay as they stand.
      {"wind in knots", {QStringLiteral("Winds"), 1, 24.1f, 248.0f},
       QStringLiteral("<b>  Winds</b>: 24.1 knots, 248") + kDegree + QStringLiteral("<br /> ")},
      {"pressure", {QStringLiteral("Atmospheric Pressure"), 2, 30.0f, 0.0f},
       QStringLiteral("<b>  Atmospheric Pressure</b>: 1016 hPa<br /> ")},
      {"freezing air", {QStringLiteral("Air Temperature"), 8, 32.0f, 0.0f},
       QStringLiteral("<b>  Air Temperature</b>: 0 C") + kDegree + QStringLiteral("<br /> ")},
      {"dew point", {QStringLiteral("Dew Point"), 256, 44.6f, 0.0f},
       QStringLiteral("<b>  Dew Point</b>: 7 C") + kDegree + QStringLiteral("<br /> ")},
      {"wave height", {QStringLiteral("Significant Wave Height"), 16, 13.1f, 0.0f},
       QStringLiteral("<b>  Significant Wave Height</b>: 3.99 m<br /> ")},
      {"visibility", {QStringLiteral("Visibility"), 128, 5.0f, 0.0f},
       QStringLiteral("<b>  Visibility</b>: 9.26 km<br /> ")},
      {"wave period", {QStringLiteral("Dominant Wave period"), 17, 8.4f, 0.0f},
       QStringLiteral("<b>  Dominant Wave period</b>: 8 sec<br /> ")},
      {"wave direction", {QStringLiteral("Mean Wave Direction"), 18, 225.0f, 0.0f},
       QStringLiteral("<b>  Mean Wave Direction</b>: 225") + kDegree + QStringLiteral("<br /> ")},
      {"unknown type", {QStringLiteral(" Salinity "), 0, 35.0f, 0.0f}, QStringLiteral("<b>  Salinity</b>: <br /> ")},
      {"no name", {QString(), 1, 10.0f, 225.0f}, QString()},
      {"markup in the name", {QStringLiteral("<i>Tide</i> & co"), 64, 3.281f, 0.0f},
       QStringLiteral("<b>  &lt;i&gt;Tide&lt;/i&gt; &amp; co</b>: 1.00 m<br /> ")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.observation.toHtml(), c.html) << c.what;

  // With the other unit set, pressure, temperature and tide leave in the unit they arrived in, so
  // only rounding applies (54.1 F shows as 54), while 10 knots now become 5.1 m/s.
  chooseUnits(2, 22, 34, 52);  // m/s, inHg, degrees Fahrenheit, feet
  EXPECT_EQ(BuoyObservation(QStringLiteral("Winds"), 1, 10.0f, 225.0f).toHtml(),
            QStringLiteral("<b>  Winds</b>: 5.1 m/s, 225") + kDegree + QStringLiteral("<br /> "));
  EXPECT_EQ(BuoyObservation(QStringLiteral("Atmospheric Pressure"), 2, 29.71f, 0.0f).toHtml(),
            QStringLiteral("<b>  Atmospheric Pressure</b>: 29.71 inHg<br /> "));
  EXPECT_EQ(BuoyObservation(QStringLiteral("Water Temperature"), 32, 54.1f, 0.0f).toHtml(),
            QStringLiteral("<b>  Water Temperature</b>: 54 F") + kDegree + QStringLiteral("<br /> "));
  EXPECT_EQ(BuoyObservation(QStringLiteral("Tide (ft)"), 64, 1.12f, 0.0f).toHtml(),
            QStringLiteral("<b>  Tide (ft)</b>: 1.12 ft<br /> "));
  // Puts the first unit set back, since the settings outlive this test.
  chooseUnits(5, 17, 33, 51);
}

TEST(BuoyHtmlTest, ARecordShowsItsPositionAndItsObservationsOrNoRecentData) {
  chooseUnits(5, 17, 33, 51);
  // The sign turns into a letter and the number is shown without it: -33.456 gives 33.46 S. A
  // longitude of exactly zero counts as east.
  BuoyRecord south(0, QStringLiteral("Cape Point"), -33.456, 0.0);
  EXPECT_EQ(south.toHtml(), QStringLiteral("Latitude: 33.46") + kRing + QStringLiteral("S Longitude: 0.00") + kRing +
                                QStringLiteral("E<br/><br/><b> No recent data </b><br/>"));
  BuoyRecord west(1, QStringLiteral("K4"), 55.4, -12.2);
  west.setObservations({{QStringLiteral("Winds"), 1, 24.1f, 248.0f}, {QStringLiteral("Visibility"), 128, 5.0f, 0.0f}});
  // A record's text is its position followed by the texts of its observations in their order; the
  // "No recent data" line appears only when there are none.
  EXPECT_EQ(west.toHtml(), QStringLiteral("Latitude: 55.40") + kRing + QStringLiteral("N Longitude: 12.20") + kRing +
                               QStringLiteral("W<br/><br/>") + west.observations()[0].toHtml() +
                               west.observations()[1].toHtml());
}

// A KML document of `count` buoys; observation times counted back from `now`.
QByteArray buoyKml(int count, const QDateTime& now, const QString& firstName = QStringLiteral("Buoy 0")) {
  QByteArray kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml><Document>\n";
  for (int i = 0; i < count; ++i) {
    // Ages run from zero to seven hours and then repeat, so buoys 5, 6 and 7 of each eight are at
    // or over the five-hour limit at which the status changes.
    const QDateTime observed = now.addSecs(-3600 * (i % 8));
    const QString name = i == 0 ? firstName.toHtmlEscaped() : QStringLiteral("Buoy %1").arg(i);
    // The first arg() call fills %1 and %2 together and each later one the lowest placeholder
    // left. Buoy 3 thus gets 13 kts, the moored buoy icon, longitude -168.5 and latitude -59.25;
    // even numbers get the ship icon.
    kml += QStringLiteral(
               "<Placemark><name>%1</name><description><![CDATA[<b>Last Updated:</b> %2<br />"
               "<b>Winds:</b> SW (225&#176;) %3 kts<br /><b>Atmospheric Pressure:</b> 30.00 in (1015.9 mb)<br />]]>"
               "</description><Style><IconStyle><Icon><href>https://buoys.example/images/%4</href></Icon></IconStyle>"
               "</Style><LookAt><longitude>%5</longitude><latitude>%6</latitude></LookAt></Placemark>\n")
               .arg(name, observed.toString(QStringLiteral("MM/dd/yyyy HHmm 'UTC'")))
               .arg(10 + i)
               .arg(QLatin1String(i % 2 ? "mooredbuoyicon.png" : "ship.png"))
               .arg(-170.0 + i * 0.5)
               .arg(-60.0 + i * 0.25)
               .toUtf8();
  }
  return kml + "</Document></kml>\n";
}

// The source's signals as the GUI thread receives them.
struct SourceLog : QObject {
  // Passing this as the context makes the slots run on the log's own thread, even when the source
  // emits from another one, and ends the connections when the log is destroyed.
  explicit SourceLog(IBuoyDataSource& source) {
    // The slots below capture by value because this helper is a local of the constructor; a
    // reference to it would dangle by the time a signal arrives.
    const auto add = [this](const QString& event) { events << event; };
    connect(&source, &IBuoyDataSource::loadingStarted, this, [=] { add(QStringLiteral("started")); });
    connect(&source, &IBuoyDataSource::loadingProgress, this,
            [=](int current, int total) { add(QStringLiteral("progress %1/%2").arg(current).arg(total)); });
    connect(&source, &IBuoyDataSource::loadingSuccessfullyCompleted, this, [=] { add(QStringLiteral("completed")); });
    connect(&source, &IBuoyDataSource::loadingFailed, this,
            [=](const QString& reason) { add(QStringLiteral("failed ") + reason); });
    connect(&source, &IBuoyDataSource::loadingAborted, this, [=] { add(QStringLiteral("aborted")); });
    connect(&source, &IBuoyDataSource::loadingFinished, this, [=] { add(QStringLiteral("finished")); });
  }
  bool waitForFinished(int count = 1) {
    // Counts all "finished" entries since the log was last cleared, so a second load needs either
    // a count of 2 or a clear before it.
    return waitUntil([&] { return events.count(QStringLiteral("finished")) >= count; });
  }
  QStringList events;
};

// Member order matters: the source's clock reads now, which is built before it, and the log
// connects to a source that already exists. Destruction runs the other way, so the source is gone
// before its folder is deleted.
class BuoyDataSourceTest : public ::testing::Test {
 protected:
  QString write(const QByteArray& text, const QString& name = QStringLiteral("buoys.kml")) {
    const QString path = folder.filePath(name);
    test::writeFile(path, text);
    return path;
  }
  const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(14, 0), Qt::UTC);
  QTemporaryDir folder;
  BuoyDataSource source{[this] { return now; }};
  SourceLog log{source};
};

// Only the distance from the clock counts, not its direction: 4 h 59 min in the past or the future
// gives status 1, exactly five hours gives 2. A time of zero stands for no time at all and gives
// 3.
TEST_F(BuoyDataSourceTest, StatusFollowsTheObservationsAge) {
  const auto at = [&](qint64 offset) { return static_cast<uint32_t>(now.toSecsSinceEpoch() + offset); };
  EXPECT_EQ(BuoyDataSource::statusOf(at(-(4 * 3600 + 59 * 60)), now), 1);
  EXPECT_EQ(BuoyDataSource::statusOf(at(-5 * 3600), now), 2);
  EXPECT_EQ(BuoyDataSource::statusOf(at(4 * 3600 + 59 * 60), now), 1);
  EXPECT_EQ(BuoyDataSource::statusOf(at(5 * 3600), now), 2);
  EXPECT_EQ(BuoyDataSource::statusOf(0, now), 3);
  // Times past 2038 are read as unsigned seconds.
  const QDateTime late = QDateTime::fromSecsSinceEpoch(4000000000LL, Qt::UTC);
  // 4000000000 is above 2147483647, so a signed 32-bit reading would turn it negative and make
  // this fresh observation look decades old.
  EXPECT_EQ(BuoyDataSource::statusOf(4000000000u, late), 1);
}

TEST_F(BuoyDataSourceTest, AReadReportsProgressEveryTenBuoysAndKeepsThemInFileOrder) {
  source.load(write(buoyKml(25, now)));
  ASSERT_TRUE(log.waitForFinished());
  // Progress is told at buoys 0, 10 and 20 only; there is no closing 25/25, so a listener has to
  // take "completed" as the end of the count.
  EXPECT_EQ(log.events, QStringList({"started", "progress 0/25", "progress 10/25", "progress 20/25", "completed",
                                     "finished"}));
  ASSERT_EQ(source.count(), 25);
  // Buoy 2 of the generated file: longitude -170 + 2 * 0.5 = -169, latitude -60 + 2 * 0.25 =
  // -59.5, and type 5 because its even number gave it the ship icon.
  const BuoyRecord third = source.buoyAt(2);
  EXPECT_EQ(third.index(), 2);
  EXPECT_EQ(third.name(), QStringLiteral("Buoy 2"));
  EXPECT_NEAR(third.longitude(), -169.0, 1e-4);
  EXPECT_NEAR(third.latitude(), -59.5, 1e-4);
  EXPECT_EQ(third.type(), 5);
  EXPECT_EQ(third.status(), 1);  // two hours old
  EXPECT_EQ(third.updateTime(), now.addSecs(-2 * 3600));
  EXPECT_EQ(source.buoyAt(5).status(), 2);  // five hours old
  // Records in the list come without observations; fillParameters() adds them to a single record
  // on demand.
  EXPECT_TRUE(third.observations().empty());
  // Out of range: a default record, never a read past the list.
  for (const int i : {-1, 25, 1 << 30}) {
    EXPECT_EQ(source.buoyAt(i).index(), -1) << i;
    EXPECT_EQ(source.buoyByIndex(i).index(), -1) << i;
  }

  BuoyRecord record = source.buoyByIndex(3);
  // Fills the caller's copy in place. Buoy 3 was written with a wind of 10 + 3 = 13 knots from 225
  // degrees, which become value() and value2().
  ASSERT_TRUE(source.fillParameters(record));
  ASSERT_EQ(record.observations().size(), 2u);
  EXPECT_EQ(record.observations()[0].name(), QStringLiteral("Winds"));
  EXPECT_EQ(record.observations()[0].type(), 1);
  EXPECT_FLOAT_EQ(record.observations()[0].value(), 13.0f);
  EXPECT_FLOAT_EQ(record.observations()[0].value2(), 225.0f);
  EXPECT_TRUE(source.buoyByIndex(3).observations().empty());  // the source keeps its own copy

  // A second load reads the file again, after the first.
  source.load(write(buoyKml(3, now), QStringLiteral("three.kml")));
  // The log was not cleared, so the first load's "finished" is still counted and the second load
  // is done at two.
  ASSERT_TRUE(log.waitForFinished(2));
  EXPECT_EQ(source.count(), 3);
}

TEST_F(BuoyDataSourceTest, AFileWithoutBuoysIsALoadedEmptySource) {
  source.load(write(buoyKml(0, now)));
  ASSERT_TRUE(log.waitForFinished());
  // With no buoys to count, not even a "progress 0/0" is sent; the load still ends as completed
  // rather than failed.
  EXPECT_EQ(log.events, QStringList({"started", "completed", "finished"}));
  EXPECT_EQ(source.count(), 0);
  EXPECT_TRUE(source.buoysInBox({90, 180}, {-90, -180}).empty());
}

TEST_F(BuoyDataSourceTest, AFileThatIsNotKmlFailsClearly) {
  // Fills the source with 25 buoys first, so that the zero counts below prove that a failed load
  // drops the earlier list instead of keeping it.
  source.load(write(buoyKml(25, now)));
  ASSERT_TRUE(log.waitForFinished());
  const QByteArray whole = buoyKml(5, now);
  const struct {
    const char* what;
    QByteArray text;
  } broken[] = {{"truncated", whole.left(whole.size() / 2)},
                {"empty", QByteArray()},
                {"an HTML error page", "<html><body><h1>502 Bad Gateway</h1></body>"}};
  for (const auto& b : broken) {
    // Without this the "finished" of the load before would satisfy the wait at once.
    log.events.clear();
    source.load(write(b.text, QStringLiteral("broken.kml")));
    ASSERT_TRUE(log.waitForFinished(1)) << b.what;
    // A file that cannot be read fails without a "started" before it, so listeners cannot count on
    // the two coming in pairs.
    EXPECT_EQ(log.events, QStringList({"failed Can't open buyo file", "finished"})) << b.what;
    EXPECT_EQ(source.count(), 0) << b.what;
    BuoyRecord record(0, QString(), 0, 0);
    EXPECT_FALSE(source.fillParameters(record)) << b.what;
  }
  source.load(folder.filePath(QStringLiteral("missing.kml")));
  // Clearing after load() relies on the reports reaching the log only during the wait below; one
  // delivered inside load() would be wiped here and the wait would run out.
  log.events.clear();
  ASSERT_TRUE(log.waitForFinished(1));
  EXPECT_EQ(source.count(), 0);
}

TEST_F(BuoyDataSourceTest, AnAbortedReadHoldsNothing) {
  // The file is this large so that the read is still going when abort() is called.
  source.load(write(buoyKml(20000, now)));
  source.abort();
  ASSERT_TRUE(log.waitForFinished());
  // Only the last two events are compared, since how many came before depends on how far the read
  // got.
  EXPECT_EQ(log.events.mid(log.events.size() - 2), QStringList({"aborted", "finished"}));
  EXPECT_EQ(source.count(), 0);
  BuoyRecord record(0, QString(), 0, 0);
  EXPECT_FALSE(source.fillParameters(record));
}

// A box whose eastern longitude is below its western one crosses the date line: from 170 to -170
// means 170 to 190, so -175, taken as 185, is inside and 0 is not. A span of 360 degrees or more,
// as from -200 to 200, takes in every longitude, while equal edges hold nothing, not even a buoy
// on them.
TEST(BuoyBoxTest, BoxesHoldBuoysStrictlyInsideAlsoAcrossTheDateLine) {
  const struct {
    const char* what;
    // Points are latitude then longitude, and the north-eastern corner comes first, the same order
    // as in buoysInBox() and the model's update().
    GeoPoint northEast, southWest, buoy;
    bool inside;
  } cases[] = {
      {"plain", {50, 10}, {40, 0}, {45, 5}, true},
      {"on the southern edge", {50, 10}, {40, 0}, {40, 5}, false},
      {"on the eastern edge", {50, 10}, {40, 0}, {45, 10}, false},
      {"on a corner", {50, 10}, {40, 0}, {50, 10}, false},
      {"across the date line, east of it", {20, -170}, {0, 170}, {10, -175}, true},
      {"across the date line, west of it", {20, -170}, {0, 170}, {10, 179.6}, true},
      {"across the date line, outside", {20, -170}, {0, 170}, {10, 0}, false},
      {"a box given in 0-360 longitudes", {20, 190}, {0, 170}, {10, -175}, true},
      {"a view wider than the world", {20, 200}, {0, -200}, {10, 0}, true},
      {"an empty box", {20, 10}, {0, 10}, {10, 10}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuoyDataSource::insideBox(c.buoy.latitude, c.buoy.longitude, c.northEast, c.southWest), c.inside)
        << c.what;
}

// The model's signals as QML receives them.
struct ModelLog : QObject {
  explicit ModelLog(BuoysDataModel& model) {
    const auto add = [this](const QString& event) { events << event; };
    connect(&model, &BuoysDataModel::downloadingStarted, this, [=] { add(QStringLiteral("downloading")); });
    connect(&model, &BuoysDataModel::downloadFailed, this,
            [=](const QString& text) { add(QStringLiteral("download failed: ") + text); });
    connect(&model, &BuoysDataModel::downloadTerminated, this, [=] { add(QStringLiteral("download terminated")); });
    connect(&model, &BuoysDataModel::downloadCompletedSuccesfully, this,
            [=] { add(QStringLiteral("download completed")); });
    connect(&model, &BuoysDataModel::downloadFinished, this, [=] { add(QStringLiteral("download finished")); });
    connect(&model, &BuoysDataModel::databaseInitStarted, this, [=] { add(QStringLiteral("init started")); });
    connect(&model, &BuoysDataModel::databaseInitTerminated, this, [=] { add(QStringLiteral("init terminated")); });
    connect(&model, &BuoysDataModel::databaseInitCompleted, this, [=] { add(QStringLiteral("init completed")); });
    connect(&model, &BuoysDataModel::databaseInitFailed, this,
            [=](const QString& reason) { add(QStringLiteral("init failed: ") + reason); });
    connect(&model, &BuoysDataModel::databaseSizeChanged, this, [=] { add(QStringLiteral("size")); });
    // Click results are kept apart from the event list, and only the latest is held, so a test
    // clears infoDetails before a click that should show nothing.
    connect(&model, &BuoysDataModel::showBuoyInfo, this, [=](const QString& name, const QString& details) {
      infoName = name;
      infoDetails = details;
    });
  }
  // Waits until the model is idle again after its source has reported.
  bool waitForSize(int count = 1) {
    // In the sequences expected here "size" comes last, after a successful read as well as a
    // failed one. The test that cancels its download waits for "download finished" instead.
    return waitUntil([&] { return events.count(QStringLiteral("size")) >= count; });
  }
  bool waitFor(const QString& event) {
    return waitUntil([&] { return events.contains(event); });
  }
  QStringList events;
  QString infoName, infoDetails;
};

// The login is made once and shared by all tests of the suite, while folder and clock are new for
// each test, so no test sees the files of another.
class BuoysDataModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::defaultService();
    session_ = test::loggedInSession();
  }
  // Ends the session with the suite; left alone, the static pointer would hold it until the
  // program exits.
  static void TearDownTestSuite() { session_.reset(); }

  void SetUp() override {
    test::defaultService();
    chooseUnits(5, 17, 33, 51);
  }

  std::unique_ptr<BuoysDataModel> makeModel() {
    BuoysDataModel::Services services;
    // The clock lambdas capture the fixture and read its clock at each call, so a test that moves
    // the clock moves it for source and model alike. A model must therefore not outlive the
    // fixture.
    services.source = std::make_shared<BuoyDataSource>([this] { return clock; });
    // Each call makes a new loader, but they all use the one logged-in session.
    services.makeLoader = [] { return std::make_shared<WeatherLoader>(session_, std::make_shared<MeteoEntityAssistant>()); };
    services.clock = [this] { return clock; };
    services.folder = folder.path();
    return std::make_unique<BuoysDataModel>(services);
  }

  // Lists plain files of the top folder only, so a test can keep other material in a subfolder
  // without it being counted.
  QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

  // A file of the folder last written `age` seconds before the clock.
  void placeFile(const QString& name, qint64 age, const QByteArray& text = "<kml/>") {
    // The time is set on a second, non-truncating open after the text is written, because writing
    // would set the modification time again. A failed ASSERT leaves only this helper, not the
    // calling test.
    const QString path = folder.filePath(name);
    test::writeFile(path, text);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(clock.addSecs(-age), QFileDevice::FileModificationTime));
  }

  static std::shared_ptr<DataServiceSession> session_;
  QTemporaryDir folder;
  // Starts at the real time because downloaded files get their modification time from the system;
  // with a fixed date their age by this clock would be meaningless.
  QDateTime clock = QDateTime::currentDateTimeUtc();
};

std::shared_ptr<DataServiceSession> BuoysDataModelTest::session_;

TEST_F(BuoysDataModelTest, DownloadsReadsAndShowsTheBuoysOfTheService) {
  auto model = makeModel();
  ModelLog log(*model);
  model->connectToDataSource();
  EXPECT_EQ(model->state(), BuoysDataModel::Downloading);
  ASSERT_TRUE(log.waitForSize());
  EXPECT_EQ(log.events, QStringList({"downloading", "download completed", "download finished", "init started",
                                     "init completed", "size"}));
  EXPECT_EQ(model->state(), BuoysDataModel::Idle);
  EXPECT_EQ(model->databaseSize(), 20);
  // The clock runs in UTC, but file names carry local time, hence the conversion.
  const QString expectedName =
      BuoysDataModel::timeStampedName(clock.toTimeZone(QTimeZone::systemTimeZone()));
  EXPECT_EQ(files(), QStringList({expectedName}));

  // The North Sea and the Channel.
  QSignalSpy changes(model.get(), &BuoysDataModel::dataChanged);
  // The corners are north-east then south-west, and one update gives one dataChanged however many
  // elements it brings.
  model->update(QGeoCoordinate(56, 10), QGeoCoordinate(48, -6));
  EXPECT_EQ(changes.count(), 1);
  QQmlListProperty<BuoyElement> list = model->data();
  ASSERT_EQ(list.count(&list), 2);
  QStringList images;
  int heligoland = -1;
  for (int i = 0; i < list.count(&list); ++i) {
    const BuoyElement* element = list.at(&list, i);
    images << element->image();
    EXPECT_EQ(element->clusterSize(), 0);
    // Tells the two buoys apart by position, not by list order: the wanted one lies at 7.90 east.
    // The -1 set above stays if it is missing and stops the test before the clicks.
    if (element->coordinate().longitude() > 7) heligoland = element->id();
  }
  EXPECT_EQ(images, QStringList({"qrc:/assets/buoy/buoy_green.png", "qrc:/assets/buoy/buoy_green.png"}));
  ASSERT_GE(heligoland, 0);

  // Its name is shown as text, never as markup; its wind in knots as the feed gives it.
  model->processBuoyClick(heligoland);
  EXPECT_EQ(log.infoName, QStringLiteral("<b>Heligoland &amp; Elbe &lt;Approach&gt;</b><br/> "));
  EXPECT_TRUE(log.infoDetails.startsWith(QStringLiteral("Latitude: 54.20") + kRing + QStringLiteral("N Longitude: 7.90")))
      << log.infoDetails.toStdString();
  EXPECT_TRUE(log.infoDetails.contains(QStringLiteral("<b>  Winds</b>: 21.4 knots, 292") + kDegree))
      << log.infoDetails.toStdString();
  EXPECT_TRUE(log.infoDetails.contains(QStringLiteral("<b>  Tide (ft)</b>: 0.34 m")));
  const QString first = log.infoDetails;
  log.infoDetails.clear();
  // A second click on the same buoy must give the same text; observations added to those of the
  // first click would make it longer.
  model->processBuoyClick(heligoland);
  EXPECT_EQ(log.infoDetails, first);
  // An id the source does not hold shows nothing.
  log.infoDetails.clear();
  model->processBuoyClick(999);
  EXPECT_TRUE(log.infoDetails.isEmpty());

  // Across the date line: the ship near it; a tsunami buoy is always green.
  model->update(QGeoCoordinate(40, -170), QGeoCoordinate(0, 150));
  list = model->data();
  QStringList pictures;
  for (int i = 0; i < list.count(&list); ++i) pictures << list.at(&list, i)->image();
  // Sorted because the order of the elements is not part of what is checked here.
  pictures.sort();
  EXPECT_EQ(pictures, QStringList({"qrc:/assets/buoy/buoy_green.png", "qrc:/assets/buoy/ship.png"}));
}

// Status picks the colour for types 2 and 3: 1 green, 2 yellow, 3 red. Types 5, 7 and -1 have one
// picture whatever the status.
TEST_F(BuoysDataModelTest, PicturesFollowTypeAndStatus) {
  EXPECT_EQ(BuoysDataModel::pictureOf(3, 2), QStringLiteral("qrc:/assets/buoy/buoy_yellow.png"));
  EXPECT_EQ(BuoysDataModel::pictureOf(3, 1), QStringLiteral("qrc:/assets/buoy/buoy_green.png"));
  EXPECT_EQ(BuoysDataModel::pictureOf(2, 3), QStringLiteral("qrc:/assets/buoy/buoy_red.png"));
  for (const int status : {1, 2, 3}) {
    EXPECT_EQ(BuoysDataModel::pictureOf(5, status), QStringLiteral("qrc:/assets/buoy/ship.png"));
    EXPECT_EQ(BuoysDataModel::pictureOf(7, status), QStringLiteral("qrc:/assets/buoy/buoy_green.png"));
    EXPECT_EQ(BuoysDataModel::pictureOf(-1, status), QStringLiteral("qrc:/assets/buoy/buoy_green.png"));
  }
  // Every part is zero-padded and goes from year down to second, so names sort in order of time.
  EXPECT_EQ(BuoysDataModel::timeStampedName(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
            QStringLiteral("buoy_ds_2024-03-05_14-07-09.kml"));
}

TEST_F(BuoysDataModelTest, AFileOfTheLastHourIsReusedAndAnOlderOneDownloadedAgain) {
  const QByteArray kml = buoyKml(4, clock);
  // Exactly kReuseSeconds old, the last age that still counts as fresh; one second more, below,
  // leads to a download.
  placeFile(QStringLiteral("buoy_ds_old.kml"), BuoysDataModel::kReuseSeconds, kml);
  {
    auto model = makeModel();
    ModelLog log(*model);
    model->connectToDataSource();
    EXPECT_EQ(model->state(), BuoysDataModel::Initialising);
    ASSERT_TRUE(log.waitForSize());
    EXPECT_EQ(log.events, QStringList({"init started", "init completed", "size"}));
    EXPECT_EQ(model->databaseSize(), 4);
    // The reused file is renamed to a time-stamped name rather than copied: one file is left, and
    // its name now goes on with a year instead of "old".
    ASSERT_EQ(files().size(), 1);
    EXPECT_TRUE(files().first().startsWith(QStringLiteral("buoy_ds_20")));
  }
  // Renaming leaves the modification time as it was, so one second on the clock is enough to make
  // the same file too old.
  clock = clock.addSecs(1);  // now 3601 seconds old
  auto model = makeModel();
  ModelLog log(*model);
  model->connectToDataSource();
  ASSERT_TRUE(log.waitForSize());
  EXPECT_EQ(log.events.first(), QStringLiteral("downloading"));
  // Tells the two ways apart: the placed file holds 4 buoys, the service's feed 20.
  EXPECT_EQ(model->databaseSize(), 20);
}

TEST_F(BuoysDataModelTest, ADownloadKeepsTheThreeNewestFiles) {
  // Ages run from 7200 to 7500 seconds, file 0 being the newest. All are too old for reuse, so a
  // download follows; it and files 0 and 1 make up the three that stay.
  for (int i = 0; i < 4; ++i) placeFile(QStringLiteral("buoy_ds_%1.kml").arg(i), 7200 + 100 * i);
  auto model = makeModel();
  ModelLog log(*model);
  model->connectToDataSource();
  ASSERT_TRUE(log.waitForSize());
  const QStringList kept = files();
  ASSERT_EQ(kept.size(), 3) << kept.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(kept.contains(QStringLiteral("buoy_ds_0.kml")));
  EXPECT_TRUE(kept.contains(QStringLiteral("buoy_ds_1.kml")));
  EXPECT_EQ(model->databaseSize(), 20);
}

TEST_F(BuoysDataModelTest, AnUpdateWithoutBuoysKeepsTheElementsAndCancelWhileIdleDoesNothing) {
  auto model = makeModel();
  QSignalSpy changes(model.get(), &BuoysDataModel::dataChanged);
  // The box spans the whole world, so the missing signal is due to the source having no buoys yet,
  // not to the view.
  model->update(QGeoCoordinate(90, 180), QGeoCoordinate(-90, -180));
  EXPECT_EQ(changes.count(), 0);
  model->cancelDownloading();
  EXPECT_EQ(model->state(), BuoysDataModel::Idle);
}

TEST_F(BuoysDataModelTest, AServedFileThatIsNotKmlFailsAndIsNotReused) {
  // The served file sits in a subfolder, where neither files() nor the check for an empty folder
  // sees it.
  const QString served = folder.filePath(QStringLiteral("served/feed.kml"));
  test::writeFile(served, "<html><body>Service unavailable");
  test::LocalService service;
  ASSERT_TRUE(service.start({"--buoy-file", served.toStdString()}));
  auto model = makeModel();
  ModelLog log(*model);
  model->connectToDataSource();
  ASSERT_TRUE(log.waitForSize());
  // The transfer itself succeeds and is reported so; only the read that follows finds the file
  // unusable, and "init failed" then takes the place of "init started".
  EXPECT_EQ(log.events, QStringList({"downloading", "download completed", "download finished",
                                     "init failed: Can't open buyo file", "size"}));
  EXPECT_EQ(model->state(), BuoysDataModel::Idle);
  EXPECT_EQ(model->databaseSize(), 0);
  // The bad file has to be gone, or its fresh modification time would make the next connect reuse
  // it instead of downloading again.
  EXPECT_TRUE(files().isEmpty()) << files().join(QLatin1Char(' ')).toStdString();

  // A feed without buoys is a loaded, empty model.
  test::writeFile(served, buoyKml(0, clock));
  log.events.clear();
  model->connectToDataSource();
  ASSERT_TRUE(log.waitForSize());
  // State and size end up the same as after the failure above, so the events alone tell an empty
  // feed from a broken one.
  EXPECT_EQ(log.events, QStringList({"downloading", "download completed", "download finished", "init started",
                                     "init completed", "size"}));
  EXPECT_EQ(model->state(), BuoysDataModel::Idle);
  EXPECT_EQ(model->databaseSize(), 0);
}

TEST_F(BuoysDataModelTest, ACancelledDownloadIsReportedAsTerminated) {
  test::LocalService stalling;
  ASSERT_TRUE(stalling.start({"--fault", "stall-before-attachment"}));
  auto model = makeModel();
  ModelLog log(*model);
  model->connectToDataSource();
  // Gives the loader's thread time to get its request under way; this thread handles no events
  // meanwhile.
  QThread::msleep(200);
  model->cancelDownloading();
  // The state changes within the cancel call itself, while the matching signals are still waited
  // for below.
  EXPECT_EQ(model->state(), BuoysDataModel::Cancelled);
  ASSERT_TRUE(log.waitFor(QStringLiteral("download finished")));
  EXPECT_EQ(log.events, QStringList({"downloading", "download terminated", "download finished"}));
  EXPECT_TRUE(files().isEmpty());
}

TEST_F(BuoysDataModelTest, AModelDestroyedWhileItsFileIsReadGetsNoReport) {
  // Age 0 makes the models reuse this file, and its size keeps the read going while each model is
  // destroyed. There is no expectation to check: the test passes by not crashing.
  placeFile(QStringLiteral("buoy_ds_big.kml"), 0, buoyKml(20000, clock));
  for (int i = 0; i < 3; ++i) {
    auto model = makeModel();
    model->connectToDataSource();
    model.reset();
  }
  test::LocalService stalling;
  ASSERT_TRUE(stalling.start({"--fault", "stall-before-attachment"}));
  // The folder must be emptied, also of renamed copies, or the next model would read a file
  // instead of starting the download that is to be interrupted.
  QFile::remove(folder.filePath(QStringLiteral("buoy_ds_big.kml")));
  for (const QString& name : files()) QFile::remove(folder.filePath(name));
  auto model = makeModel();
  model->connectToDataSource();
  QThread::msleep(100);
  model.reset();  // stops the download and waits for it
  // Delivers whatever is still queued for this thread, so a report aimed at the destroyed model
  // would show up here.
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace skelvane
