/*
 * Ties a selectable unit to the user's settings: creation reads the stored unit to set the flag,
 * and selecting writes it back.
 */
#include "base/UnitValueElement.h"

#include "base/ServiceRegistry.h"
#include "base/UnitTables.h"

namespace skelvane {

UnitValueElement::UnitValueElement() = default;

UnitValueElement::UnitValueElement(int unitType, int unitId, QString caption, bool selected)
    : caption_(std::move(caption)), selected_(selected), unitId_(unitId), unitType_(unitType) {}

void UnitValueElement::setSelectedData(bool selected) {
  selected_ = selected;
  // Deselecting changes the flag alone; the stored unit stays until another one is selected.
  if (selected) {
    if (const auto settings = ServiceRegistry::instance().appSettings()) settings->setUnitValue(unitType_, unitId_);
  }
  Q_EMIT selectedDataChanged();
}

UnitValueElement* createUnitValueElement(int unitType, int unitId) {
  // Without settings the element is created unselected.
  const auto settings = ServiceRegistry::instance().appSettings();
  const bool selected = settings && settings->unitValue(unitType) == unitId;
  return new UnitValueElement(unitType, unitId, unitChoiceCaption(unitId), selected);
}

}  // namespace skelvane
