#ifndef ZARVO_PARSE_REGISTRY_OBJECT_REGISTRY_H
#define ZARVO_PARSE_REGISTRY_OBJECT_REGISTRY_H

#include <memory>

#include "parse/registry/IFactories.h"

namespace zarvo::parse {

// One shared instance of each factory of the reader, wired together once per
// process (each library that compiles the reader has its own).
struct ObjectRegistry {
  std::shared_ptr<ICompoundFactory> compoundFactory;
  std::shared_ptr<IGribMessageFactory> messageFactory;
  std::shared_ptr<IFileStreamFactory> streamFactory;
  std::shared_ptr<IGribMessageCodecFactory> codecFactory;
  std::shared_ptr<ICompoundIteratorFactory> iteratorFactory;
  std::shared_ptr<IIndexBuilderFactory> scannerFactory;
  std::shared_ptr<IGribFileFactory> fileFactory;
};

// The registry, built on first use (safe from any thread).
const ObjectRegistry& GetObjectRegistry();
std::shared_ptr<IGribFileFactory> GetGribFileFactory();
std::shared_ptr<ICompoundIteratorFactory> GetCompoundIteratorFactory();

}  // namespace zarvo::parse

#endif
