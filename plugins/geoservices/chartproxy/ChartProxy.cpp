/*
 * Supplies a chart tile provider with its map profile, its proxy settings and the URL of each
 * tile. The profile comes from the plug-in parameters and the proxy settings from ServiceConfig,
 * both looked up under names that begin with the provider key. ChartTileUrl uses only the host and
 * port of the settings; the token and certificates are left to the code that sends the request.
 */
#include "ChartProxy.h"

#include <QtLocation/private/qabstractgeotilecache_p.h>
#include <QFile>
#include <cmath>
#include <string>

#include "cloud/ServiceConfig.h"

namespace zarvo::geoservices {

namespace {

QString ConfigValue(const QString& key, const char* suffix) {
  return QString::fromStdString(ServiceConfig::value((key + QLatin1String(suffix)).toStdString()));
}

}  // namespace

EngineProfile ChartProxyProfile(const QString& key, const QVariantMap& parameters) {
  EngineProfile profile;
  profile.minimumZoom = 0.0;
  profile.maximumZoom = 21.0;
  profile.tileEdge = IntegerParameter(parameters, key + QStringLiteral(".maps.tilesize"), 256);
  profile.cacheFolder = TextParameter(parameters, {key + QStringLiteral(".cachefolder")});
  if (profile.cacheFolder.isEmpty()) profile.cacheFolder = QAbstractGeoTileCache::baseCacheDirectory() + key;
  // QT_TR_NOOP only marks the texts for translation; the profile holds them untranslated.
  profile.mapTypes = {{1, QT_TR_NOOP("Custom Map"), QT_TR_NOOP("Normal map view")}};
  return profile;
}

ChartProxySettings ReadChartProxySettings(const QString& key) {
  ChartProxySettings settings;
  // "host" or "host:port"; a bare IPv6 address goes in brackets.
  const QUrl authority(QStringLiteral("https://") + ConfigValue(key, "ProxyHost"));
  // A path means the value held more than a host and port, so it is refused and the host stays
  // empty, which HasHost reports.
  if (authority.isValid() && !authority.host().isEmpty() && authority.path().isEmpty()) {
    settings.host = authority.host();
    settings.port = authority.port();
  }
  settings.token = ConfigValue(key, "ProxyToken");
  const QString caFile = ConfigValue(key, "ProxyCaFile");
  if (!caFile.isEmpty()) {
    QFile file(caFile);
    if (file.open(QIODevice::ReadOnly)) settings.extraAuthorities = QSslCertificate::fromDevice(&file, QSsl::Pem);
  }
  return settings;
}

// With rowFromSouth, zoom 3 and y 2 give row 8 - 2 - 1 = 5.
QUrl ChartTileUrl(const ChartProxySettings& settings, const QString& path, bool rowFromSouth, int zoom, int x,
                  int y) {
  // Rows counted from the south: 2^z - y - 1, worked out in floating point.
  const unsigned row =
      rowFromSouth ? static_cast<unsigned>(static_cast<long long>(std::pow(2.0, zoom) - y - 1)) : static_cast<unsigned>(y);
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(settings.host);
  // A port of -1 leaves the port out of the URL, so the https default applies.
  url.setPort(settings.port);
  url.setPath(path);
  url.setQuery(QStringLiteral("z=%1&x=%2&y=%3")
                   .arg(static_cast<unsigned>(zoom))
                   .arg(static_cast<unsigned>(x))
                   .arg(row));
  return url;
}

}  // namespace zarvo::geoservices
