/*
 * Keeps an entity's visibility and reports each real change of it to one listener, which is held
 * weakly and may be replaced at any time.
 */
#include "weather/BaseMeteoEntity.h"

namespace skelvane {

BaseMeteoEntity::BaseMeteoEntity(int id, QString title, QString normalImage, QString selectedImage,
                                 QString disabledImage)
    : id_(id),
      title_(std::move(title)),
      normalImage_(std::move(normalImage)),
      selectedImage_(std::move(selectedImage)),
      disabledImage_(std::move(disabledImage)) {}

void BaseMeteoEntity::setVisible(bool visible) {
  // Setting the value it already has ends here, so the listener is not called.
  if (visible == visible_) return;
  visible_ = visible;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Once the listener is gone lock() gives null, and the change is kept without a call.
  if (const auto callback = callback_.lock()) callback->onEntityChanged();
}

bool BaseMeteoEntity::isMeteogramEntity() const {
  switch (id_) {
    case 1: case 2: case 3: case 5: case 7: case 8: return true;
    default: return false;
  }
}

void BaseMeteoEntity::setEventCallback(std::weak_ptr<IMeteoEntityEventCallback> callback) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  callback_ = std::move(callback);
}

}  // namespace skelvane
