/*
 * Gives the request tests a common stage: a local service with one account, a catalogue and a
 * forecast, plus helpers that drive the C interface against it. SetUp fills the service before
 * starting it, then logs in through a short-lived client to get the token that downloads pass
 * along. The helpers create clients and requests that the test itself must destroy, while TearDown
 * releases the token and credentials and stops the service. A download's return value and its two
 * text buffers are gathered into one value that tests can compare with plain strings.
 */
#ifndef ZARVO_REQUEST_TESTS_REQUEST_FIXTURE_H
#define ZARVO_REQUEST_TESTS_REQUEST_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "request/zarvoRequest.h"
#include "tools/request/TestEnvironment.h"
#include "tools/request/TestService.h"

namespace zarvo {
namespace testing_support {

using testservice::Fault;

constexpr const char* kLogin = "skipper@example.org";
constexpr const char* kPassword = "s3cr3t pass";
constexpr int32_t kResource = 7;
constexpr uint64_t kWindU = 0x0002000000000101ull;
constexpr uint64_t kWindV = 0x0002000000000102ull;
constexpr uint64_t kPressure = 0x0003000000000001ull;

// One entry has its fields filled in; the other leaves most at their defaults, so tests also see
// how absent values are reported.
inline std::vector<testservice::CatalogueItem> StandardCatalogue() {
  testservice::CatalogueItem global;
  global.id = kResource;
  global.attributes = 1;
  global.meteoIds = {static_cast<int64_t>(kWindU), static_cast<int64_t>(kWindV), static_cast<int64_t>(kPressure)};
  global.lastUpdateTime = 1765800000;
  global.timeStep = 3;
  global.timeFrames = 41;
  global.fromLat = 10000;
  global.fromLon = -20000;
  global.toLat = -5000;
  global.toLon = 30000;
  global.latStep = 250;
  global.lonStep = 500;
  global.coverage = {{10000, -20000}, {-5000, 30000}};
  global.description = "<b>Global 0.5</b>";
  global.dacl = 0x7;
  testservice::CatalogueItem coastal;
  coastal.id = 128;
  coastal.attributes = 2;
  coastal.hasDescription = false;
  coastal.dacl = UINT64_MAX;
  return {global, coastal};
}

// A running local service with the standard account, catalogue and forecast,
// and a logged-in catalogue token.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keys_ = &testservice::InstallTestKeys();
    service_.setPrivateKeyPem(keys_->privatePem);
    service_.addAccount(kLogin, kPassword);
    service_.setCatalogue(StandardCatalogue());
    forecast_ = testservice::ReadFileBytes(ZARVO_FORECAST_GRIB);
    // Stops early when the sample file is missing or cut short, before a test can compare against
    // too little data.
    ASSERT_GT(forecast_.size(), 1000u);
    service_.setForecast(forecast_, "forecast.grb2");
    ASSERT_TRUE(service_.start());
    folder_ = testservice::MakeScratchFolder("downloads");
    credentials_ = zarvoCreateCredentials(kLogin, kPassword);
    ClientHandle login = zarvoCreateClient(service_.endpoint().c_str(), credentials_);
    token_ = zarvoCreateResourceToken(login);
    // The token stays in use after the client that fetched it is gone, so it must not depend on
    // that client.
    zarvoDestroyClient(login);
    ASSERT_NE(token_, nullptr);
  }

  void TearDown() override {
    zarvoDestoryResourceToken(token_);
    zarvoDestroyCredentials(credentials_);
    service_.stop();
  }

  ClientHandle newClient() {
    ClientHandle client = zarvoCreateClient(service_.endpoint().c_str(), credentials_);
    zarvoSetDownloadFolder(client, folder_.c_str());
    return client;
  }

  DataRequestHandle newRequest(int32_t options = CompressedAttachment) {
    const ServiceRegion region{60000, 40000, -10000, -30000};
    DataRequestHandle request = zarvoCreateDataRequest(options, kResource, &region);
    zarvoAddMeteoId(request, kWindU);
    zarvoAddMeteoId(request, kWindV);
    // The end of the period counts: 12 hours in steps of 6 give 1765843200, 1765864800 and
    // 1765886400.
    zarvoAddTimePeriod(request, 1765843200, 1765843200 + 12 * 3600, 6 * 3600);
    return request;
  }

  struct Outcome {
    int32_t result = 0;
    std::string path;
    std::string message;
  };

  Outcome download(ClientHandle client, DataRequestHandle request, uint32_t pathLength = 255) {
    // A length of 0 still gets one byte of storage, while the call is told the true length. The
    // 'x' filling makes untouched bytes visible.
    std::vector<char> path(pathLength ? pathLength : 1, 'x');
    std::vector<char> message(255, 'x');
    Outcome outcome;
    outcome.result = zarvoDownloadForecastData(client, token_, request, path.data(), pathLength, message.data(),
                                               static_cast<uint32_t>(message.size()));
    // On failure the path buffer may hold no terminator, so it is read as text only after success.
    if (outcome.result == 1) outcome.path = path.data();
    outcome.message = message.data();
    return outcome;
  }

  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
    return names;
  }

  const testservice::TestKeys* keys_ = nullptr;
  testservice::TestService service_;
  std::vector<uint8_t> forecast_;
  std::string folder_;
  CredentialsHandle credentials_ = nullptr;
  ResourceTokenHandle token_ = nullptr;
};

}  // namespace testing_support
}  // namespace zarvo

#endif
