#ifndef ZARVO_BENCH_PROCESS_MEMORY_H
#define ZARVO_BENCH_PROCESS_MEMORY_H

#include <fstream>
#include <string>

namespace zarvo::bench {

// Peak resident memory (VmHWM) of this process, or of the process `pid`
// names; 0 when it cannot be read.
inline double PeakMemoryMB(const std::string& pid = "self") {
  std::ifstream status("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

}  // namespace zarvo::bench

#endif
