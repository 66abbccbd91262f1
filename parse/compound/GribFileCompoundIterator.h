/*
 * Lets a caller step through a file's compounds while sharing ownership of the one last reached.
 * Each move goes through GoTo, which changes the current compound and its index only on success,
 * so a refused move leaves both as they were. The iterator must be owned by a shared_ptr and have
 * Attach called after construction, as CompoundIteratorFactory does.
 */
#ifndef ZARVO_PARSE_COMPOUND_GRIB_FILE_COMPOUND_ITERATOR_H
#define ZARVO_PARSE_COMPOUND_GRIB_FILE_COMPOUND_ITERATOR_H

#include <mutex>

#include "parse/compound/ICompound.h"
#include "parse/index/GribFileLink.h"
#include "parse/index/IGribFile.h"
#include "parse/registry/IFactories.h"

namespace zarvo::parse {

// Holds the current compound of a handle. Every move builds a fresh compound
// from the file; after the file's close event no move succeeds, while the
// current compound stays.
class GribFileCompoundIterator : public ICompoundIterator,
                                 public ICloseEventHandler,
                                 public std::enable_shared_from_this<GribFileCompoundIterator> {
 public:
  explicit GribFileCompoundIterator(std::weak_ptr<IGribFile> file) : fileLink_(std::move(file)) {}
  ~GribFileCompoundIterator() override;
  GribFileCompoundIterator(const GribFileCompoundIterator&) = delete;
  GribFileCompoundIterator& operator=(const GribFileCompoundIterator&) = delete;

  void Attach();

  int32_t Count() const override;
  int32_t CurrentIndex() const override;
  std::shared_ptr<ICompound> GoTo(int32_t index) override;
  std::shared_ptr<ICompound> Current() const override;
  std::shared_ptr<ICompound> First() override { return GoTo(0); }
  std::shared_ptr<ICompound> Next() override;
  std::shared_ptr<ICompound> Prev() override;
  // With no compounds this asks for index -1, which GoTo refuses with null.
  std::shared_ptr<ICompound> Last() override { return GoTo(Count() - 1); }

  void OnClose() override;

 private:
  GribFileLink fileLink_;
  std::shared_ptr<ICompound> current_;
  // Stays -1 until a move succeeds; Next and Prev return null until then, so a walk starts with
  // First, Last or GoTo.
  int32_t currentIndex_ = -1;
  mutable std::recursive_mutex currentLock_;
};

class CompoundIteratorFactory : public ICompoundIteratorFactory {
 public:
  std::shared_ptr<ICompoundIterator> Create(const std::shared_ptr<IGribFile>& file) override;
};

}  // namespace zarvo::parse

#endif
