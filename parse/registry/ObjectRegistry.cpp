/*
 * Builds the reader's factories on the first request and hands out the same set afterwards. The
 * accessors at the end go through GetObjectRegistry, which fills a file-level holder under a lock
 * and later serves it on the strength of an atomic flag alone.
 */
#include "parse/registry/ObjectRegistry.h"

#include <atomic>
#include <mutex>

#include "parse/codec/GribMessageCodec.h"
#include "parse/compound/Compound.h"
#include "parse/compound/GribFileCompoundIterator.h"
#include "parse/index/FileStream.h"
#include "parse/index/GribFileFactory.h"
#include "parse/index/IndexBuilder.h"
#include "parse/message/GribMessage.h"

namespace zarvo::parse {

namespace {

std::recursive_mutex registryLock;
std::atomic<bool> registryBuilt{false};

// Released at unload: the file factory first, the compound factory last.
struct RegistryHolder {
  ObjectRegistry record;
  ~RegistryHolder() {
    record.fileFactory.reset();
    record.scannerFactory.reset();
    record.iteratorFactory.reset();
    record.codecFactory.reset();
    record.streamFactory.reset();
    record.messageFactory.reset();
    record.compoundFactory.reset();
  }
};
RegistryHolder holder;

// Order matters: the codec factory takes the message factory, and the file factory takes four of
// the others, so a factory assigned too late would be passed on as null.
void Build(ObjectRegistry& r) {
  r.compoundFactory = std::make_shared<ICompoundFactoryImpl>();
  r.messageFactory = std::make_shared<IGribMessageFactoryImpl>();
  r.streamFactory = std::make_shared<FileStreamFactory>();
  r.scannerFactory = std::make_shared<IIndexBuilderFactoryImpl>();
  r.iteratorFactory = std::make_shared<CompoundIteratorFactory>();
  r.codecFactory = std::make_shared<GribMessageCodecFactory>(r.messageFactory);
  r.fileFactory =
      std::make_shared<GribFileFactory>(r.codecFactory, r.scannerFactory, r.streamFactory, r.compoundFactory);
}

}  // namespace

const ObjectRegistry& GetObjectRegistry() {
  if (registryBuilt.load(std::memory_order_acquire)) {
    return holder.record;
  }
  std::lock_guard<std::recursive_mutex> lock(registryLock);
  // Checked again under the lock, so that a thread that waited while another built does not build
  // a second set.
  if (!registryBuilt.load(std::memory_order_relaxed)) {
    Build(holder.record);
    // Stored last: paired with the acquire load, it makes the filled record visible to threads
    // that skip the lock.
    registryBuilt.store(true, std::memory_order_release);
  }
  return holder.record;
}

std::shared_ptr<IGribFileFactory> GetGribFileFactory() { return GetObjectRegistry().fileFactory; }

std::shared_ptr<ICompoundIteratorFactory> GetCompoundIteratorFactory() { return GetObjectRegistry().iteratorFactory; }

}  // namespace zarvo::parse
