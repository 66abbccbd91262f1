#ifndef ZARVO_BENCH_PROCESS_MEMORY_H
#define ZARVO_BENCH_PROCESS_MEMORY_H

#include <fstream>
#include <string>

namespace zarvo::bench {

// A memory line ("VmHWM:", "VmRSS:") of the status of this process, or of
// the process `pid` names, in MiB; 0 when it cannot be read.
inline double StatusMemoryMB(const std::string& field, const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024.0;
  return 0.0;
}

// Peak resident memory (VmHWM) of this process, or of the process `pid`
// names; 0 when it cannot be read.
inline double PeakMemoryMB(const std::string& pid = "self") { return StatusMemoryMB("VmHWM:", pid); }

// Resident memory now (VmRSS), as PeakMemoryMB.
inline double ResidentMemoryMB(const std::string& pid = "self") { return StatusMemoryMB("VmRSS:", pid); }

}  // namespace zarvo::bench

#endif
