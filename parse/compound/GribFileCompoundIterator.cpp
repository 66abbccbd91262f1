/*
 * Walks the time steps of one GRIB file by index. The factory builds the iterator and subscribes
 * it to the file's close event; First, Next, Prev and Last all end in GoTo, which asks the file
 * for a compound and stores it together with its index. The file link and the current compound
 * have separate locks, and GoTo takes them one after the other, not nested.
 */
#include "parse/compound/GribFileCompoundIterator.h"

namespace zarvo::parse {

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;
}

// shared_from_this needs an owning shared_ptr, so this cannot run in the constructor; the factory
// calls it right after make_shared.
void GribFileCompoundIterator::Attach() {
  fileLink_.Attach(std::static_pointer_cast<ICloseEventHandler>(shared_from_this()));
}

GribFileCompoundIterator::~GribFileCompoundIterator() {
  fileLink_.Detach();
  Lock current(currentLock_);
  current_.reset();
}

int32_t GribFileCompoundIterator::Count() const {
  // The file reference outlives the lock: when it is the last one, the file's
  // close event runs after the lock is released.
  std::shared_ptr<IGribFile> file;
  Lock fileLink(fileLink_.Mutex());
  file = fileLink_.File();
  return file ? file->CompoundCount() : 0;
}

int32_t GribFileCompoundIterator::CurrentIndex() const {
  Lock current(currentLock_);
  return currentIndex_;
}

std::shared_ptr<ICompound> GribFileCompoundIterator::Current() const {
  Lock current(currentLock_);
  return current_;
}

std::shared_ptr<ICompound> GribFileCompoundIterator::GoTo(int32_t index) {
  if (index < 0 || index >= Count()) {
    return nullptr;
  }
  std::shared_ptr<ICompound> compound;
  std::shared_ptr<IGribFile> file;
  {
    Lock fileLink(fileLink_.Mutex());
    file = fileLink_.File();
    // The file can close between the range check, which released the lock, and this point.
    if (!file) {
      return nullptr;
    }
    compound = file->GetCompound(index);
  }
  if (compound) {
    // Declared before the lock, so the old compound, if this was its last owner, is destroyed
    // after the lock is released.
    std::shared_ptr<ICompound> previous;
    Lock current(currentLock_);
    previous = std::move(current_);
    current_ = compound;
    currentIndex_ = index;
  }
  return compound;
}

std::shared_ptr<ICompound> GribFileCompoundIterator::Next() {
  const int32_t index = CurrentIndex();
  return index < 0 ? nullptr : GoTo(index + 1);
}

std::shared_ptr<ICompound> GribFileCompoundIterator::Prev() {
  const int32_t index = CurrentIndex();
  return index <= 0 ? nullptr : GoTo(index - 1);
}

void GribFileCompoundIterator::OnClose() { fileLink_.OnClose(); }

std::shared_ptr<ICompoundIterator> CompoundIteratorFactory::Create(const std::shared_ptr<IGribFile>& file) {
  auto iterator = std::make_shared<GribFileCompoundIterator>(file);
  iterator->Attach();
  return iterator;
}

}  // namespace zarvo::parse
