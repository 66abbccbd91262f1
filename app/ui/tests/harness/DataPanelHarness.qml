import QtQuick 2.12
import QtQuick.Window 2.12
import QtPositioning 5.12
import com.zarvo.skelvane.controllers 1.0
import "../../qml/config"
import "../../qml/controls/settings"

// The data panel in a window of its own, wired to the real controllers the
// way the main window wires it; every reaction is written to the log so that
// a test of the running program can follow it.
Window {
    id: window
    width: 1280
    height: 800
    visible: true
    title: "Skelvane data panel"
    color: "#0b2a44"

    // The visible map area the panel's downloads are for.
    readonly property var mapNE: QtPositioning.coordinate(50, 10)
    readonly property var mapSW: QtPositioning.coordinate(40, -6)

    AccountCenter {
        id: accountCenter
        onAccountUpdated: console.info("harness: account updated")
        onLoginFailed: console.info("harness: login failed", errorMessage)
    }
    ResourceCenter { id: resourceCenter }
    WeatherCenter {
        id: weatherCenter
        onWeatherFileInvented: console.info("harness: opened on the map", meteoEntity)
        onCustomForecastOpenedSuccesfully: {
            console.info("harness: favourite opened", dayOffset, hourOffset, stepSize, stepsCount, entities)
            if (entities.length > 0)
                weatherCenter.assignWaitList(entities)
            downloadCenter.loadCustomForecast(pointNE, pointSW, dayOffset, hourOffset, stepSize, stepsCount, entities)
        }
        onCustomForecastFailed: console.info("harness: favourite failed")
    }
    DownloadCenter {
        id: downloadCenter
        onDownloadStarting: console.info("harness: download starting")
        onProgress: console.info("harness: progress", currentVolume, totalVolume)
        onDownloadSucceeded: {
            console.info("harness: downloaded", fileName)
            weatherCenter.addWeatherFile(fileName, true)
        }
        onDownloadFailed: console.info("harness: download failed", error)
        onDownloadFinished: console.info("harness: download finished")
    }

    DataSettingsControl {
        id: dataPanel
        anchors.fill: parent
        visible: true
        mapPointNE: window.mapNE
        mapPointSW: window.mapSW
        appAspectRatio: window.width / window.height
        onResourceClicked: {
            console.info("harness: resource chosen", resource.tag)
            resourceCenter.activateResource(resource, window.mapNE, window.mapSW)
        }
        onOpenDownloadedFileClicked: {
            console.info("harness: open downloaded", fileName)
            weatherCenter.addWeatherFile(fileName, false)
        }
        onOpenFavoriteFileClicked: {
            console.info("harness: open favourite", fileName)
            weatherCenter.openCustomForecastFile(fileName)
        }
        onAdvancedDownloadClicked: {
            console.info("harness: advanced download", dayFrom, timeFrom, stepsCount, stepSize, meteoEntitiesToDownload)
            if (meteoEntitiesToDownload.length > 0)
                weatherCenter.assignWaitList(meteoEntitiesToDownload)
            downloadCenter.loadCustomForecast(window.mapNE, window.mapSW, dayFrom, timeFrom, stepSize, stepsCount,
                                              meteoEntitiesToDownload)
        }
        onAdvancedSaveClicked: {
            console.info("harness: favourite saved", fileName)
            weatherCenter.saveCustomForecastFile(fileName, window.mapNE, window.mapSW, dayFrom, timeFrom, stepSize,
                                                 stepsCount, meteoEntitiesToDownload)
        }
        onImportFileClicked: console.info("harness: import asked")
        onClosed: console.info("harness: panel closed")
    }

    Component.onCompleted: accountCenter.refreshAccount()
}
