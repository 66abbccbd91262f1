/*
 * Looks plug-in parameters up in the map and converts the value found, using the fallback only
 * when the key is absent.
 */
#include "EngineProfile.h"

#include <QStringList>

namespace zarvo::geoservices {

double NumberParameter(const QVariantMap& parameters, const QString& key, double fallback) {
  const auto found = parameters.constFind(key);
  return found == parameters.constEnd() ? fallback : found->toDouble();
}

int IntegerParameter(const QVariantMap& parameters, const QString& key, int fallback) {
  const auto found = parameters.constFind(key);
  return found == parameters.constEnd() ? fallback : found->toInt();
}

QString TextParameter(const QVariantMap& parameters, const QStringList& keys, const QString& fallback) {
  for (const QString& key : keys) {
    // Keys are tried in the order given, so when two are present the earlier one wins.
    const auto found = parameters.constFind(key);
    if (found != parameters.constEnd()) return found->toString();
  }
  return fallback;
}

}  // namespace zarvo::geoservices
