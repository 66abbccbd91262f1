// zarvoRequest and zarvoRDAS loaded into one process, as the desktop program
// loads them: the generated serialisers and the names the gSOAP runtime looks
// up have one home, which serves the contexts of both libraries.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rdas/zarvoRDAS.h"
#include "request/tests/RequestFixture.h"

namespace zarvo {
namespace {

using ::testing::HasSubstr;
using namespace testing_support;

// Looks each name up through RTLD_DEFAULT, which searches the loaded libraries in the dynamic
// linker's global order and gives the first definition found, then asks dladdr which library that
// address lies in. A second copy of a hook placed earlier in that order would make the path check
// fail.
TEST(BothServiceLibrariesTest, RuntimeHooksComeFromTheOneSerialiserLibrary) {
  // Each library's own interface is loaded.
  ASSERT_NE(dlsym(RTLD_DEFAULT, "zarvoCreateClient"), nullptr);
  ASSERT_NE(dlsym(RTLD_DEFAULT, "zarvoCreateRDASClient"), nullptr);
  // The last two names are C++ functions taking a soap pointer, so they are looked up by their
  // mangled names; the others are exported unmangled.
  for (const char* name : {"soap_getelement", "soap_putelement", "soap_markelement", "soap_dupelement",
                           "soap_delelement", "namespaces", "_Z13soap_getfaultP4soap",
                           "_Z20soap_serializeheaderP4soap"}) {
    void* symbol = dlsym(RTLD_DEFAULT, name);
    ASSERT_NE(symbol, nullptr) << name;
    Dl_info info{};
    // dladdr returns 0 on failure, so a nonzero result is needed before dli_fname is read.
    ASSERT_NE(dladdr(symbol, &info), 0) << name;
    EXPECT_THAT(info.dli_fname, HasSubstr("libzarvoCloudSoap.so")) << name;
  }
}

// One local service answers both clients, so calls from the two libraries alternate within a
// single process and thread.
TEST(BothServiceLibrariesTest, ForecastDownloadsAndRapidDataInterleave) {
  testservice::InstallTestKeys("rdasLogin=rapid-account\nrdasPassword=rapid pass");
  testservice::TestService service;
  service.setPrivateKeyPem(testservice::InstallTestKeys().privatePem);
  service.addAccount(kLogin, kPassword);
  // The same login and password as in the settings text passed to InstallTestKeys above; the two
  // must stay in step.
  service.addAccount("rapid-account", "rapid pass");
  service.setCatalogue(StandardCatalogue());
  const std::vector<uint8_t> forecast = testservice::ReadFileBytes(ZARVO_FORECAST_GRIB);
  service.setForecast(forecast, "forecast.grb2");
  testservice::RapidGridAnswer grid;
  grid.referenceLat = 50000;
  grid.referenceLon = 10000;
  grid.width = 2;
  grid.height = 2;
  grid.bytesPerValue = 4;
  grid.resolution = 900;
  grid.resolutionUnit = 2;
  // 2 x 2 cells of 4 bytes each need 16 bytes, here 0 to 15.
  for (int i = 0; i < 16; ++i) grid.values.push_back(static_cast<uint8_t>(i));
  service.setRapidGrid(grid);
  ASSERT_TRUE(service.start());
  const std::string folder = testservice::MakeScratchFolder("both-libraries");

  CredentialsHandle credentials = zarvoCreateCredentials(kLogin, kPassword);
  ClientHandle client = zarvoCreateClient(service.endpoint().c_str(), credentials);
  zarvoSetDownloadFolder(client, folder.c_str());
  ResourceTokenHandle token = zarvoCreateResourceToken(client);
  ASSERT_NE(token, nullptr);
  const ServiceRegion region{60000, 40000, -10000, -30000};
  DataRequestHandle request = zarvoCreateDataRequest(CompressedAttachment, kResource, &region);
  zarvoAddMeteoId(request, kWindU);
  zarvoAddTimePoint(request, 1765843200);
  RDASClientHandle rapid = zarvoCreateRDASClient(service.endpoint().c_str());
  RDASRequestHandle rapidRequest = zarvoCreateRDASRequest(5000000000LL, 2560, &region);

  // The second round makes the rapid call follow a forecast download, so each library is also
  // exercised after the other has run.
  for (int round = 0; round < 2; ++round) {
    RDASResponseHandle response = nullptr;
    ASSERT_EQ(zarvoDownloadRDASData(rapid, rapidRequest, &response), 1) << round;
    int32_t size = 0;
    EXPECT_EQ(zarvoGetResponseDataSize(response, &size), 1);
    // The size counts grid values, not bytes: 2 x 2 gives 4, although 16 bytes were served.
    EXPECT_EQ(size, 4);
    zarvoDestroyRDASResponse(response);

    char path[256];
    char message[256];
    ASSERT_EQ(zarvoDownloadForecastData(client, token, request, path, sizeof path, message, sizeof message), 1)
        << message;
    // The saved file must match the served forecast byte for byte.
    EXPECT_EQ(testservice::ReadFileBytes(path), forecast);
  }

  zarvoDestroyRDASRequest(rapidRequest);
  zarvoDestroyRDASClient(rapid);
  zarvoDestroyDataRequest(request);
  zarvoDestoryResourceToken(token);
  zarvoDestroyClient(client);
  zarvoDestroyCredentials(credentials);
  service.stop();
}

}  // namespace
}  // namespace zarvo
