// Opens arbitrary bytes as a GRIB file and uses everything the index offers:
// every time step, every message, values at a few positions and isolines.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "parse/compound/ICompound.h"
#include "parse/index/IGribFile.h"
#include "parse/registry/ObjectRegistry.h"

using namespace zarvo::parse;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("grib", 0);
  if (fd < 0) {
    return 0;
  }
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    // A failed or empty write ends the copy; the bytes written so far are still opened.
    if (n <= 0) {
      break;
    }
    written += static_cast<size_t>(n);
  }
  // The factory takes a path, so the memory file is opened through its descriptor, which is closed
  // only after the reader has gone out of scope.
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (std::shared_ptr<IGribFile> file = GetGribFileFactory()->Create(path)) {
    // The caps of 16 steps and 16 messages limit one input to 256 messages fetched by index.
    for (int32_t index = 0; index < file->CompoundCount() && index < 16; ++index) {
      std::shared_ptr<ICompound> compound = file->GetCompound(index);
      if (!compound) {
        continue;
      }
      for (uint32_t i = 0; i < compound->Count() && i < 16; ++i) {
        if (std::shared_ptr<IGribMessage> message = compound->GetMessageByIndex(i)) {
          const GribRegion r = message->Region();
          float value = 0;
          message->InterpolatedValue(r.north, r.west, &value);
          message->InterpolatedValue((r.north + r.south) / 2, r.east, &value);
          message->CellValue(r.south, r.east, &value);
        }
      }
      // 7 = 1 + 2 + 4 asks for pressure, temperature and wave isolines together.
      compound->CalcIsolines(7);
    }
  }
  close(fd);
  return 0;
}
