import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import "../../../config"
import "../../common"

// The appearance page: toolbar buttons, weather drawing and base map.
Item {
    id: root
    objectName: "appearanceSettings"
    property real loaderHeight: 0
    property bool scaleSettingActive: true
    property bool weatherPickerSettingActive: true
    property bool isobarsSettingActive: true
    property bool buoysSettingActive: true
    property int weatherOpacity: 0
    property real headerHeight: 30 * Constants.scaleCoeff
    readonly property alias tabs: tabBar
    signal toolbarAppearanceChanged()

    height: loaderHeight

    onScaleSettingActiveChanged: weather.scaleSettingActive = scaleSettingActive
    onWeatherPickerSettingActiveChanged: weather.weatherPickerSettingActive = weatherPickerSettingActive
    onIsobarsSettingActiveChanged: weather.isobarsSettingActive = isobarsSettingActive
    onBuoysSettingActiveChanged: weather.buoysSettingActive = buoysSettingActive
    onWeatherOpacityChanged: weather.weatherOpacity = weatherOpacity

    TabBar {
        id: tabBar
        objectName: "appearanceTabs"
        width: parent.width
        height: root.headerHeight
        font.family: Constants.baseFontName
        font.pointSize: Constants.mediumTextSize
        background: Item {}

        ZarvoTabButton { objectName: "toolbarTab"; text: "Toolbar" }
        ZarvoTabButton { objectName: "weatherTab"; text: "Weather" }
        ZarvoTabButton { objectName: "mapTab"; text: "Map" }
    }

    // Without the toolbar's button model the Toolbar tab cannot be shown:
    // the page then offers the Weather and Map tabs only.
    property bool toolbarTabShown: true
    Component.onCompleted: {
        if (toolbarTab.status !== Loader.Error)
            return
        toolbarTabShown = false
        tabBar.takeItem(0)
        // Marks the Weather tab, now the first, as the one shown.
        tabBar.currentIndex = -1
        tabBar.currentIndex = 0
    }

    StackLayout {
        id: stack
        anchors.top: tabBar.bottom
        width: parent.width
        height: root.loaderHeight - tabBar.height
        currentIndex: tabBar.currentIndex + (root.toolbarTabShown ? 0 : 1)

        // Loaded by name: the page stays usable where the toolbar's button
        // model is not available.
        Loader {
            id: toolbarTab
            source: "ToolbarLayoutSettings.qml"
            onLoaded: item.loaderHeight = Qt.binding(function() { return stack.height })
            Connections {
                target: toolbarTab.item
                ignoreUnknownSignals: true
                function onApplyClicked() { root.toolbarAppearanceChanged() }
            }
        }
        WeatherSettings {
            id: weather
            loaderHeight: stack.height
            scaleSettingActive: root.scaleSettingActive
            weatherPickerSettingActive: root.weatherPickerSettingActive
            isobarsSettingActive: root.isobarsSettingActive
            buoysSettingActive: root.buoysSettingActive
            weatherOpacity: root.weatherOpacity
            onScaleSettingActiveChanged: root.scaleSettingActive = scaleSettingActive
            onWeatherPickerSettingActiveChanged: root.weatherPickerSettingActive = weatherPickerSettingActive
            onIsobarsSettingActiveChanged: root.isobarsSettingActive = isobarsSettingActive
            onBuoysSettingActiveChanged: root.buoysSettingActive = buoysSettingActive
            onWeatherOpacityChanged: root.weatherOpacity = weatherOpacity
        }
        MapSettings {
            loaderHeight: stack.height
        }
    }
}
