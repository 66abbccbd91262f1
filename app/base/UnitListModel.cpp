/*
 * Builds the list of unit types and signals once, after the last element is in.
 */
#include "base/UnitListModel.h"

namespace skelvane {

namespace {
constexpr int kFirstListedType = 1;
constexpr int kLastListedType = 7;
}  // namespace

UnitListModel::UnitListModel() { fill(); }

void UnitListModel::fill() {
  // Without this, a second fill would list each type twice.
  elements_.clearOwned();
  for (int type = kFirstListedType; type <= kLastListedType; ++type) elements_.appendOwned(new UnitListElement(type));
  Q_EMIT dataChanged();
}

}  // namespace skelvane
