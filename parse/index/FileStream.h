#ifndef ZARVO_PARSE_INDEX_FILE_STREAM_H
#define ZARVO_PARSE_INDEX_FILE_STREAM_H

#include <string>

#include "parse/index/IFileStream.h"
#include "parse/registry/IFactories.h"

namespace zarvo::parse {

// A C stream opened "rb" on a regular file (anything else does not open);
// closed by Close() or the destructor.
class FileStream : public IFileStream {
 public:
  explicit FileStream(std::string path) : path_(std::move(path)) {}
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  FILE* Open() override;
  void Close() override;
  std::shared_ptr<IFileStream> Clone() const override;
  FILE* File() const override { return file_; }

 private:
  std::string path_;
  FILE* file_ = nullptr;
};

class FileStreamFactory : public IFileStreamFactory {
 public:
  std::shared_ptr<IFileStream> Create(const std::string& path) override;
};

}  // namespace zarvo::parse

#endif
