// skelvane-local-service driven as the program drives it: through the
// zarvoRequest client library, as a separate process on a free port.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "buoy/zarvoBuoy.h"
#include "parse/zarvoParse.h"
#include "request/zarvoRequest.h"
#include "tests/parse/EccodesOracle.h"
#include "tools/request/GribSubArea.h"
#include "tools/request/LocalService.h"
#include "tools/request/TestEnvironment.h"
#include "tools/request/LocalServiceProcess.h"

namespace zarvo {
namespace testing_support {
namespace {

using testservice::kMeteoBuoy;
using testservice::kMeteoPressure;
using testservice::kMeteoTemperature;
using testservice::kMeteoWaveHeight;
using testservice::kMeteoWindU;
using testservice::kMeteoWindV;

// Runs skelvane-local-service as a separate process and checks what a client of zarvoRequest gets
// from it. In the fixture tests start() launches the process with a fixed account and run time,
// logs in once and keeps the resource token; download() then turns a plan into one request and
// returns its result, text, file path and progress. Successful forecast files are compared with
// the service's own data sets through ecCodes or opened with the library's readers. start() has to
// come first in such a test, since downloads need its token, endpoint and folder, and TearDown()
// expects a process that stops with status 0.
constexpr const char* kLogin = "skipper@example.org";
constexpr const char* kPassword = "wind & waves";
constexpr int64_t kRun = 1765843200;  // 2025-12-16 00:00 UTC
constexpr int32_t kHour = 3600;

std::string dataSet(const std::string& name) { return std::string(ZARVO_SERVICE_DATA_DIR) + "/" + name + ".grb2"; }

// The key pair of the test process; the program gets its private half.
const std::string& privateKeyFile() {
  static const std::string path = [] {
    const auto& keys = testservice::InstallTestKeys();
    const std::string file = keys.folder + "/service-private.pem";
    // The stream is a temporary, closed at the end of this statement, so the key is completely on
    // disk before any process is given its path.
    std::ofstream(file) << keys.privatePem;
    return file;
  }();
  return path;
}

// Pinning the run time to kRun makes forecast hours, file names and out-of-range requests
// predictable whatever the day of the test. Options of a single test are appended after these.
std::vector<std::string> serviceArguments(std::vector<std::string> extra = {}) {
  std::vector<std::string> arguments = {"--private-key", privateKeyFile(), "--account",
                                        std::string(kLogin) + ":" + kPassword, "--run-time",
                                        std::to_string(kRun)};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

// What one download left behind. The tests expect result 1 for success and 0 for failure; progress
// holds the (received, total) pairs in the order they were reported.
struct Download {
  int32_t result = 0;
  std::string path;
  std::string message;
  std::vector<std::pair<uint32_t, uint32_t>> progress;
};

// The defaults make a request that succeeds, so a test changes just what it is about. The region
// is top, right, bottom, left in thousandths of a degree: 61 N, 41 E, 11 S, 31 W. From 0 to 12
// hours in steps of 3 gives 5 times, and with 3 fields 15 GRIB messages.
struct DownloadPlan {
  int32_t resource = 1;
  ServiceRegion region{61000, 41000, -11000, -31000};
  std::vector<uint64_t> meteoIds{kMeteoWindU, kMeteoWindV, kMeteoTemperature};
  int64_t from = kRun;
  int64_t to = kRun + 12 * kHour;
  int32_t step = 3 * kHour;
  int32_t options = CompressedAttachment;
  // Called with every progress report; may stop the download.
  std::function<void(ClientHandle, uint32_t, uint32_t)> onProgress;
};

class LocalServiceProgramTest : public ::testing::Test {
 protected:
  void start(std::vector<std::string> extra = {}) {
    ASSERT_TRUE(process_.start(serviceArguments(std::move(extra))));
    credentials_ = zarvoCreateCredentials(kLogin, kPassword);
    ClientHandle login = zarvoCreateClient(process_.endpoint().c_str(), credentials_);
    token_ = zarvoCreateResourceToken(login);
    // The login client has done its work once the token exists. It goes before the check below, so
    // a refused login does not leak it; the credentials stay, because download() makes a new
    // client from them each time.
    zarvoDestroyClient(login);
    ASSERT_NE(token_, nullptr);
    folder_ = testservice::MakeScratchFolder("local-service");
  }

  // GoogleTest runs this after a failed assertion too. Checking the exit status here makes every
  // fixture test also a test that the program shuts down properly, including after faults and
  // stopped downloads.
  void TearDown() override {
    zarvoDestoryResourceToken(token_);
    zarvoDestroyCredentials(credentials_);
    EXPECT_EQ(process_.stop(), 0);
  }

  // Makes a client and a request of its own for each call and shares just the token, credentials
  // and folder, so one test can download several times. It asserts nothing: tests of failures need
  // the outcome as much as tests of success.
  Download download(const DownloadPlan& plan) {
    DataRequestHandle request = zarvoCreateDataRequest(plan.options, plan.resource, &plan.region);
    for (uint64_t id : plan.meteoIds) zarvoAddMeteoId(request, id);
    // The start time is passed as a signed 32-bit value, so plan.from must stay below 2147483648;
    // kRun is 1765843200.
    zarvoAddTimePeriod(request, static_cast<int32_t>(plan.from), plan.to, plan.step);
    ClientHandle client = zarvoCreateClient(process_.endpoint().c_str(), credentials_);
    zarvoSetDownloadFolder(client, folder_.c_str());
    Download outcome;
    // The callback is a lambda without captures, as a plain function pointer requires, so all it
    // needs travels through the void pointer. This object is on the stack and has to outlive the
    // download call below.
    struct Context {
      ClientHandle client;
      Download* outcome;
      const DownloadPlan* plan;
    } context{client, &outcome, &plan};
    zarvoSetDataDownloadCallback(
        client,
        [](uint32_t received, uint32_t total, void* data) {
          auto* c = static_cast<Context*>(data);
          // Recorded before the plan's hook runs, so the report at which a test stops the download
          // is still the last or among the last in the list.
          c->outcome->progress.emplace_back(received, total);
          if (c->plan->onProgress) c->plan->onProgress(c->client, received, total);
        },
        &context);
    // Zero-filled, so that path and message read as empty strings if the client writes nothing
    // into them.
    char path[255] = {};
    char message[255] = {};
    outcome.result = zarvoDownloadForecastData(client, token_, request, path, sizeof path, message, sizeof message);
    outcome.path = path;
    outcome.message = message;
    zarvoDestroyClient(client);
    zarvoDestroyDataRequest(request);
    return outcome;
  }

  LocalServiceProcess process_;
  CredentialsHandle credentials_ = nullptr;
  ResourceTokenHandle token_ = nullptr;
  // Tests append file names directly, as in folder_ + "forecast_1_", so the path must end with a
  // slash.
  std::string folder_;
};

// Keeps the order in which the entry lists its ids; the catalogue test compares whole lists and
// the first element, so order counts.
std::vector<uint64_t> entryMeteoIds(ResourceEntryHandle entry) {
  std::vector<uint64_t> ids;
  for (int32_t i = 0; i < zarvoGetResourceEntryMeteoIdsCount(entry); ++i)
    ids.push_back(static_cast<uint64_t>(zarvoGetResourceEntryMeteoId(entry, i)));
  return ids;
}

TEST(LocalServiceCommandLine, HelpSaysHowToStartAndConfigure) {
  std::string output;
  EXPECT_EQ(RunLocalService({"--help"}, output), 0);
  for (const char* text : {"--port N", "--account LOGIN:PASSWORD", "127.0.0.1", "dataServiceEndpoint",
                           "defaultAccountLogin", "servicePublicKeyFile", "--fault NAME"})
    EXPECT_NE(output.find(text), std::string::npos) << text;
}

TEST(LocalServiceCommandLine, RefusesToStartWithoutPortAccountOrWithUnknownOptions) {
  // Each case breaks one rule: no port, no account, a port above 65535, an account without a
  // colon, an unknown fault, an unknown option, and a key file that does not exist. Port 0 is
  // itself accepted and stands in the others as a valid value.
  const std::vector<std::vector<std::string>> cases = {
      {"--account", "a:b"},
      {"--port", "0"},
      {"--port", "70000", "--account", "a:b"},
      {"--port", "0", "--account", "no-colon"},
      {"--port", "0", "--account", "a:b", "--fault", "melt"},
      {"--port", "0", "--account", "a:b", "--shout", "1"},
      {"--port", "0", "--account", "a:b", "--private-key", "/nonexistent/key.pem"},
  };
  for (const auto& arguments : cases) {
    std::string output;
    EXPECT_EQ(RunLocalService(arguments, output), 2) << arguments.back();
    EXPECT_NE(output.find("skelvane-local-service: "), std::string::npos) << output;
  }
}

TEST(LocalServiceCommandLine, MakesItsKeysAndWritesTheProgramsConfiguration) {
  const std::string folder = testservice::MakeScratchFolder("keys");
  // The old file holds one setting the service must replace and one it must leave alone. The
  // temporary stream closes here, so the text is on disk before the process reads it.
  std::ofstream(folder + "skelvane.conf") << "[General]\nmapToken=abc\ndataServiceEndpoint=http://old\n";
  LocalServiceProcess process;
  ASSERT_TRUE(process.start({"--key-folder", folder + "keys", "--account", "anna:sails", "--write-client-config",
                             folder + "skelvane.conf"}));
  // Masking with perms::all leaves the permission bits, which must be exactly read and write for
  // the owner (0600).
  EXPECT_EQ(std::filesystem::status(folder + "keys/service-private.pem").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // This file existed before the service wrote to it, so its earlier mode must not survive: it now
  // holds the account's password in plain text.
  EXPECT_EQ(std::filesystem::status(folder + "skelvane.conf").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::ifstream config(folder + "skelvane.conf");
  const std::string text{std::istreambuf_iterator<char>(config), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("dataServiceEndpoint=" + process.endpoint() + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("defaultAccountLogin=anna\n"), std::string::npos);
  EXPECT_NE(text.find("mapToken=abc\n"), std::string::npos) << "other settings stay";
  // The new endpoint has to take the place of the old line; a second line beside it would pass the
  // checks above and fail here.
  EXPECT_EQ(text.find("http://old"), std::string::npos);
  EXPECT_NE(text.find("defaultAccountPassword=sails\n"), std::string::npos);
  EXPECT_NE(text.find("servicePublicKeyFile=" + folder + "keys/service-public.pem\n"), std::string::npos);
  // rfind with position 0 can match just at the start, so a result of 0 means "begins with". The
  // port is left out because it differs from run to run.
  EXPECT_EQ(process.endpoint().rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_EQ(process.stop(), 0);
}

TEST_F(LocalServiceProgramTest, CatalogueHoldsGlobalRegionalAndBuoyResources) {
  start();
  ASSERT_EQ(zarvoResourceEntriesCount(token_), 6);
  // Entries are looked up by id, so the order in which the service lists them does not matter
  // here.
  std::map<int32_t, ResourceEntryHandle> entries;
  for (uint32_t i = 0; i < 6; ++i) {
    ResourceEntryHandle entry = zarvoCreateResourceEntry(token_, i);
    entries[zarvoGetResourceEntryId(entry)] = entry;
  }
  // Two entries with the same id would share one map slot, so six slots prove six different ids.
  ASSERT_EQ(entries.size(), 6u);

  // The default global entry of the program, as the service lists it.
  ResourceEntryHandle global = entries.at(1);
  char description[1024] = {};
  ASSERT_EQ(zarvoGetResourceEntryDescription(global, description, sizeof description), 1);
  EXPECT_STREQ(description, "Global forecast:1.0&deg;/100km, 240 hours");
  const ServiceRegion region = zarvoGetResourceEntryRegion(global);
  EXPECT_EQ(region.top, 75000);
  EXPECT_EQ(region.right, 180000);
  EXPECT_EQ(region.bottom, -75000);
  EXPECT_EQ(region.left, -180000);
  // Steps are in thousandths of a degree: 1000 is the 1.0 degree of the description, and below
  // 2500 is 2.5 and 250 is 0.25 degrees.
  EXPECT_EQ(zarvoGetResourceEntryLatitudeStep(global), 1000);
  EXPECT_EQ(zarvoGetResourceEntryLongitudeStep(global), 1000);
  EXPECT_EQ(zarvoGetResourceEntryTimeStep(global), 3);
  // This equals the 240 hours of the description; it is not the number of 3-hour steps, which
  // would be about 80.
  EXPECT_EQ(zarvoGetResourceEntryFramesCount(global), 240);
  EXPECT_EQ(zarvoIsResourceEntryInteractive(global), 1);
  EXPECT_EQ(entryMeteoIds(global), (std::vector<uint64_t>{kMeteoWindU, kMeteoWindV, kMeteoPressure,
                                                          testservice::kMeteoPrecipitation, kMeteoTemperature}));

  EXPECT_EQ(zarvoGetResourceEntryLatitudeStep(entries.at(2)), 2500);
  EXPECT_EQ(zarvoGetResourceEntryTimeStep(entries.at(2)), 6);
  EXPECT_EQ(zarvoGetResourceEntryLatitudeStep(entries.at(12)), 250);
  EXPECT_EQ(entryMeteoIds(entries.at(12)).front(), kMeteoWaveHeight);
  EXPECT_EQ(zarvoIsResourceEntryInteractive(entries.at(27)), 0);
  EXPECT_EQ(entryMeteoIds(entries.at(128)), std::vector<uint64_t>{kMeteoBuoy});
  for (auto& [id, entry] : entries) zarvoDestoryResourceEntry(entry);
}

// An error sent along with a complete catalogue must not spoil the login: start() already requires
// a token, and all six entries must still be in it.
TEST_F(LocalServiceProgramTest, CatalogueErrorComesWithTheCatalogue) {
  start({"--catalogue-error", "9:Catalogue is being updated"});
  EXPECT_EQ(zarvoResourceEntriesCount(token_), 6);
}

TEST_F(LocalServiceProgramTest, WrongPasswordOrUnknownAccountGetsNoCatalogue) {
  start();
  // One pair has the right login with a wrong password, the other a wrong login with the right
  // password. start() has logged in just before, so a null token here is a refusal and not a
  // service that is down.
  for (const auto& [login, password] : {std::make_pair(kLogin, "wind and waves"), std::make_pair("nobody", kPassword)}) {
    CredentialsHandle wrong = zarvoCreateCredentials(login, password);
    ClientHandle client = zarvoCreateClient(process_.endpoint().c_str(), wrong);
    EXPECT_EQ(zarvoCreateResourceToken(client), nullptr) << login;
    zarvoDestroyClient(client);
    zarvoDestroyCredentials(wrong);
  }
}

// Packs the GRIB2 keys into the same id that GribField::meteoId() gives, since sourceMessages()
// compares the two. From the low end: 16 bits of surface value, 8 of surface type, 8 of parameter
// number, 8 of category, then the discipline. Wind U at 10 m (discipline 0, category 2, number 2,
// surface 103, value 10) becomes 0x20267000A. A surface value above 65535 would run into the
// surface type.
uint64_t meteoIdOf(const test::OracleMessage& m) {
  return (static_cast<uint64_t>((m.Key("discipline") << 8) | m.Key("parameterCategory")) << 32) |
         (static_cast<uint64_t>(m.Key("parameterNumber")) << 24) |
         (static_cast<uint64_t>(m.Key("typeOfFirstFixedSurface")) << 16) |
         static_cast<uint64_t>(m.Key("scaledValueOfFirstFixedSurface"));
}

// The data set's messages of the cut's fields and steps, as ecCodes reads
// them (copied to a file of their own: decoding the whole set takes long).
std::vector<test::OracleMessage> sourceMessages(const std::string& source,
                                                const std::vector<test::OracleMessage>& cut) {
  std::string error;
  const auto bytes = testservice::ReadFileBytes(source);
  std::vector<uint8_t> picked;
  // Walks the file message by message, so it must consist of whole GRIB2 messages back to back.
  // The 16 bytes asked for are the indicator section, which holds the length.
  for (size_t at = 0; at + 16 <= bytes.size();) {
    uint64_t length = 0;
    // Bytes 8 to 15 are the total message length, most significant byte first: ending in 01 2C it
    // is 1 * 256 + 44 = 300 bytes, counted from the start of the message.
    for (size_t i = 8; i < 16; ++i) length = (length << 8) | bytes[at + i];
    testservice::GribField field;
    const std::vector<uint8_t> message(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    // A source message is copied at most once, however many messages of the cut match it.
    if (field.parse(message, error) &&
        std::any_of(cut.begin(), cut.end(), [&](const test::OracleMessage& m) {
          return meteoIdOf(m) == field.meteoId() && m.Key("forecastTime") == field.forecastHours();
        }))
      picked.insert(picked.end(), message.begin(), message.end());
    at += length;
  }
  const std::string path = testservice::MakeScratchFolder("source") + "picked.grb2";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(picked.data()),
                                               static_cast<std::streamsize>(picked.size()));
  return test::ReadWithEccodes(path);
}

// Every value of every downloaded field equals the value of the same grid
// point and step in the data set, both read by ecCodes.
void expectCutOf(const std::string& downloaded, const std::string& source, size_t expectedMessages) {
  const auto cut = test::ReadWithEccodes(downloaded);
  ASSERT_EQ(cut.size(), expectedMessages);
  const auto whole = sourceMessages(source, cut);
  // If the cut held the same field and step twice in place of another, fewer source messages would
  // be picked, and this count would show it.
  ASSERT_EQ(whole.size(), expectedMessages);
  for (const auto& message : cut) {
    ASSERT_TRUE(message.decodable);
    // These six keys together identify a field, its level and its forecast step; the grid is left
    // out because it differs between cut and source.
    const auto same = [&](const test::OracleMessage& m) {
      for (const char* key : {"discipline", "parameterCategory", "parameterNumber", "typeOfFirstFixedSurface",
                              "scaledValueOfFirstFixedSurface", "forecastTime"})
        if (m.Key(key) != message.Key(key)) return false;
      return true;
    };
    const auto original = std::find_if(whole.begin(), whole.end(), same);
    ASSERT_NE(original, whole.end());
    // GRIB2 gives grid angles in millionths of a degree here, so 1 degree is 1000000 and the full
    // circle 360000000.
    const long step = message.Key("iDirectionIncrement");
    ASSERT_EQ(step, original->Key("iDirectionIncrement"));
    const long north = message.Key("latitudeOfFirstGridPoint");
    const long west = message.Key("longitudeOfFirstGridPoint");
    // Rows run from north to south. For the default plan 73 rows of 1 degree lead from 61 N to 61
    // - 72 = 11 S.
    EXPECT_EQ(message.Key("latitudeOfLastGridPoint"), north - (message.nj - 1) * step);
    // Longitudes from 0 to 360: a box across 0 ends at a last longitude below its first.
    EXPECT_TRUE(west >= 0 && west < 360000000L) << west;
    // The default plan starts at 31 W, which is 329, and has 73 columns: (329 + 72) % 360 = 41,
    // the eastern edge.
    EXPECT_EQ(message.Key("longitudeOfLastGridPoint"), (west + (message.ni - 1) * step) % 360000000L);
    size_t missing = 0;
    for (long row = 0; row < message.nj; ++row) {
      // Row of the data set at the same latitude: in a 1-degree source that starts at 75 N, the
      // cut's first row at 61 N is row 14.
      const long sourceRow = (original->Key("latitudeOfFirstGridPoint") - (north - row * step)) / step;
      ASSERT_GE(sourceRow, 0);
      ASSERT_LT(sourceRow, original->nj);
      for (long column = 0; column < message.ni; ++column) {
        long offset = west + column * step - original->Key("longitudeOfFirstGridPoint");
        // The % operator keeps the sign of a negative number, hence the added circle and second %.
        // With a 1-degree source starting at 180, longitude 10 gives -170, which becomes 190 and
        // so column 190.
        offset = ((offset % 360000000L) + 360000000L) % 360000000L;
        const long sourceColumn = offset / step;
        ASSERT_LT(sourceColumn, original->ni);
        const size_t at = static_cast<size_t>(row * message.ni + column);
        const size_t from = static_cast<size_t>(sourceRow * original->ni + sourceColumn);
        // The missing marks must agree first; values are compared just where there is one, since a
        // missing point has no meaningful value.
        ASSERT_EQ(message.missing[at], original->missing[from]) << row << "," << column;
        missing += message.missing[at];
        if (!message.missing[at]) {
          // Compared without tolerance, so a cut that repacks the field and shifts a value by even
          // one rounding step fails.
          ASSERT_EQ(message.values[at], original->values[from]) << row << "," << column;
        }
      }
    }
    if (message.Key("discipline") == 10) {
      // Without a missing point in the wave field, the comparison of missing marks above would
      // have tested nothing.
      EXPECT_GT(missing, 0u) << "the wave field's land points";
    }
  }
}

TEST_F(LocalServiceProgramTest, ForecastIsCutForTheBoxFieldsAndSpanAndOpensInTheReader) {
  start();
  DownloadPlan plan;  // 61N..11S, 31W..41E: across the prime meridian
  const Download result = download(plan);
  ASSERT_EQ(result.result, 1) << result.message;
  EXPECT_EQ(result.message, "Success");
  EXPECT_EQ(result.path.rfind(folder_ + "forecast_1_20251216_00z_", 0), 0u) << result.path;
  ASSERT_FALSE(result.progress.empty());
  EXPECT_EQ(result.progress.back().first, result.progress.back().second);

  GribHandle grib = zarvoOpenGribFile(result.path.c_str());
  ASSERT_NE(grib, nullptr);
  ASSERT_EQ(zarvoGetNumOfCompounds(grib), 5);
  int32_t index = 0;
  // index counts the compounds along with the reader and gives the expected hour, 0, 3, 6, 9 and
  // 12; the check after the loop makes sure that all five were visited.
  for (int32_t more = zarvoFirstCompound(grib); more; more = zarvoNextCompound(grib), ++index) {
    const CompoundTime time = zarvoGetCurrentCompoundTime(grib);
    EXPECT_EQ(time.year, 2025);
    EXPECT_EQ(time.month, 12);
    EXPECT_EQ(time.day, 16);
    EXPECT_EQ(time.hour, 3 * index);
    EXPECT_EQ(zarvoIsMeteoIdPresentInCurrentCompound(grib, kMeteoWindU), 1);
    EXPECT_EQ(zarvoIsMeteoIdPresentInCurrentCompound(grib, kMeteoWindV), 1);
    EXPECT_EQ(zarvoIsMeteoIdPresentInCurrentCompound(grib, kMeteoTemperature), 1);
    // Resource 1 offers pressure too, but the plan did not ask for it, so it must not be in the
    // file.
    EXPECT_EQ(zarvoIsMeteoIdPresentInCurrentCompound(grib, kMeteoPressure), 0);
    const GribRegion region = zarvoGetCurrentCompoundRegion(grib);
    EXPECT_EQ(region.north, 61000);
    EXPECT_EQ(region.south, -11000);
  }
  EXPECT_EQ(index, 5);
  zarvoCloseGribFile(grib);
  expectCutOf(result.path, dataSet("global-1"), 15);
}

TEST_F(LocalServiceProgramTest, BoxesAcrossTheDateLineAndTheResourceEdgeAreCutCorrectly) {
  start();
  DownloadPlan dateLine;  // 2.5-degree global resource, 170E..170W, 6-hour steps
  dateLine.resource = 2;
  // The right edge is written as 190000, not -170000, so that it stays greater than the left edge
  // across the date line. At 2.5 degrees the box has (190 - 170) / 2.5 + 1 = 9 columns and (12.5 +
  // 10) / 2.5 + 1 = 10 rows.
  dateLine.region = {12500, 190000, -10000, 170000};
  dateLine.meteoIds = {kMeteoPressure};
  dateLine.to = kRun + 24 * kHour;
  dateLine.step = 6 * kHour;
  const Download across = download(dateLine);
  ASSERT_EQ(across.result, 1) << across.message;
  expectCutOf(across.path, dataSet("global-2.5"), 5);
  const auto messages = test::ReadWithEccodes(across.path);
  EXPECT_EQ(messages.front().ni, 9);  // 170, 172.5, ..., 190
  EXPECT_EQ(messages.front().nj, 10);

  DownloadPlan waves;  // reaches beyond the regional resource on every side
  waves.resource = 12;
  waves.region = {70000, 0, 10000, -100000};
  waves.meteoIds = {kMeteoWaveHeight, kMeteoWindU};
  waves.to = kRun + 6 * kHour;
  waves.options = SaveAttachment;
  const Download regional = download(waves);
  ASSERT_EQ(regional.result, 1) << regional.message;
  // Two fields at hours 0, 3 and 6 make 6 messages.
  expectCutOf(regional.path, dataSet("atlantic-waves"), 6);
  // 241 columns of 0.25 degrees span 60 degrees, less than the 100 requested: the box is clipped
  // to the resource.
  EXPECT_EQ(test::ReadWithEccodes(regional.path).front().ni, 241);
}

TEST_F(LocalServiceProgramTest, TimesAreServedByTheNearestStepOfTheRun) {
  start();
  DownloadPlan plan;
  plan.meteoIds = {kMeteoPressure};
  plan.from = kRun + 8 * kHour + 1200;  // nearest step 9
  plan.to = kRun + 14 * kHour;
  plan.step = 2 * kHour;  // 8:20, 10:20, 12:20 -> steps 9 and 12
  const Download result = download(plan);
  ASSERT_EQ(result.result, 1) << result.message;
  GribHandle grib = zarvoOpenGribFile(result.path.c_str());
  ASSERT_NE(grib, nullptr);
  // 10:20 is 1:20 after step 9 but 1:40 before step 12, so it falls on step 9 just as 8:20 does. A
  // step chosen twice must be sent once, which leaves 2 compounds for 3 requested times.
  ASSERT_EQ(zarvoGetNumOfCompounds(grib), 2);
  zarvoFirstCompound(grib);
  EXPECT_EQ(zarvoGetCurrentCompoundTime(grib).hour, 9);
  zarvoNextCompound(grib);
  EXPECT_EQ(zarvoGetCurrentCompoundTime(grib).hour, 12);
  zarvoCloseGribFile(grib);
}

TEST_F(LocalServiceProgramTest, RequestsItCannotServeGetTheServiceStatus) {
  start();
  struct Case {
    const char* name;
    DownloadPlan plan;
    const char* message;
  };
  std::vector<Case> cases(4);
  cases[0].name = "before the run";
  cases[0].plan.from = kRun - 24 * kHour;
  cases[0].plan.to = kRun - 12 * kHour;
  cases[0].message = "The requested times lie outside the forecast";
  cases[1].name = "after the forecast's end";
  // The global forecast ends at 240 hours, so 300 to 310 has no step near enough to serve.
  cases[1].plan.from = kRun + 300 * kHour;
  cases[1].plan.to = kRun + 310 * kHour;
  cases[1].message = "The requested times lie outside the forecast";
  cases[2].name = "outside the regional resource";
  cases[2].plan.resource = 12;
  cases[2].plan.meteoIds = {kMeteoWaveHeight};
  cases[2].plan.region = {-10000, 100000, -20000, 90000};
  cases[2].message = "The requested region lies outside the resource";
  cases[3].name = "a resource without data";
  cases[3].plan.resource = 40;
  cases[3].plan.meteoIds = {testservice::kMeteoGeopotential500};
  cases[3].message = "No data of this resource is available";
  for (const auto& c : cases) {
    const Download result = download(c.plan);
    EXPECT_EQ(result.result, 0) << c.name;
    EXPECT_EQ(result.message, c.message) << c.name;
  }
  // A refused request must not leave a file behind, not even an empty one.
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(LocalServiceProgramTest, BuoyResourceServesAFreshKmlFeed) {
  start();
  DownloadPlan plan;
  plan.resource = testservice::kBuoyResource;
  plan.region = {60000, 150000, 46000, -25000};
  plan.meteoIds = {kMeteoBuoy};
  const int64_t now = std::time(nullptr);
  // Start and end are the same moment, which asks for a single time; the step still gets a
  // positive value.
  plan.from = now;
  plan.to = now;
  plan.step = 1;
  const Download result = download(plan);
  ASSERT_EQ(result.result, 1) << result.message;
  EXPECT_EQ(std::filesystem::path(result.path).extension(), ".kml");
  BuoyFileHandle* file = zarvoOpenBuoyFile(result.path.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(zarvoGetBuoysCount(file), 20);
  std::vector<std::string> names;
  int fresh = 0;
  for (int32_t more = zarvoFindFirstBuoy(file); more; more = zarvoFindNextBuoy(file)) {
    char name[512] = {};
    zarvoGetBuoyName(file, name, sizeof name);
    names.push_back(name);
    float latitude = 0.0f, longitude = 0.0f;
    zarvoGetBuoyLatLon(file, &latitude, &longitude);
    // The name contains characters that XML reserves, so it comes back intact just when the feed
    // escapes them and the reader undoes it.
    if (names.back() == "Heligoland & Elbe <Approach>") {
      EXPECT_FLOAT_EQ(latitude, 54.2f);
      EXPECT_FLOAT_EQ(longitude, 7.9f);
    }
    // Going through unsigned 32 bits keeps a time beyond 2147483647 from turning negative.
    const int64_t updated = static_cast<uint32_t>(zarvoGetBuoyUpdateTime(file));
    // A time of 0 counts as no update time. The difference is taken as absolute because now was
    // read before the download, so an update may be slightly later.
    if (updated != 0 && std::llabs(now - updated) < 5 * 3600) ++fresh;
  }
  zarvoCloseBuoyFile(file);
  EXPECT_NE(std::find(names.begin(), names.end(), "Heligoland & Elbe <Approach>"), names.end());
  EXPECT_GE(fresh, 12);
  // Some buoys must be old or without a time, so that the feed also exercises those cases in a
  // reader.
  EXPECT_LT(fresh, 20);
}

TEST_F(LocalServiceProgramTest, BuoyFileOptionServesTheGivenFile) {
  const std::string kml = std::string(ZARVO_BUOY_FIXTURES) + "/no_placemarks.kml";
  start({"--buoy-file", kml});
  DownloadPlan plan;
  plan.resource = testservice::kBuoyResource;
  plan.meteoIds = {kMeteoBuoy};
  plan.to = plan.from;
  plan.step = 1;
  const Download result = download(plan);
  ASSERT_EQ(result.result, 1) << result.message;
  // Compared byte by byte: the service has to pass the given file on without rewriting it.
  EXPECT_EQ(testservice::ReadFileBytes(result.path), testservice::ReadFileBytes(kml));
}

// One way for a download to go wrong. The options matter because the zlib faults concern a
// compressed attachment, while wrong-size is tried with a plain one.
struct FaultCase {
  const char* fault;
  int32_t options;
  // How the client's text begins: a cut connection goes on with its figures.
  const char* message;
};

class LocalServiceFaults : public LocalServiceProgramTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LocalServiceFaults, DownloadFailsWithTheClientsText) {
  // The error is passed in every case, but just service-error expects its text; the others must
  // show the client's own. The text has a colon in "12:00", so the code must be split off at the
  // first colon alone.
  start({"--fault", GetParam().fault, "--error", "17:Maintenance until 12:00 UTC"});
  DownloadPlan plan;
  plan.options = GetParam().options;
  const Download result = download(plan);
  EXPECT_EQ(result.result, 0);
  EXPECT_EQ(result.message.rfind(GetParam().message, 0), 0u) << result.message;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LocalServiceFaults,
    ::testing::Values(FaultCase{"cut-connection", CompressedAttachment, "Unknown error: the connection was cut after"},
                      FaultCase{"wrong-size", SaveAttachment, "Unknown error: the connection was cut after"},
                      FaultCase{"service-error", CompressedAttachment, "Maintenance until 12:00 UTC"},
                      FaultCase{"bad-zlib", CompressedAttachment, "Decompression failed"},
                      FaultCase{"truncated-zlib", CompressedAttachment, "Decompression failed"},
                      FaultCase{"empty-attachment", CompressedAttachment, "No attachment received"}),
    [](const ::testing::TestParamInfo<FaultCase>& param) {
      std::string name = param.param.fault;
      // GoogleTest accepts letters, digits and underscores in parameter names, so cut-connection
      // becomes cut_connection.
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

// The fault is used up by the first download; the second succeeds against the same process and
// with the same token.
TEST_F(LocalServiceProgramTest, FaultCountLetsLaterDownloadsThrough) {
  start({"--fault", "cut-connection", "--fault-count", "1"});
  EXPECT_EQ(download(DownloadPlan{}).result, 0);
  const Download second = download(DownloadPlan{});
  EXPECT_EQ(second.result, 1) << second.message;
}

TEST_F(LocalServiceProgramTest, SlowStreamingReportsProgressAndCanBeStopped) {
  start({"--fault", "slow", "--slow", "32768:10"});
  DownloadPlan plan;  // the whole globe: the client reports every 64 KiB
  plan.region = {75000, 180000, -75000, -180000};
  plan.onProgress = [](ClientHandle client, uint32_t received, uint32_t total) {
    // Stops in mid-stream, after more than a quarter has arrived, so the last report must still be
    // below the total.
    if (received > total / 4) zarvoTerminateDownload(client);
  };
  const Download stopped = download(plan);
  EXPECT_EQ(stopped.result, 0);
  EXPECT_EQ(stopped.message, "Download terminated");
  ASSERT_GE(stopped.progress.size(), 3u);
  EXPECT_EQ(stopped.progress.front().first, 0u);
  EXPECT_LT(stopped.progress.back().first, stopped.progress.back().second);

  // Runs on the same process after the stopped download, which shows that the service goes on
  // serving; without a hook this one completes.
  DownloadPlan small;
  small.region = {10000, 10000, 0, 0};
  const Download whole = download(small);
  ASSERT_EQ(whole.result, 1) << whole.message;
  EXPECT_GE(whole.progress.size(), 2u);
  EXPECT_EQ(whole.progress.back().first, whole.progress.back().second);
}

TEST_F(LocalServiceProgramTest, LoginIsAnsweredWhileADownloadStreams) {
  start({"--fault", "slow", "--slow", "1024:20"});
  // Shared between the test's thread and the downloading one, hence atomic. streaming tells that
  // data has begun to arrive, loggedIn lets the callback end the download, and finished tells that
  // download() has returned.
  std::atomic<bool> streaming{false}, loggedIn{false}, finished{false};
  DownloadPlan plan;
  plan.onProgress = [&](ClientHandle client, uint32_t received, uint32_t) {
    if (received > 0) streaming = true;
    if (loggedIn) zarvoTerminateDownload(client);
  };
  std::thread downloading([&] {
    download(plan);
    finished = true;
  });
  // Bounds the wait, so a service that sends nothing fails the test after 20 seconds and does not
  // hang it; a download that ends early leaves the loop too.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!streaming && !finished && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // A fatal assertion would return from the test with the thread still joinable, and destroying
  // such a std::thread ends the whole process. The checks up to join() are therefore EXPECT ones.
  EXPECT_TRUE(streaming);
  ClientHandle client = zarvoCreateClient(process_.endpoint().c_str(), credentials_);
  ResourceTokenHandle token = zarvoCreateResourceToken(client);
  // Has to be checked before loggedIn is set: from then on the callback stops the download, and
  // finished could be true for that reason.
  EXPECT_FALSE(finished) << "the catalogue waited for the download";
  loggedIn = true;
  EXPECT_NE(token, nullptr);
  zarvoDestoryResourceToken(token);
  zarvoDestroyClient(client);
  // The thread uses plan and the flags by reference, so it must end before they go out of scope.
  downloading.join();
}

}  // namespace
}  // namespace testing_support
}  // namespace zarvo
