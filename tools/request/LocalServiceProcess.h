#ifndef ZARVO_TOOLS_REQUEST_LOCAL_SERVICE_PROCESS_H
#define ZARVO_TOOLS_REQUEST_LOCAL_SERVICE_PROCESS_H

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace zarvo {
namespace testing_support {

// skelvane-local-service run as a child process on a free port: started with
// the given arguments, it is ready once it prints the endpoint it listens on,
// and it is stopped with SIGTERM. A test program gets the program's path
// (ZARVO_LOCAL_SERVICE_PROGRAM) from zarvo_use_local_service in CMake.
class LocalServiceProcess {
 public:
  LocalServiceProcess() = default;
  LocalServiceProcess(const LocalServiceProcess&) = delete;
  LocalServiceProcess& operator=(const LocalServiceProcess&) = delete;
  ~LocalServiceProcess() { stop(); }

  // Starts the program; false when it ends or prints no endpoint.
  bool start(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> all = {ZARVO_LOCAL_SERVICE_PROGRAM, "--port", "0"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
      ::close(pipeEnds[0]);
      pid_ = -1;
      return false;
    }
    output_ = ::fdopen(pipeEnds[0], "r");
    const std::string marker = "listening on ";
    for (std::string line = readLine(); !line.empty(); line = readLine()) {
      const auto at = line.find(marker);
      if (at != std::string::npos) {
        endpoint_ = line.substr(at + marker.size());
        return true;
      }
    }
    stop();
    return false;
  }

  // Stops the program; its exit status (-1 when it was not running).
  int stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (output_) ::fclose(output_);
    output_ = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& endpoint() const { return endpoint_; }

 private:
  std::string readLine() {
    std::string line;
    for (int c = std::fgetc(output_); c != EOF && c != '\n'; c = std::fgetc(output_)) line.push_back(static_cast<char>(c));
    return line;
  }

  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  std::string endpoint_;
};

// Runs the program to its end; its exit status and standard output and error.
inline int RunLocalService(const std::vector<std::string>& arguments, std::string& output) {
  std::string command = ZARVO_LOCAL_SERVICE_PROGRAM;
  for (const auto& argument : arguments) command += " '" + argument + "'";
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
}  // namespace zarvo

#endif
