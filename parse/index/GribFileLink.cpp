/*
 * Ties an object to its file's close event through a weak reference, so the link does not keep the
 * file alive.
 */
#include "parse/index/GribFileLink.h"

namespace zarvo::parse {

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;
}

void GribFileLink::Attach(const std::shared_ptr<ICloseEventHandler>& handler,
                          const std::function<void(IGribFile&)>& prepare) {
  std::shared_ptr<IGribFile> file;
  {
    Lock link(lock_);
    file = file_.lock();
    if (file && prepare) {
      prepare(*file);
    }
  }
  // The local shared pointer keeps the file alive while subscribing, now that the link's lock is
  // released.
  std::shared_ptr<IEventSource> source = file ? file->GetEventSource() : nullptr;
  if (!source) {
    return;
  }
  const int32_t id = source->Subscribe(handler);
  Lock link(lock_);
  subscription_ = id;
}

void GribFileLink::Detach() {
  std::shared_ptr<IGribFile> file;
  int32_t subscription = -1;
  {
    Lock link(lock_);
    file = file_.lock();
    subscription = subscription_;
  }
  if (file && subscription >= 0) {
    try {
      file->GetEventSource()->Unsubscribe(subscription);
    } catch (...) {
      // The file is going away with its subscriptions.
    }
  }
}

void GribFileLink::OnClose() {
  Lock link(lock_);
  // Ids start at 1, so -1 means no subscription and a later Detach does nothing.
  subscription_ = -1;
  file_.reset();
}

std::shared_ptr<IGribFile> GribFileLink::File() const {
  Lock link(lock_);
  return file_.lock();
}

}  // namespace zarvo::parse
