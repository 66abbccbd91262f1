#ifndef ZARVO_PARSE_INDEX_GRIB_FILE_FACTORY_H
#define ZARVO_PARSE_INDEX_GRIB_FILE_FACTORY_H

#include "parse/registry/IFactories.h"

namespace zarvo::parse {

// Checks a path, then opens and indexes it; empty when the file is missing,
// unreadable, 40 bytes or less, or holds no usable message.
class GribFileFactory : public IGribFileFactory {
 public:
  GribFileFactory(std::shared_ptr<IGribMessageCodecFactory> codecs, std::shared_ptr<IIndexBuilderFactory> scanners,
                  std::shared_ptr<IFileStreamFactory> streams, std::shared_ptr<ICompoundFactory> compounds)
      : codecs_(std::move(codecs)),
        scanners_(std::move(scanners)),
        streams_(std::move(streams)),
        compounds_(std::move(compounds)) {}

  std::shared_ptr<IGribFile> Create(const std::string& path) override;

 private:
  std::shared_ptr<IGribMessageCodecFactory> codecs_;
  std::shared_ptr<IIndexBuilderFactory> scanners_;
  std::shared_ptr<IFileStreamFactory> streams_;
  std::shared_ptr<ICompoundFactory> compounds_;
};

}  // namespace zarvo::parse

#endif
