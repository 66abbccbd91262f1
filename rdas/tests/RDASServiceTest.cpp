// zarvoRDAS through its C interface, against the local service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "rdas/zarvoRDAS.h"
#include "tools/request/TestEnvironment.h"
#include "tools/request/TestService.h"

namespace zarvo {
namespace {

using testservice::RapidGridAnswer;

// Each test gets a running local service with a known grid, a client and a request. A test may
// replace the grid or stop the service before it downloads, since the answer is fetched only by
// zarvoDownloadRDASData.
class RDASServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testservice::InstallTestKeys("rdasLogin=rapid-account\nrdasPassword=rapid pass");
    service_.addAccount("rapid-account", "rapid pass");
    RapidGridAnswer grid;
    grid.referenceLat = 50000;
    grid.referenceLon = 170000;
    grid.width = 80;
    grid.height = 3;
    grid.bytesPerValue = 4;
    grid.resolution = 900;
    grid.resolutionUnit = 2;
    // The grid announces 80 by 3 values of four bytes but carries only ten bytes, so the reported
    // size has to come from the bytes received and not from the dimensions.
    for (int i = 0; i < 10; ++i) grid.values.push_back(static_cast<uint8_t>(i + 1));
    service_.setRapidGrid(grid);
    ASSERT_TRUE(service_.start());
    client_ = zarvoCreateRDASClient(service_.endpoint().c_str());
    // The time stamp is above 4294967295, the largest unsigned 32-bit value, so a cut to 32 bits
    // on the way would show.
    request_ = zarvoCreateRDASRequest(5000000000LL, 2560, &region_);
  }

  void TearDown() override {
    zarvoDestroyRDASRequest(request_);
    zarvoDestroyRDASClient(client_);
    service_.stop();
  }

  testservice::TestService service_;
  // The members are in the order top, right, bottom, left.
  const ServiceRegion region_{60000, 10000, 40000, -10000};
  RDASClientHandle client_ = nullptr;
  RDASRequestHandle request_ = nullptr;
};

TEST_F(RDASServiceTest, DownloadsTheGridWithItsGeometry) {
  RDASResponseHandle response = nullptr;
  ASSERT_EQ(zarvoDownloadRDASData(client_, request_, &response), 1);
  // Starts at a value the call must overwrite, so a getter that writes nothing is noticed.
  int32_t error = -7;
  EXPECT_EQ(zarvoGetResponseError(response, &error), 1);
  EXPECT_EQ(error, 0);
  double resolution = 0;
  EXPECT_EQ(zarvoGetResponseDataResolution(response, &resolution), 1);
  // A resolution of 900 in unit 2 comes out as 900 / 3600 = 0.25.
  EXPECT_DOUBLE_EQ(resolution, 0.25);
  ServiceRegion region{};
  EXPECT_EQ(zarvoGetResponseDataRegion(response, &region), 1);
  EXPECT_EQ(region.top, 50000);
  // The region is in thousandths, so a step of 0.25 is 250. Three rows span two steps: 50000 - 2 *
  // 250 = 49500.
  EXPECT_EQ(region.bottom, 49500);
  EXPECT_EQ(region.left, 170000);
  // The 80 columns add 80 * 250 = 20000. The sum of 190000 passes 180000 and wraps by a full turn
  // to -170000.
  EXPECT_EQ(region.right, 170000 + 20000 - 360000);
  uint8_t grain = 0;
  EXPECT_EQ(zarvoGetResponseDataGrain(response, &grain), 1);
  EXPECT_EQ(grain, 1);
  int32_t size = 0;
  EXPECT_EQ(zarvoGetResponseDataSize(response, &size), 1);
  EXPECT_EQ(size, 2);  // 10 bytes: trailing bytes dropped

  void* data = nullptr;
  int32_t count = 0;
  // From here on the caller owns the buffer and must release it with std::free; destroying the
  // response later leaves it alone.
  ASSERT_EQ(zarvoTakeResponseDataOwnership(response, &data, &count), 1);
  ASSERT_EQ(count, 2);
  const uint8_t expected[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(std::memcmp(data, expected, sizeof(expected)), 0);
  void* again = data;
  // An output pointer that is not null is refused, so a caller must clear it before the call.
  EXPECT_EQ(zarvoTakeResponseDataOwnership(response, &again, &count), 0);
  void* second = nullptr;
  // With a null pointer the second call succeeds but has nothing left to give: null data and a
  // count of 0.
  EXPECT_EQ(zarvoTakeResponseDataOwnership(response, &second, &count), 1);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(count, 0);
  std::free(data);

  const testservice::SeenRequest seen = service_.lastRequest();
  EXPECT_EQ(seen.rapidDataType, 16);
  EXPECT_EQ(seen.rapidTimeStamp, 5000000000LL);  // the whole 64-bit value
  EXPECT_EQ(seen.rapidLogin, "rapid-account");
  EXPECT_EQ(seen.rapidUserAgent, "Zarvo SDK RDAS user agent");
  EXPECT_EQ(seen.top, 60000);
  EXPECT_EQ(seen.right, 10000);
  EXPECT_EQ(seen.bottom, 40000);
  EXPECT_EQ(seen.left, -10000);
  EXPECT_EQ(seen.soapAction, "");
  EXPECT_EQ(zarvoDestroyRDASResponse(response), 1);
}

TEST_F(RDASServiceTest, ServiceErrorStillGivesAResponse) {
  service_.setRapidGrid({}, 17, "No data for this time");
  RDASResponseHandle response = nullptr;
  // The result is 0 although a response is made. It carries the service's error number, and the
  // caller must destroy it as after a success.
  EXPECT_EQ(zarvoDownloadRDASData(client_, request_, &response), 0);
  ASSERT_NE(response, nullptr);
  int32_t error = 0, size = -1;
  zarvoGetResponseError(response, &error);
  zarvoGetResponseDataSize(response, &size);
  EXPECT_EQ(error, 17);
  EXPECT_EQ(size, 0);
  ServiceRegion region{1, 1, 1, 1};
  zarvoGetResponseDataRegion(response, &region);
  // The OR of the four values is 0 only if each of them is 0, so one check covers the whole
  // region.
  EXPECT_EQ(region.top | region.right | region.bottom | region.left, 0);
  zarvoDestroyRDASResponse(response);
}

TEST_F(RDASServiceTest, TransportFailureIsMinusOne) {
  // Nothing listens any more when the download starts. The error -1 marks a failed exchange, as
  // opposed to a number sent by the service, such as 17.
  service_.stop();
  RDASResponseHandle response = nullptr;
  EXPECT_EQ(zarvoDownloadRDASData(client_, request_, &response), 0);
  int32_t error = 0;
  zarvoGetResponseError(response, &error);
  EXPECT_EQ(error, -1);
  zarvoDestroyRDASResponse(response);
}

TEST_F(RDASServiceTest, EmptyEndpointIsATransportFailure) {
  // Unlike a null pointer, an empty string does give a client; the failure shows only at the
  // download.
  RDASClientHandle client = zarvoCreateRDASClient("");
  RDASResponseHandle response = nullptr;
  EXPECT_EQ(zarvoDownloadRDASData(client, request_, &response), 0);
  int32_t error = 0;
  zarvoGetResponseError(response, &error);
  EXPECT_EQ(error, -1);
  zarvoDestroyRDASResponse(response);
  zarvoDestroyRDASClient(client);
}

TEST_F(RDASServiceTest, DataTypesMapToServiceBits) {
  // Pairs of requested type and the value the service must see; type 5 has no counterpart and is
  // sent as 0. Neighbouring rows expect different values, so a request left over from the row
  // before cannot pass.
  const std::pair<int32_t, int32_t> table[] = {{0, 8}, {1, 4}, {2, 1}, {3, 2}, {2560, 16}, {2561, 512}, {5, 0}};
  for (const auto& [type, bit] : table) {
    RDASRequestHandle request = zarvoCreateRDASRequest(0, type, &region_);
    RDASResponseHandle response = nullptr;
    zarvoDownloadRDASData(client_, request, &response);
    EXPECT_EQ(service_.lastRequest().rapidDataType, bit) << type;
    zarvoDestroyRDASResponse(response);
    zarvoDestroyRDASRequest(request);
  }
}

TEST(RDASInterfaceTest, NullArgumentsTouchNothing) {
  const ServiceRegion region{1, 2, 3, 4};
  EXPECT_EQ(zarvoCreateRDASClient(nullptr), nullptr);
  EXPECT_EQ(zarvoCreateRDASRequest(0, 0, nullptr), nullptr);
  RDASClientHandle client = zarvoCreateRDASClient("http://127.0.0.1:9/");
  RDASRequestHandle request = zarvoCreateRDASRequest(0, 0, &region);
  // A marker address that is compared but never dereferenced: it shows that a download with a null
  // client or request leaves the output pointer as it was.
  RDASResponseHandle untouched = reinterpret_cast<RDASResponseHandle>(0x1);
  EXPECT_EQ(zarvoDownloadRDASData(client, nullptr, &untouched), 0);
  EXPECT_EQ(zarvoDownloadRDASData(nullptr, request, &untouched), 0);
  EXPECT_EQ(untouched, reinterpret_cast<RDASResponseHandle>(0x1));
  EXPECT_EQ(zarvoDownloadRDASData(client, request, nullptr), 0);
  uint8_t grain = 9;
  EXPECT_EQ(zarvoGetResponseDataGrain(nullptr, &grain), 0);
  // On a null response the getters return 0 and do not write, so the 9 must survive.
  EXPECT_EQ(grain, 9);
  int32_t value = 9;
  EXPECT_EQ(zarvoGetResponseDataSize(nullptr, &value), 0);
  EXPECT_EQ(zarvoGetResponseError(nullptr, &value), 0);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(zarvoTakeResponseDataOwnership(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(zarvoCloneResponseData(), 0);
  EXPECT_EQ(zarvoGetResponseErrorMessage(), 0);
  // Destroying null is harmless and reports 0, so cleanup code needs no check; a real handle
  // reports 1.
  EXPECT_EQ(zarvoDestroyRDASClient(nullptr), 0);
  EXPECT_EQ(zarvoDestroyRDASRequest(nullptr), 0);
  EXPECT_EQ(zarvoDestroyRDASResponse(nullptr), 0);
  EXPECT_EQ(zarvoDestroyRDASRequest(request), 1);
  EXPECT_EQ(zarvoDestroyRDASClient(client), 1);
}

}  // namespace
}  // namespace zarvo
