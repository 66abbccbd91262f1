// Rapid-data exchanges share nothing but the factory: several threads may
// download at once, also through one client.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "rdas/zarvoRDAS.h"
#include "tools/request/TestEnvironment.h"
#include "tools/request/TestService.h"

namespace zarvo {
namespace {

TEST(RDASConcurrencyTest, ThreadsDownloadThroughOneClient) {
  testservice::InstallTestKeys("rdasLogin=rapid-account\nrdasPassword=rapid pass");
  testservice::TestService service;
  service.addAccount("rapid-account", "rapid pass");
  testservice::RapidGridAnswer grid;
  grid.width = 4;
  grid.height = 2;
  grid.resolution = 250;
  // The grid has 4 * 2 = 8 values, and 32 bytes make four bytes for each. The response's size
  // counts values, so a complete download reports 8.
  grid.values.assign(32, 7);
  service.setRapidGrid(grid);
  ASSERT_TRUE(service.start());
  RDASClientHandle client = zarvoCreateRDASClient(service.endpoint().c_str());
  const ServiceRegion region{1000, 2000, 0, 0};
  std::atomic<int> succeeded{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The threads share the client and the counter by reference, while each round makes its own
    // request and response. Successes are counted atomically and checked once at the end: 4
    // threads * 5 rounds = 20.
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        RDASRequestHandle request = zarvoCreateRDASRequest(1765843200, 2, &region);
        RDASResponseHandle response = nullptr;
        int32_t size = 0;
        if (zarvoDownloadRDASData(client, request, &response) == 1 && zarvoGetResponseDataSize(response, &size) == 1 &&
            size == 8)
          ++succeeded;
        zarvoDestroyRDASResponse(response);
        zarvoDestroyRDASRequest(request);
      }
    });
  }
  // All threads must have ended before the counter is read and the client they use is destroyed.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(succeeded, 20);
  zarvoDestroyRDASClient(client);
  service.stop();
}

}  // namespace
}  // namespace zarvo
