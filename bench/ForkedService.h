#ifndef ZARVO_BENCH_FORKED_SERVICE_H
#define ZARVO_BENCH_FORKED_SERVICE_H

// A local service run in a child process for download benchmarks, so that
// its buffers never count in the measured process, and the peak resident
// memory of the measured process.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcessMemory.h"
#include "tools/request/TestEnvironment.h"
#include "tools/request/TestService.h"

namespace zarvo::bench {

struct ServerProcess {
  pid_t pid = -1;
  uint16_t port = 0;
};

// The GRIB file repeated until it holds at least `bytes` bytes.
inline std::vector<uint8_t> ForecastOfSize(const char* gribPath, size_t bytes) {
  const std::vector<uint8_t> base = testservice::ReadFileBytes(gribPath);
  std::vector<uint8_t> file;
  file.reserve(bytes + base.size());
  while (file.size() < bytes) file.insert(file.end(), base.begin(), base.end());
  return file;
}

// Forks a child that sets up a service with `setUp`, starts it and serves
// until the parent ends it (or for an hour at most); the port is 0 when the
// service did not start.
inline ServerProcess StartServer(const std::function<void(testservice::TestService&)>& setUp) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    testservice::TestService service;
    setUp(service);
    uint16_t port = 0;
    if (service.start()) port = service.port();
    if (::write(fds[1], &port, sizeof(port)) != sizeof(port)) std::_Exit(1);
    for (int i = 0; i < 3600; ++i) std::this_thread::sleep_for(std::chrono::seconds(1));
    std::_Exit(0);
  }
  ::close(fds[1]);
  ServerProcess server;
  server.pid = pid;
  if (::read(fds[0], &server.port, sizeof(server.port)) != sizeof(server.port)) server.port = 0;
  ::close(fds[0]);
  return server;
}

inline void StopServer(const ServerProcess& server) {
  if (server.pid <= 0) return;
  ::kill(server.pid, SIGTERM);
  ::waitpid(server.pid, nullptr, 0);
}

inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace zarvo::bench

#endif
