/*
 * Holds the id, texts, image names and visibility of a weather entity. A visibility change is
 * passed to one registered listener; a new description is stored without telling it.
 */
#pragma once

#include <mutex>

#include "base/IMeteoEntity.h"

namespace skelvane {

class BaseMeteoEntity : public IMeteoEntity {
 public:
  BaseMeteoEntity(int id, QString title, QString normalImage, QString selectedImage, QString disabledImage);

  int id() const override { return id_; }
  QString title() const override { return title_; }
  QString description() const override { return description_; }
  bool isVisible() const override { return visible_; }
  void setVisible(bool visible) override;
  bool isMeteogramEntity() const override;
  QString normalImage() const override { return normalImage_; }
  QString selectedImage() const override { return selectedImage_; }
  QString disabledImage() const override { return disabledImage_; }
  void setEventCallback(std::weak_ptr<IMeteoEntityEventCallback> callback) override;

  void setDescription(const QString& description) { description_ = description; }

 private:
  int id_;
  QString title_;
  QString description_;
  bool visible_ = false;
  QString normalImage_;
  QString selectedImage_;
  QString disabledImage_;
  // Recursive because the listener is called under this lock: it may call setEventCallback() on
  // the same thread without a deadlock.
  std::recursive_mutex mutex_;
  // Weak because the box that owns the entities registers itself here; a strong pointer would form
  // a cycle that keeps both alive.
  std::weak_ptr<IMeteoEntityEventCallback> callback_;
};

}  // namespace skelvane
