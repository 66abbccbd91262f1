#pragma once

#include <QString>
#include <vector>

namespace skelvane {

// One map type the user can pick: its caption, the Qt Location provider that
// draws it and the index among that provider's map types.
struct MapTypeRow {
  QString caption;
  QString provider;
  int typeIndex;
  bool labelsOption;
};

// The fixed table of map types, in the order the settings page lists them.
const std::vector<MapTypeRow>& mapTypeTable();

// The provider of the program's own offline charts.
QString defaultMapProvider();

// Whether a provider is offered: the program's own charts always, any other
// when its Qt Location plug-in is installed.
bool isMapProviderOffered(const QString& provider);

// Why an offered provider cannot draw here (a chart-tile proxy or service
// credentials that are not configured), with what to do; empty when it can.
QString mapProviderProblem(const QString& provider);

}  // namespace skelvane
