import QtQuick 2.12
import QtQuick.Window 2.12
import QtLocation 5.15
import QtPositioning 5.15
import com.zarvo.skelvane.controllers 1.0
import com.zarvo.skelvane.views 1.0
import com.zarvo.skelvane.qmlmodels 1.0
import "../../qml/config"
import "../../qml/controls/common"
import "../../qml/controls/settings/app"

// The application settings panel in a window of its own over the chart and
// the forecast of the command line, placed and opened the way the main
// window does it; reactions are written to the log for the test to follow.
Window {
    id: window
    width: 1280
    height: 800
    visible: true
    title: "Skelvane settings"
    color: "#0b2a44"

    // The forecast's value at one place, in the user's unit.
    readonly property var probe: QtPositioning.coordinate(45, -30)
    property string probeValue: ""

    function openWeatherFile(path) {
        weatherCenter.importWeatherFile(path)
    }

    AccountCenter {
        id: accountCenter
        Component.onCompleted: refreshAccount()
        onAccountUpdated: console.info("harness: account updated")
    }
    WeatherCenter {
        id: weatherCenter
        onWeatherFileInvented: {
            map.center = QtPositioning.coordinate(40, -30)
            weatherCenter.activateWeather(meteoEntity)
        }
    }
    MainSettings { id: mainSettings }
    MapSettings { id: mapSettings }

    Map {
        id: map
        anchors.fill: parent
        plugin: Plugin {
            name: "zarvomaps"
            PluginParameter { name: "zarvomaps.tiles.folder"; value: skelvaneTilesFolder }
        }
        color: "#cfe3ef"
        center: QtPositioning.coordinate(40, -30)
        zoomLevel: 3

        WeatherMap {
            id: weatherMap
            anchors.fill: parent
            center: map.center
            zoom: map.zoomLevel
            opacity: mainSettings.weatherOpacity / 100
            onFileOpened: console.info("harness: weather drawn")
            onWeatherChanged: window.probeValue = weatherValue(window.probe)
        }
    }

    Text {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        text: "value " + window.probeValue
        color: "white"
        font.pointSize: Constants.baseTextSize
        Timer {
            interval: 500
            running: true
            repeat: true
            onTriggered: window.probeValue = weatherMap.weatherValue(window.probe)
        }
    }

    Rectangle {
        id: toolbar
        width: parent.width
        height: 64 * Constants.scaleCoeff
        color: Constants.baseBackgroundColor

        ZarvoButton {
            objectName: "menuButton"
            x: Constants.lightCurveRadius
            y: 5
            width: toolbar.height - 10
            height: toolbar.height - 10
            cornerRadius: Constants.baseCurveRadius
            text: "Menu"
            backgroundColor: settingsPanel.visible ? "white" : Constants.baseBackgroundColor
            baseTextColor: settingsPanel.visible ? Constants.baseBackgroundColor : "white"
            onClicked: settingsPanel.visible = !settingsPanel.visible
        }
    }

    AppSettingsControl {
        id: settingsPanel
        anchors.top: toolbar.bottom
        anchors.topMargin: 2 * Constants.scaleCoeff
        anchors.left: parent.left
        anchors.leftMargin: Constants.lightCurveRadius
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Constants.lightCurveRadius
        contentBaseWidth: 270 * Constants.scaleCoeff
        mobile: false
        onVisibleChanged: enabled = visible
        onToolbarAppearanceChanged: console.info("harness: toolbar layout changed")
    }
}
