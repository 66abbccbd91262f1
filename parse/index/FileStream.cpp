#include "parse/index/FileStream.h"

namespace zarvo::parse {

FileStream::~FileStream() { Close(); }

FILE* FileStream::Open() {
  Close();
  file_ = std::fopen(path_.c_str(), "rb");
  return file_;
}

void FileStream::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

std::shared_ptr<IFileStream> FileStream::Clone() const { return std::make_shared<FileStream>(path_); }

std::shared_ptr<IFileStream> FileStreamFactory::Create(const std::string& path) {
  return std::make_shared<FileStream>(path);
}

}  // namespace zarvo::parse
