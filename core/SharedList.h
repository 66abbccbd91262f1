#ifndef ZARVO_CORE_SHARED_LIST_H
#define ZARVO_CORE_SHARED_LIST_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zarvo::core {

// The list behind routes and route collections: shared elements in insertion
// order, every access under the list's mutex. Released elements are dropped
// outside the lock.
template <class Element>
class SharedList {
 public:
  SharedList() = default;
  SharedList(const SharedList&) = delete;
  SharedList& operator=(const SharedList&) = delete;

  ~SharedList() { Clear(); }

  void Add(const std::shared_ptr<Element>& element) {
    std::lock_guard<std::mutex> lock(mutex_);
    elements_.push_back(element);
  }

  void Clear() {
    std::vector<std::shared_ptr<Element>> released;
    std::lock_guard<std::mutex> lock(mutex_);
    released.swap(elements_);
  }

  std::int32_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::int32_t>(elements_.size());
  }

  std::shared_ptr<Element> Get(std::int32_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) >= elements_.size()) {
      return nullptr;
    }
    return elements_[static_cast<std::size_t>(index)];
  }

 private:
  std::vector<std::shared_ptr<Element>> elements_;
  mutable std::mutex mutex_;
};

}  // namespace zarvo::core

#endif
