#ifndef ZARVO_PARSE_INDEX_GRIB_FILE_LINK_H
#define ZARVO_PARSE_INDEX_GRIB_FILE_LINK_H

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "parse/index/IGribFile.h"

namespace zarvo::parse {

// An object's weak link to the GRIB file it reads from, with its subscription
// to the file's close event. The close event takes the source's lock before
// the link's lock, so the link's lock is never held while the source's lock
// is taken.
class GribFileLink {
 public:
  explicit GribFileLink(std::weak_ptr<IGribFile> file) : file_(std::move(file)) {}
  GribFileLink(const GribFileLink&) = delete;
  GribFileLink& operator=(const GribFileLink&) = delete;

  // Runs prepare on the file under the link's lock (when the file is still
  // there), then subscribes the handler to the file's close event.
  void Attach(const std::shared_ptr<ICloseEventHandler>& handler,
              const std::function<void(IGribFile&)>& prepare = nullptr);
  // Ends the subscription; for the owner's destructor.
  void Detach();
  // The file's close event has run: the file and the subscription are gone.
  void OnClose();

  // The file while it is there. Hold Mutex() across the calls made on it.
  std::shared_ptr<IGribFile> File() const;
  std::recursive_mutex& Mutex() const { return lock_; }

 private:
  std::weak_ptr<IGribFile> file_;
  int32_t subscription_ = -1;
  mutable std::recursive_mutex lock_;
};

}  // namespace zarvo::parse

#endif
