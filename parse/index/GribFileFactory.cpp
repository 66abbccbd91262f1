/*
 * Turns a path into an indexed GRIB file, running the cheap checks on access and size before the
 * full load. Any failed step yields an empty pointer.
 */
#include "parse/index/GribFileFactory.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "common/FileSize.h"
#include "common/LogDebugMessage.h"
#include "parse/index/BaseGribFile.h"

namespace zarvo::parse {

namespace {

constexpr int64_t kSmallestGribFile = 40;

}  // namespace

std::shared_ptr<IGribFile> GribFileFactory::Create(const std::string& path) {
  LogDebugMessage("GribFileFactory::Create enter \n");
  LogDebugMessage("GribFileFactory::Create: szFileName'%s' \n", path.c_str());
  const int access = path.empty() ? -1 : ::access(path.c_str(), R_OK);
  LogDebugMessage("GribFileFactory::Create: _access return '%d' \n", access);
  if (path.empty() || access != 0) {
    return nullptr;
  }
  LogDebugMessage("GribFileFactory::Create: access passed \n");
  LogDebugMessage("GribFileFactory::Create: try open file \n");
  const int64_t size = zarvo::RegularFileSize(path.c_str());
  if (size < 0) {
    return nullptr;
  }
  // The size is capped at INT_MAX for the log's %d only; the check below uses the full 64-bit
  // value.
  LogDebugMessage("GribFileFactory::Create: dwSize'%d' \n", static_cast<int>(size > INT_MAX ? INT_MAX : size));
  if (size <= kSmallestGribFile) {
    return nullptr;
  }
  std::shared_ptr<IIndexBuilder> scanner = scanners_ ? scanners_->Create() : nullptr;
  // Must be owned by a shared_ptr, since the file calls shared_from_this. A null scanner is
  // accepted here and makes Load fail.
  auto file = std::make_shared<BaseGribFile>(streams_, codecs_, compounds_, scanner);
  if (!file->Load(path)) {
    return nullptr;
  }
  return file;
}

}  // namespace zarvo::parse
