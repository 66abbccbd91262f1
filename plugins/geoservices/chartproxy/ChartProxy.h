#ifndef ZARVO_GEOSERVICES_CHART_PROXY_H
#define ZARVO_GEOSERVICES_CHART_PROXY_H

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "plugins/geoservices/frame/EngineProfile.h"

namespace zarvo::geoservices {

// Chart tiles fetched over HTTPS from the chart-tile proxy: zoom 0 to 21,
// tiles of "<key>.maps.tilesize" (256), one map type, and a file tile cache
// in "<key>.cachefolder" (Qt Location's cache folder followed by the key when
// the parameter is absent or empty).
EngineProfile ChartProxyProfile(const QString& key, const QVariantMap& parameters);

// Where the tiles of a provider come from. Nothing is built in: the values
// come from skelvane.conf, per provider key K:
//   KProxyHost     host, optionally with ":port" (no host: no request goes out)
//   KProxyToken    sent as a bearer token when present
//   KProxyCaFile   PEM file of extra certificate authorities to trust
// They are read by the plug-in only; no plug-in parameter or QML property
// carries them.
struct ChartProxySettings {
  QString host;
  int port = -1;
  QString token;
  QList<QSslCertificate> extraAuthorities;
  bool HasHost() const { return !host.isEmpty(); }
};
ChartProxySettings ReadChartProxySettings(const QString& key);

// The tile's URL: https, the proxy host, the path and the query "z=..&x=..&y=..".
// With rowFromSouth the row is 2^z - y - 1, else y.
QUrl ChartTileUrl(const ChartProxySettings& settings, const QString& path, bool rowFromSouth, int zoom, int x, int y);

}  // namespace zarvo::geoservices

#endif
