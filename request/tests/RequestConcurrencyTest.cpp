// A client serves one exchange at a time; separate clients run side by side.
#include <atomic>
#include <functional>
#include <chrono>
#include <thread>

#include "request/tests/RequestFixture.h"

namespace zarvo {
namespace testing_support {
namespace {

using RequestConcurrencyTest = ServiceTest;

// Tests the condition every 5 ms and gives up with false after 20 seconds. The steady clock keeps
// that limit right even if the wall clock is changed while waiting.
bool waitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(RequestConcurrencyTest, BusyClientRefusesASecondExchangeAtOnce) {
  // The stall holds the first exchange open, so the second call is sure to meet a client that is
  // still busy.
  service_.setFault(Fault::StallInAttachment);
  ClientHandle client = newClient();
  DataRequestHandle request = newRequest();
  // The login in SetUp has already been counted, so the test compares with this starting value and
  // not with zero.
  const int before = service_.requestCount();
  Outcome first;
  std::thread running([&] { first = download(client, request); });
  ASSERT_TRUE(waitFor([&] { return service_.requestCount() > before; }));

  // The second call must fail at once and not queue behind the first. The count staying at before
  // + 1 shows that neither refusal reached the service.
  const Outcome second = download(client, request);
  EXPECT_EQ(second.result, 0);
  EXPECT_EQ(zarvoCreateResourceToken(client), nullptr);
  EXPECT_EQ(service_.requestCount(), before + 1);

  zarvoTerminateDownload(client);
  // The thread writes first, so it must be joined before first is read and before the handles are
  // destroyed.
  running.join();
  EXPECT_EQ(first.result, 0);
  EXPECT_EQ(first.message, "Download terminated");
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

TEST_F(RequestConcurrencyTest, SeparateClientsDownloadSideBySide) {
  constexpr int kClients = 4;
  std::vector<std::string> folders;
  std::vector<ClientHandle> clients;
  for (int i = 0; i < kClients; ++i) {
    // The clients receive the same file name from the service, so separate folders keep them from
    // replacing each other's file.
    folders.push_back(testservice::MakeScratchFolder("parallel"));
    clients.push_back(newClient());
    zarvoSetDownloadFolder(clients.back(), folders.back().c_str());
  }
  DataRequestHandle request = newRequest();
  std::atomic<int> succeeded{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i) {
    // The index is captured by value because the loop changes i while the threads run.
    threads.emplace_back([&, i] {
      char path[255];
      char message[255];
      if (zarvoDownloadForecastData(clients[static_cast<size_t>(i)], token_, request, path, sizeof(path), message,
                                    sizeof(message)) == 1 &&
          testservice::ReadFileBytes(path) == forecast_)
        ++succeeded;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(succeeded, kClients);
  for (ClientHandle client : clients) zarvoDestroyClient(client);
  zarvoDestroyDataRequest(request);
}

TEST_F(RequestConcurrencyTest, TerminateFromTheProgressCallbackEndsTheTransfer) {
  service_.setFault(Fault::Trickle);
  service_.setTrickle(16 * 1024, 1);
  ClientHandle client = newClient();
  struct Stopper {
    ClientHandle client;
    int calls = 0;
  } stopper{client};
  zarvoSetDataDownloadCallback(
      client,
      [](uint32_t received, uint32_t, void* user) {
        auto* self = static_cast<Stopper*>(user);
        ++self->calls;
        // The opening report comes with zero bytes received; waiting for more than zero puts the
        // stop inside the transfer.
        if (received > 0) zarvoTerminateDownload(self->client);
      },
      &stopper);
  DataRequestHandle request = newRequest();
  const Outcome outcome = download(client, request);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.message, "Download terminated");
  // Three leaves room for the report at zero, the one that asks for the stop and one more.
  EXPECT_LE(stopper.calls, 3);
  EXPECT_TRUE(folderEntries().empty());
  zarvoDestroyDataRequest(request);
  zarvoDestroyClient(client);
}

}  // namespace
}  // namespace testing_support
}  // namespace zarvo
