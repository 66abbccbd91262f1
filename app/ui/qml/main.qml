import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import QtLocation 5.15
import QtPositioning 5.15
import com.zarvo.skelvane.base 1.0
import com.zarvo.skelvane.controllers 1.0
import com.zarvo.skelvane.views 1.0
import "config"
import "controls/toolbar"

ApplicationWindow {
    id: window

    property bool isCommandLineMode: false
    property string weatherFilePath: ""

    readonly property color chromeColor: "#0b2a44"
    readonly property color panelColor: "#f2f5f8"
    readonly property color seaColor: "#cfe3ef"

    // Called by the program with the file named on the command line.
    function openWeatherFile(path) {
        isCommandLineMode = true
        weatherFilePath = path
        console.info("Weather file from the command line:", path)
        weatherCenter.importWeatherFile(path)
    }

    // Shows the box of a forecast; boxes around the globe show the world.
    function fitMap(pointNE, pointSW) {
        var width = (pointNE.longitude - pointSW.longitude + 360) % 360
        if (width > 300 || width === 0) {
            map.center = QtPositioning.coordinate((pointNE.latitude + pointSW.latitude) / 2, 0)
            map.zoomLevel = map.minimumZoomLevel
            return
        }
        map.fitViewportToGeoShape(QtPositioning.rectangle(
            QtPositioning.coordinate(Math.min(pointNE.latitude, 85), pointSW.longitude),
            QtPositioning.coordinate(Math.max(pointSW.latitude, -85), pointNE.longitude)), 24)
    }

    width: 1280
    height: 800
    minimumWidth: 800
    minimumHeight: 500
    visible: true
    title: weatherFilePath.length > 0 ? "Skelvane - " + fileName(weatherFilePath) : "Skelvane"

    function fileName(path) {
        return path.substring(path.lastIndexOf("/") + 1)
    }

    AppState {
        id: appState
    }

    WeatherCenter {
        id: weatherCenter
        onWeatherFileInvented: {
            window.fitMap(pointNE, pointSW)
            weatherCenter.activateWeather(meteoEntity)
        }
        onWeatherDataReady: console.info("Weather ready:", meteoEntity, filePath)
        onMissedMeteoEntity: {
            console.info("Weather missing:", meteoEntity)
            var box = map.visibleRegion.boundingGeoRectangle()
            downloadCenter.loadWeather(box.topRight, box.bottomLeft, meteoEntity)
        }
    }

    Shortcut {
        sequence: StandardKey.Quit
        onActivated: window.close()
    }

    footer: Rectangle {
        objectName: "timeline"
        height: 64
        color: window.chromeColor
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "dataPanel"
            Layout.preferredWidth: 280
            Layout.fillHeight: true
            color: window.panelColor

            Label {
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 16
                text: qsTr("Forecasts")
                color: window.chromeColor
                font.pixelSize: 18
            }
        }

        Map {
            id: map
            objectName: "map"
            Layout.fillWidth: true
            Layout.fillHeight: true
            plugin: Plugin {
                name: "zarvomaps"
                PluginParameter { name: "zarvomaps.tiles.folder"; value: skelvaneTilesFolder }
            }
            color: window.seaColor
            center: QtPositioning.coordinate(30, 0)
            zoomLevel: 3

            // The active forecast over the chart, at the user's opacity.
            WeatherMap {
                id: weatherMap
                objectName: "weatherMap"
                anchors.fill: parent
                center: map.center
                zoom: map.zoomLevel
                opacity: weatherOpacity / 100
                onFileOpened: console.info("Weather drawn:", timeLabels.length, "steps, opacity", opacity)
            }
        }
    }

    // The colour key of the active forecast at the map's right edge, on a
    // white card as tall as its rows.
    Item {
        id: legendContainer
        objectName: "legendContainer"
        anchors.top: mainToolbar.bottom
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.bottomMargin: 2 * Constants.baseCurveRadius
        width: legend.contentWidth
        visible: legend.hasContent && legend.switchedOn

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: Math.min(parent.height, legend.contentHeight + Constants.baseCurveRadius)
            radius: Constants.baseCurveRadius
            color: "white"
        }
        Legend {
            id: legend
            objectName: "legend"
            anchors.fill: parent
        }
    }

    // The meteo buttons, the resource, Menu and Clear across the top, over the map.
    MainToolbar {
        id: mainToolbar
        objectName: "mainToolbar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 64 * Constants.scaleCoeff
        exitButtonAvailable: window.visibility === Window.FullScreen
        onMeteoButtonClicked: weatherCenter.activateWeather(type)
        onClearButtonClicked: weatherCenter.resetMeteoEntityCache()
        onExitButtonClicked: Qt.quit()
    }

    ZoomPanel {
        id: zoomPanel
        objectName: "zoomPanel"
        width: 40 * Constants.scaleCoeff
        height: 120 * Constants.scaleCoeff
        opacity: 0.7
        anchors.left: parent.left
        anchors.leftMargin: 6 * Constants.scaleCoeff
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10 * Constants.scaleCoeff
        onZoomInClicked: map.zoomLevel += 1
        onZoomOutClicked: map.zoomLevel -= 1
    }

    DownloadingPanel {
        id: downloadingPanel
        objectName: "downloadingPanel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Constants.settingsContentPrefferedMargin
        width: window.width / 3
        visible: false
        onCancelClicked: {
            downloadCenter.cancelWeatherDownloading()
            visible = false
        }
    }

    DownloadCenter {
        id: downloadCenter

        // No second download, meteo button or map gesture while one runs.
        function setBusy(busy) {
            map.enabled = !busy
            mainToolbar.enabled = !busy
            downloadingPanel.reset()
            downloadingPanel.visible = busy
        }

        onDownloadStarting: setBusy(true)
        onProgress: mainToolbar.updateDownloadingState(downloadingMeteoEntities,
                                                       downloadingPanel.showProgress(currentVolume, totalVolume))
        onDownloadSucceeded: weatherCenter.addWeatherFile(fileName, true)
        onDownloadFailed: {
            console.warn("Download failed:", error)
            mainToolbar.rollbackDownloadingState(downloadingMeteoEntities)
        }
        onDownloadTerminated: mainToolbar.rollbackDownloadingState(downloadingMeteoEntities)
        onDownloadFinished: setBusy(false)
        onDownloadCancel: {
            setBusy(false)
            mainToolbar.rollbackDownloadingState(downloadingMeteoEntities)
        }
    }
}
