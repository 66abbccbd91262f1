#ifndef ZARVO_PARSE_INDEX_INDEX_BUILDER_H
#define ZARVO_PARSE_INDEX_INDEX_BUILDER_H

#include <memory>

#include "parse/index/GribIndexEntry.h"
#include "parse/index/IFileStream.h"
#include "parse/registry/IFactories.h"

namespace zarvo::parse {

class IIndexBuilder {
 public:
  virtual ~IIndexBuilder() = default;
  virtual bool Build(const std::shared_ptr<IFileStream>& stream, IGribMessageIndex& index) = 0;
};

// Scans a file for "GRIB" markers and indexes every message on a regular
// latitude/longitude grid from its headers alone. The edition is read from
// each message, so leading bytes, filler and mixed editions are fine; every
// step moves forward, so damaged or truncated input ends the scan.
class IndexBuilder : public IIndexBuilder {
 public:
  bool Build(const std::shared_ptr<IFileStream>& stream, IGribMessageIndex& index) override;
};

class IIndexBuilderFactoryImpl : public IIndexBuilderFactory {
 public:
  std::shared_ptr<IIndexBuilder> Create() override;
};

}  // namespace zarvo::parse

#endif
