// A host that runs the client on a pool thread may see that thread end only
// after the process has begun to exit: Qt's pool, for one, reports a thread
// finished before the thread's own end runs, where OpenSSL frees what it
// keeps per thread. By then OpenSSL's exit-time clean-up may have removed
// the keys of that per-thread state, which is then never freed. The client
// leaves none of it on the caller's thread, so nothing is left behind;
// LeakSanitizer checks it when this program exits.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "request/zarvoRequest.h"
#include "tools/request/TestEnvironment.h"
#include "tools/request/TestService.h"

namespace {

std::thread worker;

// Joined after OpenSSL's clean-up has run: that clean-up is registered with
// atexit later than this, when the library is first used.
void joinWorkerAtExit() {
  if (worker.joinable()) worker.join();
}

// Holds the worker's end back until the process exits, the way a slow
// thread end does.
struct LingeringThreadEnd {
  ~LingeringThreadEnd() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }
  void touch() {}
};

TEST(ThreadEndAfterExitTest, ALoginOnAThreadThatEndsAfterExitLeavesNothingBehind) {
  const auto& keys = zarvo::testservice::InstallTestKeys();
  zarvo::testservice::TestService service;
  service.setPrivateKeyPem(keys.privatePem);
  service.addAccount("skipper", "trade-winds");
  ASSERT_TRUE(service.start());

  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool loggedIn = false;
  worker = std::thread([&] {
    thread_local LingeringThreadEnd lingering;
    lingering.touch();
    CredentialsHandle credentials = zarvoCreateCredentials("skipper", "trade-winds");
    ClientHandle client = zarvoCreateClient(service.endpoint().c_str(), credentials);
    ResourceTokenHandle token = zarvoCreateResourceToken(client);
    const bool ok = token != nullptr;
    zarvoDestoryResourceToken(token);
    zarvoDestroyClient(client);
    zarvoDestroyCredentials(credentials);
    std::lock_guard<std::mutex> lock(mutex);
    loggedIn = ok;
    done = true;
    changed.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex);
  ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return done; }));
  EXPECT_TRUE(loggedIn);
  service.stop();
}

}  // namespace

int main(int argc, char** argv) {
  std::atexit(joinWorkerAtExit);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
