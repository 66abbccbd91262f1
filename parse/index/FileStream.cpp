/*
 * Wraps a C read stream that can be reopened or cloned by path.
 */
#include "parse/index/FileStream.h"

#include <unistd.h>

#include <cstdio>

#include "common/RegularFile.h"

namespace zarvo::parse {

FileStream::~FileStream() { Close(); }

FILE* FileStream::Open() {
  Close();
  const int descriptor = OpenRegularFileForReading(path_.c_str());
  if (descriptor < 0) {
    return nullptr;
  }
  file_ = ::fdopen(descriptor, "rb");
  // On success the stream owns the descriptor and fclose closes it; on failure it is still ours to
  // close.
  if (file_ == nullptr) {
    ::close(descriptor);
  }
  return file_;
}

void FileStream::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

// The clone starts unopened and gets its own read position.
std::shared_ptr<IFileStream> FileStream::Clone() const { return std::make_shared<FileStream>(path_); }

std::shared_ptr<IFileStream> FileStreamFactory::Create(const std::string& path) {
  return std::make_shared<FileStream>(path);
}

}  // namespace zarvo::parse
