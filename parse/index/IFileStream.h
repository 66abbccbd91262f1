#ifndef ZARVO_PARSE_INDEX_IFILE_STREAM_H
#define ZARVO_PARSE_INDEX_IFILE_STREAM_H

#include <cstdio>
#include <memory>

namespace zarvo::parse {

// A binary read stream on one path; used by one reader at a time, which seeks
// before it reads.
class IFileStream {
 public:
  virtual ~IFileStream() = default;
  virtual FILE* Open() = 0;
  virtual void Close() = 0;
  virtual std::shared_ptr<IFileStream> Clone() const = 0;
  virtual FILE* File() const = 0;
};

}  // namespace zarvo::parse

#endif
