/*
 * Presents one entity as a toolbar button, reading image, title and visibility from it at each
 * call. Only the state and the download progress live here. A button without an entity gives type
 * 0, empty texts and invisible.
 */
#include "ui/MeteoButton.h"

#include <algorithm>
#include <cmath>

#include "base/MeteoButtonState.h"

namespace skelvane {

MeteoButton::MeteoButton(std::shared_ptr<IMeteoEntity> entity, int state)
    : entity_(std::move(entity)), state_(state) {}

int MeteoButton::type() const { return entity_ ? entity_->id() : 0; }

void MeteoButton::setState(int state) {
  if (state == state_) return;
  // Read before state_ changes, as image() depends on its Selected bit; imageChanged then follows
  // only a real difference.
  const QString previousImage = image();
  const QString previousTitle = titleMeteo();
  state_ = state;
  Q_EMIT stateChanged();
  if (image() != previousImage) Q_EMIT imageChanged();
  if (titleMeteo() != previousTitle) Q_EMIT titleChanged();
}

bool MeteoButton::isVisible() const { return entity_ && entity_->isVisible(); }

void MeteoButton::setVisible(bool visible) {
  if (!entity_ || entity_->isVisible() == visible) return;
  entity_->setVisible(visible);
  Q_EMIT visibleChanged();
}

QString MeteoButton::image() const {
  if (!entity_) return {};
  return (state_ & MeteoButtonState::Selected) ? entity_->selectedImage() : entity_->normalImage();
}

QString MeteoButton::baseImage() const { return entity_ ? entity_->normalImage() : QString(); }

QString MeteoButton::titleMeteo() const { return entity_ ? entity_->title() : QString(); }

void MeteoButton::setDownloadingProgress(double progress) {
  // The finite test comes first because clamp() would pass NaN on, and NaN equals nothing, so each
  // call would signal. 1.5 becomes 1.0, while infinity becomes 0.0.
  const double value = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
  if (value == downloadingProgress_) return;
  downloadingProgress_ = value;
  Q_EMIT downloadingProgressChanged();
}

}  // namespace skelvane
