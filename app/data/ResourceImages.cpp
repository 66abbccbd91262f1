/*
 * Maps catalogue resource ids to pictures bundled with the application. The results are qrc: URLs,
 * which QML can load directly, while plain Qt file classes expect the ":/" form.
 */
#include "data/ResourceImages.h"

namespace skelvane {

QString resourceImagePath(int resourceId) {
  const QString resolutions = QStringLiteral("qrc:/assets/resolutions/");
  switch (resourceId) {
    // Four ids share the global picture, so the path alone does not identify a resource.
    case 1: case 2: case 4: case 27:
      return resolutions + QStringLiteral("12_Global-Forecast.imageset/12_Global-Forecast.png");
    // Id 64 is the one ResourceListModel treats as the race area; it borrows the picture of id 8.
    case 8: case 64: return resolutions + QStringLiteral("4_English-Channel.imageset/4_English-Channel.png");
    // This id and 26 use toolbar pictures, outside the resolutions folder, so they are written
    // without the common prefix.
    case 9: return QStringLiteral("qrc:/assets/toolbar/disabled/tidal@2x.png");
    case 12: return resolutions + QStringLiteral("North-Atlantic-Waves.imageset/North-Atlantic-Waves.png");
    case 16: return resolutions + QStringLiteral("2_East-Centre-USA.imageset/2_East-Centre-USA.png");
    case 17: return resolutions + QStringLiteral("1_West-Centre-USA.imageset/1_West-Centre-USA.png");
    case 18: return resolutions + QStringLiteral("0_Alaska_NMM.imageset/0_Alaska-NMM.png");
    case 19: return resolutions + QStringLiteral("9_South-America.imageset/9_South-America.png");
    case 20: return resolutions + QStringLiteral("6_South-Africa.imageset/6_South-Africa.png");
    case 21: return resolutions + QStringLiteral("8_Australia-New-Zealand.imageset/8_Australia-New-Zealand.png");
    case 22: return resolutions + QStringLiteral("7_East-Australia.imageset/7_East-Australia.png");
    case 23: return resolutions + QStringLiteral("5_South-East-Australia.imageset/5_South-East-Australia.png");
    case 24: return resolutions + QStringLiteral("11_Europe-North-Atlantic.imageset/11_Europe-North-Atlantic.png");
    case 25: return resolutions + QStringLiteral("10_North-America.imageset/10_North-America.png");
    case 26: return QStringLiteral("qrc:/assets/toolbar/disabled/nexrad@2x.png");
    case 40: return resolutions + QStringLiteral("Upper-Air.imageset/Upper-Air.png");
    // A null string lets callers set the image path without checking the id first.
    default: return {};
  }
}

}  // namespace skelvane
