/*
 * Mirrors the repository's scheme names as elements whose ids are their rows, and tracks the
 * selected row. A choice made here goes to the repository by caption; a change made there arrives
 * by signal, is looked up by name and enters the same setter.
 */
#include "ui/ColorSchemeModel.h"

#include "base/ServiceRegistry.h"

namespace skelvane {

ColorSchemeModel::ColorSchemeModel() : ColorSchemeModel(ServiceRegistry::instance().colorSchemesRepository()) {}

ColorSchemeModel::ColorSchemeModel(std::shared_ptr<IColorSchemesRepository> repository)
    : repository_(std::move(repository)) {
  if (repository_)
    connect(repository_.get(), &IColorSchemesRepository::currentColorSchemeChanged, this,
            &ColorSchemeModel::onRepositoryColorSchemeChanged);
  update();
}

void ColorSchemeModel::update() {
  elements_.clearOwned();
  if (repository_) {
    const QStringList names = repository_->schemeNames();
    for (int row = 0; row < names.size(); ++row) elements_.appendOwned(new ColorSchemeElement(names.at(row), row));
    const int current = currentSchemeRow();
    // Assigned directly, as the setter would write the repository's own choice back to it.
    if (current >= 0 && current != selectedSchemeId_) {
      selectedSchemeId_ = current;
      Q_EMIT selectedSchemeIdChanged();
    }
  }
  Q_EMIT dataChanged();
}

int ColorSchemeModel::currentSchemeRow() const {
  if (!repository_) return -1;
  const QString current = repository_->currentScheme();
  const auto& items = elements_.items();
  for (int row = 0; row < items.size(); ++row)
    if (items.at(row)->caption() == current) return row;
  return -1;
}

void ColorSchemeModel::setSelectedSchemeId(int value) {
  const auto& items = elements_.items();
  // With three schemes, 0 to 2 pass, while 3 or the -1 of an unlisted scheme is ignored.
  if (value < 0 || value >= items.size() || value == selectedSchemeId_) return;
  // Stored first, so a change signal from the repository finds the row already selected and stops.
  selectedSchemeId_ = value;
  if (repository_) repository_->setCurrentScheme(items.at(value)->caption());
  Q_EMIT selectedSchemeIdChanged();
}

void ColorSchemeModel::onRepositoryColorSchemeChanged() { setSelectedSchemeId(currentSchemeRow()); }

}  // namespace skelvane
