/*
 * Holds the table of map types and the tests that decide whether a provider can be used. Callers
 * ask isMapProviderOffered() first, for the plug-in, and then mapProviderProblem(), for the proxy
 * or account behind it; the latter does not look at plug-ins.
 */
#include "ui/MapTypes.h"

#include <QGeoServiceProvider>

#include "base/AppConfig.h"

namespace skelvane {

const std::vector<MapTypeRow>& mapTypeTable() {
  // Built once at the first call, so the returned reference stays valid. The row position serves
  // as the id in MapTypeModel, but the settings keep provider and type index, so a stored choice
  // survives a reordering of rows.
  static const std::vector<MapTypeRow> table = {
      {QStringLiteral("Zarvo"), QStringLiteral("zarvomaps"), 0, true},
      {QStringLiteral("Google Road Map"), QStringLiteral("googlemaps"), 0, false},
      {QStringLiteral("Google Satillite"), QStringLiteral("googlemaps"), 1, false},
      {QStringLiteral("Google Terrain"), QStringLiteral("googlemaps"), 2, false},
      {QStringLiteral("Google Hybrid"), QStringLiteral("googlemaps"), 3, false},
      {QStringLiteral("Transas"), QStringLiteral("transasmaps"), 0, false},
      {QStringLiteral("Navionics"), QStringLiteral("navionicsmaps"), 0, false},
      {QStringLiteral("Here Street"), QStringLiteral("here"), 0, false},
      {QStringLiteral("Here Satillite"), QStringLiteral("here"), 1, false},
      {QStringLiteral("Here Terrain"), QStringLiteral("here"), 2, false},
      {QStringLiteral("Here Hybrid"), QStringLiteral("here"), 3, false},
      {QStringLiteral("osm"), QStringLiteral("osm"), 0, false},
  };
  return table;
}

QString defaultMapProvider() { return QStringLiteral("zarvomaps"); }

bool isMapProviderOffered(const QString& provider) {
  // The default charts are tested first and count as offered without any plug-in lookup.
  return provider == defaultMapProvider() || QGeoServiceProvider::availableServiceProviders().contains(provider);
}

QString mapProviderProblem(const QString& provider) {
  if (provider == QLatin1String("transasmaps") || provider == QLatin1String("navionicsmaps")) {
    // For "transasmaps" the key is "transasmapsProxyHost". With a value there, neither message
    // applies and the result is empty.
    const QString key = provider + QStringLiteral("ProxyHost");
    if (AppConfig::value(key).isEmpty())
      return QStringLiteral("The map \"%1\" comes through the chart-tile proxy, and none is configured (%2 in "
                            "%3); showing the Zarvo charts instead.")
          .arg(provider, key, AppConfig::path());
  }
  // The program passes no credentials of outside map services.
  if (provider == QLatin1String("here") || provider == QLatin1String("googlemaps") ||
      provider == QLatin1String("mapbox"))
    return QStringLiteral("The map \"%1\" needs an account of its map service, which this program does not have; "
                          "showing the Zarvo charts instead.")
        .arg(provider);
  return {};
}

}  // namespace skelvane
