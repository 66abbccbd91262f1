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

// Whether a provider can draw here: the program's own tile plug-ins can; the
// outside ones are not packaged for this system or need the internet.
bool isMapProviderOffered(const QString& provider);

}  // namespace skelvane
