/*
 * Turns the session's catalogue into tiles for QML, limited to the interactive entries that the
 * chosen filter accepts. Construction, a new filter and an account update all lead to update(),
 * which rebuilds the whole list from the session. Lookups by index or id then work on the tiles of
 * the last rebuild.
 */
#include "data/ResourceListModel.h"

#include "base/ServiceRegistry.h"
#include "data/ResourceImages.h"

namespace skelvane {

namespace {

// Kept out of the precision classes whatever its step is; only filters 0 and 4 can list it.
constexpr int kRaceArea = 64;

}  // namespace

ResourceListModel::ResourceListModel(QObject* parent)
    : ResourceListModel(ServiceRegistry::instance().dataServiceSession(), ServiceRegistry::instance().appSettings(),
                        parent) {}

ResourceListModel::ResourceListModel(std::shared_ptr<IDataServiceSession> session,
                                     std::shared_ptr<IAppSettings> settings, QObject* parent)
    : QObject(parent), session_(std::move(session)), settings_(std::move(settings)) {
  if (session_)
    connect(session_.get(), &IDataServiceSession::accountUpdated, this, &ResourceListModel::onAccountUpdated);
  // Fills the list at once, because accountUpdated only covers later changes.
  update();
}

QQmlListProperty<ResourceElement> ResourceListModel::data() { return {this, this, &count, &at}; }

int ResourceListModel::count(QQmlListProperty<ResourceElement>* list) {
  return static_cast<ResourceListModel*>(list->data)->elements_.size();
}

ResourceElement* ResourceListModel::at(QQmlListProperty<ResourceElement>* list, int index) {
  return static_cast<ResourceListModel*>(list->data)->get(index);
}

void ResourceListModel::setFilter(int value) {
  if (filter_ == value) return;
  filter_ = value;
  // Both signals go out before the rebuild, so their handlers still see the old tiles; dataChanged
  // marks the new ones.
  Q_EMIT filterChanged();
  Q_EMIT filterNameChanged();
  update();
}

QString ResourceListModel::filterName() const {
  switch (filter_) {
    case 0: return tr("All available forecasts");
    case 1: return tr("Low precision forecasts");
    case 2: return tr("Standard precision forecasts");
    case 3: return tr("High precision forecasts");
    case 4: return tr("Races Areas");
    default: return {};
  }
}

bool ResourceListModel::passes(int filter, const IResourceEntity& entry) {
  // Steps are in thousandths of a degree: 500 is low precision, 499 and 80 are standard, 79 is
  // high.
  const int step = entry.latitudeStep();
  const bool race = entry.id() == kRaceArea;
  switch (filter) {
    case 0: return true;
    case 1: return !race && step >= 500;
    case 2: return !race && step >= 80 && step < 500;
    case 3: return !race && step < 80;
    case 4: return race && entry.framesCount() > 0;
    // An unknown filter lists everything but the race area, while filterName() gives an empty name
    // for it.
    default: return !race;
  }
}

void ResourceListModel::update() {
  elements_.clear();
  // Without a session the list becomes empty, and dataChanged is still emitted.
  const auto entries = session_ ? session_->allEntries() : std::vector<std::shared_ptr<IResourceEntity>>();
  for (const auto& entry : entries) {
    if (!entry->isInteractive() || !passes(filter_, *entry)) continue;
    const QStringList parts = entry->description().split(QLatin1Char(':'));
    // The description must read "name:details". "Europe: 0.5&deg;" gives the name "Europe" and the
    // details " 0.5˚"; a text without a colon is skipped, and anything after a second colon is
    // dropped.
    if (parts.size() < 2) continue;
    QString details = parts.at(1);
    details.replace(QStringLiteral("&deg;"), QStringLiteral("\u02DA"));
    auto* element = new ResourceElement(settings_, this);
    element->setResoureName(parts.at(0));
    element->setDescription(details);
    element->setImagePath(resourceImagePath(entry->id()));
    // The entry id becomes the tag, which getById() searches for and which decides whether the
    // tile is active.
    element->setTag(entry->id());
    element->setPointNE(toGeoCoordinate(entry->pointNE()));
    element->setPointSW(toGeoCoordinate(entry->pointSW()));
    elements_.append(element);
  }
  Q_EMIT dataChanged();
}

ResourceElement* ResourceListModel::get(int index) const { return elements_.value(index, nullptr); }

ResourceElement* ResourceListModel::getById(int id) const {
  for (auto* element : elements_)
    if (element->tag() == id) return element;
  return nullptr;
}

void ResourceListModel::onAccountUpdated() { update(); }

}  // namespace skelvane
