import QtQuick 2.15
import QtTest 1.15
import QtPositioning 5.15
import com.zarvo.skelvane.base 1.0
import com.zarvo.skelvane.qmlmodels 1.0

TestCase {
    id: testCase
    name: "Registration"

    function create(source) {
        return Qt.createQmlObject(source, testCase, "created")
    }

    function test_creatable_data() {
        return [
            { tag: "MeteoButtonState", source: "import com.zarvo.skelvane.base 1.0; MeteoButtonState {}" },
            { tag: "MeteoEntityId", source: "import com.zarvo.skelvane.base 1.0; MeteoEntityId {}" },
            { tag: "PlatformId", source: "import com.zarvo.skelvane.base 1.0; PlatformId {}" },
            { tag: "AppState", source: "import com.zarvo.skelvane.controllers 1.0; AppState {}" },
            { tag: "ResourceCenter", source: "import com.zarvo.skelvane.controllers 1.0; ResourceCenter {}" },
            { tag: "WeatherCenter", source: "import com.zarvo.skelvane.controllers 1.0; WeatherCenter {}" },
            { tag: "ResourceFilter", source: "import com.zarvo.skelvane.qmlmodels 1.0; ResourceFilter {}" },
            { tag: "UnitValueElement", source: "import com.zarvo.skelvane.qmlmodels 1.0; UnitValueElement {}" },
            { tag: "UnitListElement", source: "import com.zarvo.skelvane.qmlmodels 1.0; UnitListElement {}" },
            { tag: "UnitListModel", source: "import com.zarvo.skelvane.qmlmodels 1.0; UnitListModel {}" },
            { tag: "ForecastSettings", source: "import com.zarvo.skelvane.qmlmodels 1.0; ForecastSettings {}" },
            { tag: "ColorSchemeModel", source: "import com.zarvo.skelvane.qmlmodels 1.0; ColorSchemeModel {}" },
            { tag: "ColorSchemeElement", source: "import com.zarvo.skelvane.qmlmodels 1.0; ColorSchemeElement {}" },
            { tag: "Legend", source: "import com.zarvo.skelvane.views 1.0; Legend {}" },
            { tag: "ActiveTimeMarker", source: "import com.zarvo.skelvane.views 1.0; ActiveTimeMarker {}" },
            { tag: "ForecastBoundaries", source: "import com.zarvo.skelvane.views 1.0; ForecastBoundaries { north: \"60.0\"; textSize: 12 }" },
            { tag: "KeyScale", source: "import com.zarvo.skelvane.views 1.0; KeyScale { tinyDevice: true }" },
            { tag: "ScreenShot", source: "import com.zarvo.skelvane.views 1.0; ScreenShot {}" },
            { tag: "DownloadCenter", source: "import com.zarvo.skelvane.controllers 1.0; DownloadCenter {}" },
            { tag: "AccountCenter", source: "import com.zarvo.skelvane.controllers 1.0; AccountCenter {}" },
            { tag: "AccountSettings", source: "import com.zarvo.skelvane.qmlmodels 1.0; AccountSettings {}" },
            { tag: "ResourceListModel", source: "import com.zarvo.skelvane.qmlmodels 1.0; ResourceListModel {}" },
            { tag: "ResourceElement", source: "import com.zarvo.skelvane.qmlmodels 1.0; ResourceElement {}" },
            { tag: "AdvancedDownloadModel", source: "import com.zarvo.skelvane.qmlmodels 1.0; AdvancedDownloadModel {}" },
            { tag: "MeteoFileListModel", source: "import com.zarvo.skelvane.qmlmodels 1.0; MeteoFileListModel {}" },
            { tag: "MeteoFileListElement", source: "import com.zarvo.skelvane.qmlmodels 1.0; MeteoFileListElement {}" },
            { tag: "BuoysDataModel", source: "import com.zarvo.skelvane.qmlmodels 1.0; BuoysDataModel {}" },
            { tag: "BuoyElement", source: "import com.zarvo.skelvane.qmlmodels 1.0; BuoyElement {}" },
            { tag: "MeteoButtonModel", source: "import com.zarvo.skelvane.qmlmodels 1.0; MeteoButtonModel {}" },
            { tag: "MeteoButton", source: "import com.zarvo.skelvane.qmlmodels 1.0; MeteoButton {}" },
            { tag: "views module", source: "import QtQuick 2.15; import com.zarvo.skelvane.views 1.0; Item {}" },
            { tag: "timeline module", source: "import QtQuick 2.15; import com.zarvo.skelvane.qmlmodels.timeline 1.0; Item {}" }
        ]
    }

    function test_creatable(data) {
        var object = create(data.source)
        verify(object !== null, data.tag)
        object.destroy()
    }

    function test_version_1_1_does_not_import_data() {
        return [
            { tag: "base", source: "import com.zarvo.skelvane.base 1.1; MeteoEntityId {}" },
            { tag: "controllers", source: "import com.zarvo.skelvane.controllers 1.1; AppState {}" },
            { tag: "qmlmodels", source: "import com.zarvo.skelvane.qmlmodels 1.1; UnitListModel {}" }
        ]
    }

    function test_version_1_1_does_not_import(data) {
        var failed = false
        try {
            create(data.source)
        } catch (error) {
            failed = true
        }
        verify(failed, data.tag)
    }

    function test_enumerations() {
        compare(MeteoButtonState.Downloaded | MeteoButtonState.Downloading, 36)
        compare(MeteoButtonState.Normal, 1)
        compare(MeteoEntityId.Unknown, 0)
        compare(MeteoEntityId.Clorophill, 14)
        compare(MeteoEntityId.RelationalHumidity, 17)
        compare(MeteoEntityId.Buoy, 21)
        compare(PlatformId.Linux, 3)
        compare(PlatformId.Blackberry, 9)
        compare(ResourceFilter.All, 0)
        compare(ResourceFilter.Races, 4)
    }

    function test_unit_list_model() {
        var model = create("import com.zarvo.skelvane.qmlmodels 1.0; UnitListModel {}")
        compare(model.data.length, 7)
        compare(model.data[0].caption, "Wind|Tidal|Currents speed")
        compare(model.data[0].values.length, 5)
        compare(model.data[0].values[0].captionData, "m/s")
        compare(model.data[0].values[4].idData, 5)
        verify(model.data[0].values[4].selectedData)
        model.fill()
        compare(model.data.length, 7)
        model.destroy()
    }

    function test_buoys_model_starts_empty() {
        var model = create("import com.zarvo.skelvane.qmlmodels 1.0; BuoysDataModel {}")
        compare(model.data.length, 0)
        compare(model.databaseSize, 0)
        model.update(QtPositioning.coordinate(90, 180), QtPositioning.coordinate(-90, -180))
        compare(model.data.length, 0)
        model.cancelDownloading()
        model.destroy()
        var element = create("import com.zarvo.skelvane.qmlmodels 1.0; BuoyElement {}")
        compare(element.id, -1)
        compare(element.coordinate.latitude, 0)
        compare(element.coordinate.longitude, 0)
        compare(element.image, "")
        compare(element.clusterSize, 0)
        element.destroy()
    }

    function test_app_state_fallback() {
        var state = create("import com.zarvo.skelvane.controllers 1.0; AppState {}")
        compare(state.activeResourceId, 0)
        compare(state.activeResourceTitle, "Global Forecast")
        compare(state.activeResourceImagePath, "qrc:/assets/resolutions/low@2x.png")
        state.destroy()
    }
}
