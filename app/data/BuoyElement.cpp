/*
 * Backs the element's setters with one helper that ignores equal values, so rewriting the same
 * value causes no needless updates in bound QML.
 */
#include "data/BuoyElement.h"

namespace skelvane {

namespace {

template <typename T, typename Signal>
void store(BuoyElement* element, T& field, const T& value, Signal changed) {
  if (field == value) return;
  // Assigned before the signal, so a receiver that reads the property back gets the new value.
  field = value;
  Q_EMIT(element->*changed)();
}

}  // namespace

void BuoyElement::setId(int value) { store(this, id_, value, &BuoyElement::idChanged); }
void BuoyElement::setCoordinate(const QGeoCoordinate& value) {
  store(this, coordinate_, value, &BuoyElement::coordinateChanged);
}
void BuoyElement::setImage(const QString& value) { store(this, image_, value, &BuoyElement::imageChanged); }
void BuoyElement::setClusterSize(int value) { store(this, clusterSize_, value, &BuoyElement::clusterSizeChanged); }

}  // namespace skelvane
