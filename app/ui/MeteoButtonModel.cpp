/*
 * Builds the meteo buttons from the entity box and splits them between the toolbar and a list of
 * hidden ones. data_ owns the buttons; the other two lists only borrow them. updateData() rebuilds
 * all three, while updateButtonState() and the download methods change existing buttons in place.
 * The constructor only connects signals and creates no buttons.
 */
#include "ui/MeteoButtonModel.h"

#include <algorithm>
#include <atomic>

#include "base/MeteoButtonState.h"
#include "base/ServiceRegistry.h"

namespace skelvane {

namespace {

// One capacity for all models in the process.
std::atomic<int> sharedCapacity{4};

}  // namespace

MeteoButtonModel::MeteoButtonModel()
    : MeteoButtonModel(ServiceRegistry::instance().meteoEntityBox(), ServiceRegistry::instance().appSettings(),
                       ServiceRegistry::instance().dataServiceSession(), ServiceRegistry::instance().weatherCache()) {}

MeteoButtonModel::MeteoButtonModel(std::shared_ptr<IMeteoEntityBox> box, std::shared_ptr<IAppSettings> settings,
                                   std::shared_ptr<IDataServiceSession> session, std::shared_ptr<IWeatherCache> cache)
    : box_(std::move(box)), settings_(std::move(settings)), session_(std::move(session)), cache_(std::move(cache)) {
  if (settings_) {
    connect(settings_.get(), &IAppSettings::meteoEntityChanged, this, &MeteoButtonModel::onMeteoEntityChanged);
    connect(settings_.get(), &IAppSettings::resolutionChanged, this, &MeteoButtonModel::onResolutionChanged);
  }
  if (session_)
    connect(session_.get(), &IDataServiceSession::accountUpdated, this, &MeteoButtonModel::onAccountUpdated);
  if (cache_) connect(cache_.get(), &IWeatherCache::updated, this, &MeteoButtonModel::onCacheUpdated);
}

void MeteoButtonModel::setExcludeInvisible(bool value) {
  if (value == excludeInvisible_) return;
  // The lists follow at the next updateData().
  excludeInvisible_ = value;
  Q_EMIT excludeInvisibleChanged();
}

int MeteoButtonModel::toolbarCapacity() { return sharedCapacity.load(); }

void MeteoButtonModel::setToolbarCapacity(int newCap) {
  newCap = std::max(newCap, 0);
  int visible = 0;
  for (int index = 0; box_ && index < box_->count(); ++index) {
    const auto entity = box_->at(index);
    if (entity && entity->isVisible()) ++visible;
  }
  // Avoids a hidden list with a single button: six visible entities and a capacity of 5 store 4,
  // which leaves two hidden. A capacity of 0 with one visible entity stores -1, which updateData()
  // treats like 0. The lists are not rebuilt here.
  sharedCapacity.store(visible == newCap + 1 ? newCap - 1 : newCap);
}

void MeteoButtonModel::updateData() {
  // The old buttons live until the lists that show them have been replaced.
  const QList<MeteoButton*> previous = data_.takeOwned();
  toolbar_.clearOwned();
  hidden_.clearOwned();
  const int capacity = toolbarCapacity();
  // A capacity of 0 or less leaves all three lists empty, the hidden one included.
  for (int index = 0; capacity > 0 && box_ && index < box_->count(); ++index) {
    auto entity = box_->at(index);
    if (!entity || (excludeInvisible_ && !entity->isVisible())) continue;
    auto* button = new MeteoButton(entity, stateOf(entity->id()));
    data_.appendOwned(button);
    if (toolbar_.items().size() < capacity)
      toolbar_.appendBorrowed(button);
    else
      hidden_.appendBorrowed(button);
  }
  Q_EMIT dataChanged();
  Q_EMIT toolbarChanged();
  Q_EMIT hiddenChanged();
  // Only after the signals, since views may hold the old buttons until they have read the new
  // lists.
  qDeleteAll(previous);
}

void MeteoButtonModel::updateButtonState() {
  for (MeteoButton* button : data_.items()) button->setState(stateOf(button->type()));
}

void MeteoButtonModel::updateDownloadingState(int meteoEntityId, double progress) {
  MeteoButton* button = buttonOf(meteoEntityId);
  if (!button) return;
  // stateOf() does not return Downloading, so the next updateButtonState() or rollback replaces
  // this state.
  button->setState(MeteoButtonState::Downloading);
  button->setDownloadingProgress(progress);
}

void MeteoButtonModel::rollbackDownloadingState(int meteoEntityId) {
  MeteoButton* button = buttonOf(meteoEntityId);
  if (!button) return;
  // Normal unless the entity is already at hand from an earlier file.
  button->setState(stateOf(meteoEntityId));
  button->setDownloadingProgress(0.0);
}

int MeteoButtonModel::stateOf(int meteoEntity) const {
  // Selected wins over Downloaded, so a chosen entity with cached data still shows as selected.
  // Without settings there is no resolution to look up, and the state is Normal.
  if (settings_ && settings_->meteoEntity() == meteoEntity) return MeteoButtonState::Selected;
  if (settings_ && cache_ && cache_->hasData(meteoEntity, settings_->resolution())) return MeteoButtonState::Downloaded;
  return MeteoButtonState::Normal;
}

MeteoButton* MeteoButtonModel::buttonOf(int meteoEntity) const {
  for (MeteoButton* button : data_.items())
    if (button->type() == meteoEntity) return button;
  // Entities filtered out of the list have no button; the download methods then do nothing.
  return nullptr;
}

}  // namespace skelvane
