/*
 * Makes native classes creatable from QML documents by name. Four functions each cover one group
 * of classes under its own module name, and the models group also fills a separate timeline
 * module. They pass each class through one template that applies a shared version, and the results
 * land in Qt's process-wide type registry rather than in any state kept here. A document's imports
 * are resolved against that registry, so the functions must run before the engine loads the main
 * document. No group uses another's result.
 */
#include "shell/QmlRegistration.h"

#include <QtQml>

#include "base/MeteoButtonState.h"
#include "base/MeteoEntityId.h"
#include "base/PlatformId.h"
#include "base/UnitListElement.h"
#include "base/UnitListModel.h"
#include "base/UnitValueElement.h"
#include "data/AccountCenter.h"
#include "data/AccountSettings.h"
#include "data/AdvancedDownloadModel.h"
#include "data/BuoyElement.h"
#include "data/BuoysDataModel.h"
#include "data/DownloadCenter.h"
#include "data/MeteoFileListModel.h"
#include "data/ResourceListModel.h"
#include "shell/AppState.h"
#include "shell/ResourceFilter.h"
#include "ui/AboutVariables.h"
#include "ui/BuoysSettings.h"
#include "ui/ColorSchemeModel.h"
#include "ui/DocumentText.h"
#include "ui/ForecastSettings.h"
#include "ui/MainSettings.h"
#include "ui/MapSettings.h"
#include "ui/MapTypeModel.h"
#include "ui/MeteoButton.h"
#include "ui/MeteoButtonModel.h"
#include "ui/MeteoGramm.h"
#include "ui/TimeLabelSequence.h"
#include "ui/WeatherPickerSettings.h"
#include "ui/WindowSettings.h"
#include "weather/ActiveTimeMarker.h"
#include "weather/ForecastBoundaries.h"
#include "weather/KeyScale.h"
#include "weather/Legend.h"
#include "weather/ResourceCenter.h"
#include "weather/ScreenShot.h"
#include "weather/WeatherCenter.h"
#include "weather/WeatherMap.h"

namespace skelvane {

namespace {

// The version a document has to import, here 1.0. The types and the bare views module share it, so
// raising it changes the import line needed for all these modules at once.
constexpr int kMajor = 1;
constexpr int kMinor = 0;

// T must be a QObject class with a default constructor, because QML creates the instances itself.
// The name is given apart from the class, so a class can be renamed without touching the
// documents.
template <typename T>
int registerType(const char* uri, const char* name) {
  // Gives back the type id Qt assigns, which the group functions pass on for their last call.
  return qmlRegisterType<T>(uri, kMajor, kMinor, name);
}

}  // namespace

int registerBaseTypes() {
  const char* uri = "com.zarvo.skelvane.base";
  registerType<MeteoButtonState>(uri, "MeteoButtonState");
  registerType<MeteoEntityId>(uri, "MeteoEntityId");
  return registerType<PlatformId>(uri, "PlatformId");
}

int registerControllerTypes() {
  const char* uri = "com.zarvo.skelvane.controllers";
  registerType<AppState>(uri, "AppState");
  registerType<DownloadCenter>(uri, "DownloadCenter");
  registerType<AccountCenter>(uri, "AccountCenter");
  registerType<ResourceCenter>(uri, "ResourceCenter");
  return registerType<WeatherCenter>(uri, "WeatherCenter");
}

int registerViewTypes() {
  // The map items and views register here as they are built; the module
  // exists from the start so that documents can import it.
  const char* uri = "com.zarvo.skelvane.views";
  qmlRegisterModule(uri, kMajor, kMinor);
  registerType<ActiveTimeMarker>(uri, "ActiveTimeMarker");
  registerType<ForecastBoundaries>(uri, "ForecastBoundaries");
  // The class name starts in lower case, but QML accepts a type name only with a capital first
  // letter, so the two differ here.
  registerType<keyScale>(uri, "KeyScale");
  registerType<Legend>(uri, "Legend");
  registerType<ScreenShot>(uri, "ScreenShot");
  // Documents must write Meteogramm with a small second g, unlike the class name.
  registerType<MeteoGramm>(uri, "Meteogramm");
  return registerType<WeatherMap>(uri, "WeatherMap");
}

int registerModelTypes() {
  const char* uri = "com.zarvo.skelvane.qmlmodels";
  registerType<ResourceFilter>(uri, "ResourceFilter");
  registerType<AccountSettings>(uri, "AccountSettings");
  registerType<ResourceListModel>(uri, "ResourceListModel");
  registerType<ResourceElement>(uri, "ResourceElement");
  registerType<AdvancedDownloadModel>(uri, "AdvancedDownloadModel");
  registerType<MeteoFileListModel>(uri, "MeteoFileListModel");
  registerType<MeteoFileListElement>(uri, "MeteoFileListElement");
  registerType<UnitValueElement>(uri, "UnitValueElement");
  registerType<UnitListElement>(uri, "UnitListElement");
  registerType<MainSettings>(uri, "MainSettings");
  registerType<BuoysSettings>(uri, "BuoysSettings");
  registerType<BuoysDataModel>(uri, "BuoysDataModel");
  registerType<BuoyElement>(uri, "BuoyElement");
  registerType<WeatherPickerSettings>(uri, "WeatherPickerSettings");
  registerType<WindowSettings>(uri, "WindowSettings");
  registerType<AboutVariables>(uri, "AboutVariables");
  registerType<DocumentText>(uri, "DocumentText");
  registerType<MapSettings>(uri, "MapSettings");
  registerType<MapTypeModel>(uri, "MapTypeModel");
  registerType<MapTypeElement>(uri, "MapTypeElement");
  registerType<ForecastSettings>(uri, "ForecastSettings");
  registerType<ColorSchemeModel>(uri, "ColorSchemeModel");
  registerType<ColorSchemeElement>(uri, "ColorSchemeElement");
  registerType<MeteoButtonModel>(uri, "MeteoButtonModel");
  registerType<MeteoButton>(uri, "MeteoButton");
  // The id is kept now because the timeline types register after it: this function returns the id
  // of UnitListModel, not that of TimeLabelSequence.
  const int last = registerType<UnitListModel>(uri, "UnitListModel");
  // A module of its own to QML despite the shared prefix: importing qmlmodels does not bring in
  // these three types.
  const char* timeline = "com.zarvo.skelvane.qmlmodels.timeline";
  registerType<TimeLabel>(timeline, "TimeLabel");
  registerType<DateLabel>(timeline, "DateLabel");
  registerType<TimeLabelSequence>(timeline, "TimeLabelSequence");
  return last;
}

// The program's start calls the four functions one by one instead of this one, so a new group has
// to be added in both places.
void registerAllTypes() {
  registerBaseTypes();
  registerControllerTypes();
  registerViewTypes();
  registerModelTypes();
}

}  // namespace skelvane
