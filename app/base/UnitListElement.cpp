/*
 * Fills one unit type's list with newly created elements, in the order the unit tables give them.
 */
#include "base/UnitListElement.h"

#include "base/UnitTables.h"

namespace skelvane {

UnitListElement::UnitListElement() = default;

UnitListElement::UnitListElement(int unitType) : caption_(unitTypeCaption(unitType)) {
  for (int unit : unitChoices(unitType)) values_.appendOwned(createUnitValueElement(unitType, unit));
  Q_EMIT valuesChanged();
}

}  // namespace skelvane
