/*
 * Abstract creators for the reader's compounds, messages, streams, codecs, iterators, index
 * builders and files. Each has one pure virtual Create that hands back a shared_ptr to an
 * interface, so callers depend on the interfaces alone and the concrete classes are chosen where
 * the factories are constructed. The product interfaces are only forward-declared, which is enough
 * for these signatures; code that calls into a product needs its full header.
 */
#ifndef ZARVO_PARSE_REGISTRY_IFACTORIES_H
#define ZARVO_PARSE_REGISTRY_IFACTORIES_H

#include <cstdint>
#include <memory>
#include <string>

#include "parse/zarvoParse.h"

namespace zarvo::parse {

class ICompound;
class ICompoundIterator;
class IFileStream;
class IGribFile;
class IGribMessage;
class IGribMessageCodec;
class IIndexBuilder;

class ICompoundFactory {
 public:
  virtual ~ICompoundFactory() = default;
  // The file comes as a weak_ptr, so the parameter itself does not keep it open; an implementation
  // has to lock it before use.
  virtual std::shared_ptr<ICompound> Create(const std::weak_ptr<IGribFile>& file, const CompoundTime& time) = 0;
};

// Makes a message that takes over `values` (32-byte aligned, released with
// std::free).
class IGribMessageFactory {
 public:
  virtual ~IGribMessageFactory() = default;
  virtual std::shared_ptr<IGribMessage> Create(uint64_t meteoId, const GribRegion& region, const CompoundTime& time,
                                               float* values, int32_t rows, int32_t columns, int32_t lonStep,
                                               int32_t latStep) = 0;
};

class IFileStreamFactory {
 public:
  virtual ~IFileStreamFactory() = default;
  virtual std::shared_ptr<IFileStream> Create(const std::string& path) = 0;
};

class IGribMessageCodecFactory {
 public:
  virtual ~IGribMessageCodecFactory() = default;
  virtual std::shared_ptr<IGribMessageCodec> Create(const int32_t& edition) = 0;
};

class ICompoundIteratorFactory {
 public:
  virtual ~ICompoundIteratorFactory() = default;
  virtual std::shared_ptr<ICompoundIterator> Create(const std::shared_ptr<IGribFile>& file) = 0;
};

class IIndexBuilderFactory {
 public:
  virtual ~IIndexBuilderFactory() = default;
  virtual std::shared_ptr<IIndexBuilder> Create() = 0;
};

class IGribFileFactory {
 public:
  virtual ~IGribFileFactory() = default;
  virtual std::shared_ptr<IGribFile> Create(const std::string& path) = 0;
};

}  // namespace zarvo::parse

#endif
