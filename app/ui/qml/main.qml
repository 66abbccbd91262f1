import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import QtPositioning 5.15
import QtLocation 5.15
import com.zarvo.skelvane.base 1.0
import com.zarvo.skelvane.views 1.0
import com.zarvo.skelvane.controllers 1.0
import com.zarvo.skelvane.qmlmodels 1.0
import com.zarvo.skelvane.qmlmodels.timeline 1.0
import "config"
import "controls/common"
import "controls/settings" as SettingsPanels
import "controls/settings/app" as SettingsPages
import "controls/timeline"
import "controls/toolbar"
import "controls/meteogramm"
import "map"

// The main window: it makes the controllers, the settings mirrors and every
// panel once, and wires them to each other. It keeps no data of its own
// beyond a few flags.
ApplicationWindow {
    id: window

    property bool isMobile: windowSettings.mobile
    property bool isCommandLineMode: false
    property bool isSlideShow: false
    property int itemsPanelWidth: 270 * Constants.scaleCoeff
    // Whether the map shows a forecast file (the timeline bar belongs to it).
    property bool fileShown: false
    // The steps of a file opened whose first picture is not yet on screen.
    property var openedTimeLabels: null

    // Called by the program with the file named on the command line.
    function openWeatherFile(weatherFilePath) {
        console.info("Weather file from the command line:", weatherFilePath)
        weatherCenter.importWeatherFile(weatherFilePath)
        isCommandLineMode = true
    }

    function closeOther() {
        if (mainToolbar.closeOther)
            mainToolbar.closeOther()
    }

    function hidePanels() {
        appSettingsArea.show(false)
        dataPanel.show(false)
    }

    // No second download, meteo button or map gesture while one runs.
    function setDownloading(running) {
        zarvoMap.enabled = !running
        mainToolbar.enabled = !running
        downloadingPanel.reset()
        downloadingPanel.visible = running
    }

    title: "Skelvane by Zarvo Ltd."
    visible: true
    visibility: windowSettings.fullscreen ? Window.FullScreen : Window.Windowed
    width: windowSettings.width
    height: windowSettings.height
    x: windowSettings.x
    y: windowSettings.y
    screen: Qt.application.screens[Math.min(windowSettings.screen, Qt.application.screens.length - 1)]
    minimumWidth: Math.max(800, mainToolbar.minimumWidth || 0)
    minimumHeight: Math.min(600, mainToolbar.height + 2 * zoomPanel.height + footer.height)
    color: Constants.baseBackgroundColor

    onWidthChanged: windowSettings.width = width
    onHeightChanged: windowSettings.height = height
    onXChanged: windowSettings.x = x
    onYChanged: windowSettings.y = y
    onVisibilityChanged: windowSettings.fullscreen = (visibility === Window.FullScreen)
    onScreenChanged: {
        var index = Qt.application.screens.indexOf(screen)
        if (index >= 0)
            windowSettings.screen = index
    }
    onIsSlideShowChanged: {
        console.info("Slide show", isSlideShow ? "started" : "stopped")
        if (isSlideShow) {
            // A file's timeline comes with its first picture.
            if (window.fileShown)
                timelineContainer.visible = true
            timelineBar.start()
            zarvoMap.weatherMap.play()
        } else {
            timelineBar.stop()
            zarvoMap.weatherMap.stop()
        }
    }

    Component.onCompleted: {
        console.info("ApplicationWindow", Screen.width, Screen.height, Screen.devicePixelRatio, Screen.pixelDensity)
        console.info("ApplicationWindow", Qt.platform.os)
        if (windowSettings.storageNotice.length > 0)
            settingsNoticeDialog.show(windowSettings.storageNotice)
    }

    WindowSettings {
        id: windowSettings
        onStorageNoticeChanged: settingsNoticeDialog.show(storageNotice)
    }
    MapSettings { id: mapSettings }

    // The program's own keys: open a file, quit. They work wherever the
    // keyboard is in the window, also before the window manager (if any) has
    // made it the active window.
    Shortcut {
        sequence: StandardKey.Open
        context: Qt.ApplicationShortcut
        onActivated: openFileDialog.open()
    }
    Shortcut {
        sequence: StandardKey.Quit
        context: Qt.ApplicationShortcut
        onActivated: Qt.quit()
    }

    // 1. The chart with the weather, the coastline, the buoys and the picker.
    ZarvoMap {
        id: zarvoMap
        objectName: "zarvoMap"
        anchors.fill: parent
        mapSettings: mapSettings
        outline: mapSettings.showLabels
        provider: mapSettings.provider
        mapType: mapSettings.type
        meteogramActive: meteogramPanel.isOpened
        topMargin: mainToolbar.height
        bottomMargin: timelineContainer.height
        onBuoysFailed: errorDialog.show(message)

        // The timeline of a new file comes with the file's first picture.
        onFileOpened: window.openedTimeLabels = timelabels
        onFileClosed: {
            window.openedTimeLabels = null
            window.fileShown = false
            timelineContainer.visible = false
            timelineContainer.shadowCopyVisible = false
        }
        onFrameRendered: {
            if (window.openedTimeLabels !== null) {
                // At the step shown before the labels change: a slider cut to
                // a shorter file asks the map for no other step.
                timelineBar.jumpToFrame(frameIndex)
                timeLabelSequence.load(window.openedTimeLabels)
                window.openedTimeLabels = null
                window.fileShown = true
                timelineContainer.visible = true
            }
            timelineBar.showFrame(frameIndex)
        }
        onSlideShowStarted: window.isSlideShow = true
        onSlideShowStopped: window.isSlideShow = false
        onWeatherPickerChevronClicked: meteogramPanel.isOpened = !meteogramPanel.isOpened
        onBaseMapClicked: {
            meteogramPanel.isOpened = false
            window.closeOther()
            window.hidePanels()
        }
    }

    // 2. The toolbar across the top: meteo buttons, resource, Menu and Clear.
    MainToolbar {
        id: mainToolbar
        objectName: "mainToolbar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 64 * Constants.scaleCoeff
        exitButtonAvailable: windowSettings.fullscreen && !windowSettings.mobile
        onMeteoButtonClicked: {
            window.isSlideShow = false
            weatherCenter.activateWeather(type)
        }
        onClearButtonClicked: {
            timelineContainer.visible = false
            timelineContainer.shadowCopyVisible = false
            window.isSlideShow = false
            weatherCenter.resetMeteoEntityCache()
        }
        onSettingsButtonClicked: {
            window.isSlideShow = false
            appSettingsArea.show(!appSettingsArea.shown)
            window.closeOther()
            dataPanel.show(false)
        }
        onDataButtonClicked: {
            window.isSlideShow = false
            dataPanel.show(!dataPanel.shown)
            window.closeOther()
            appSettingsArea.show(false)
        }
        onExitButtonClicked: Qt.quit()
    }

    // 3. Where the user is, for the locate button.
    PositionLocator {
        id: locator
        objectName: "locator"
        nmeaLogFile: skelvaneNmeaLogFile
        onLocated: if (zarvoMap.baseMap) zarvoMap.baseMap.center = coordinate
    }

    // 4. The zoom panel over the map's left side.
    ZoomPanel {
        id: zoomPanel
        objectName: "zoomPanel"
        width: 40 * Constants.scaleCoeff
        height: 120 * Constants.scaleCoeff
        opacity: 0.7
        anchors.left: parent.left
        anchors.leftMargin: 6 * Constants.scaleCoeff
        anchors.bottom: footer.top
        anchors.bottomMargin: 10 * Constants.scaleCoeff
        locateAvailable: locator.status !== PositionLocator.Unavailable
        onLocateClicked: locator.locate()
        onZoomInClicked: if (zarvoMap.baseMap) zarvoMap.baseMap.zoomLevel += 1
        onZoomOutClicked: if (zarvoMap.baseMap) zarvoMap.baseMap.zoomLevel -= 1
    }

    // 5. The legend below the toolbar, above the footer's right end.
    // The colour key of the active forecast on a white card as tall as its rows.
    Item {
        id: legendContainer
        objectName: "legendContainer"
        anchors.top: mainToolbar.bottom
        anchors.bottom: footer.top
        anchors.right: footer.right
        anchors.bottomMargin: 2 * Constants.baseCurveRadius
        width: legend.contentWidth
        visible: legend.hasContent && legend.switchedOn

        Rectangle {
            objectName: "legendCard"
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

    // 6. The labels of the map's time steps.
    TimeLabelSequence { id: timeLabelSequence }

    // 7. The footer along the bottom, with the full-screen switch at its right.
    Rectangle {
        id: footer
        objectName: "footer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Constants.lightCurveRadius
        height: 44 * Constants.scaleCoeff
        radius: Constants.baseCurveRadius
        color: Constants.baseBackgroundColor

        Item {
            id: fullScreenSwitch
            objectName: "fullScreenSwitch"
            anchors.right: parent.right
            anchors.rightMargin: 8 * Constants.scaleCoeff
            anchors.verticalCenter: parent.verticalCenter
            width: 20 * Constants.scaleCoeff
            height: 20 * Constants.scaleCoeff
            visible: Qt.platform.os !== "android" && Qt.platform.os !== "ios"
            Image {
                anchors.fill: parent
                source: Constants.picture(window.visibility === Window.FullScreen ? "qrc:/assets/ic-minimize"
                                                                                  : "qrc:/assets/ic-maximize")
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.color: "white"
                border.width: 2
                opacity: 0.5
            }
            HighlightedRectangle {
                anchors.fill: parent
                isClickable: true
                mouseArea.onClicked: window.visibility = (window.visibility === Window.FullScreen ? Window.Windowed
                                                                                                   : Window.FullScreen)
            }
        }

        // 8. Without a forecast: the chart maker's name.
        Item {
            anchors.fill: parent
            anchors.rightMargin: window.isMobile ? 0 : 36 * Constants.scaleCoeff
            visible: !timelineContainer.visible && !meteogramPanel.isOpened
            Image {
                id: chartLogo
                anchors.left: parent.left
                anchors.leftMargin: 14 * Constants.scaleCoeff
                anchors.verticalCenter: parent.verticalCenter
                width: 16 * Constants.scaleCoeff
                height: 16 * Constants.scaleCoeff
                source: Constants.picture("qrc:/assets/settings/data/ic-zarvo-maps")
            }
            Text {
                anchors.left: chartLogo.right
                anchors.leftMargin: 4 * Constants.scaleCoeff
                anchors.verticalCenter: parent.verticalCenter
                text: "Zarvo"
                color: "white"
                font.bold: true
                font.family: Constants.baseFontName
                font.pointSize: Constants.titleTextSize
            }
        }

        // 9. The timeline bar, while a forecast is shown.
        Rectangle {
            id: timelineContainer
            objectName: "timelineContainer"
            // The bar's visibility before the meteogram hid it.
            property bool shadowCopyVisible: false
            property bool cachedSlideShow: false
            anchors.fill: parent
            anchors.rightMargin: window.isMobile ? 0 : 36 * Constants.scaleCoeff
            radius: Constants.baseCurveRadius
            color: Constants.baseBackgroundColor
            visible: false

            TimelineControlPanel {
                id: timelineControlPanel
                objectName: "timelineControlPanel"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: mainToolbar.selectionResolution.width + mainToolbar.buttonAppSettings.width
                       + Constants.lightCurveRadius + 30
                controlPanelWidth: Math.min(width / 2, 120 * Constants.scaleCoeff)
            }
            TimelineBar {
                id: timelineBar
                objectName: "timelineBar"
                anchors.left: timelineControlPanel.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                timeLabelSequence: timeLabelSequence
                controlPanel: timelineControlPanel
                // Set as the map reports each picture presented.
                shownFrameIndex: 0
                onStartButtonClicked: window.isSlideShow = true
                onPauseButtonClicked: window.isSlideShow = false
                onSliderIsDraggingChanged: {
                    if (sliderIsDragging) {
                        timelineContainer.cachedSlideShow = window.isSlideShow
                        window.isSlideShow = false
                    } else {
                        window.isSlideShow = timelineContainer.cachedSlideShow
                    }
                }
                onCurrentFrameChanged: zarvoMap.weatherMap.jumpToFrame(currentFrameIndex)
            }
        }
    }

    // 10. The meteogram between the toolbar and the window's bottom.
    MeteogrammComponent {
        id: meteogramPanel
        objectName: "meteogramPanel"
        anchors.top: mainToolbar.bottom
        anchors.bottom: parent.bottom
        anchors.left: mainToolbar.left
        anchors.right: mainToolbar.right
        anchors.margins: Constants.lightCurveRadius
        location: zarvoMap.weatherPickerLocation
        timelineHeight: timelineContainer.height
        mainPanelWidth: mainToolbar.selectionResolution.width + mainToolbar.buttonAppSettings.width
                        + Constants.lightCurveRadius
        mobile: window.isMobile
        onMeteoDataDownloadFailed: {
            var text = error.length > 0 ? errorDialog.defaultText + ": " + error : errorDialog.defaultText
            console.warn(text)
            errorDialog.show(text)
        }
        onIsOpenedChanged: {
            syncRequired = false
            if (isOpened) {
                window.isSlideShow = false
                window.closeOther()
                window.hidePanels()
            }
            if (isOpened && timelineContainer.visible) {
                timelineContainer.shadowCopyVisible = true
                timelineContainer.visible = false
                syncRequired = true
                var labels = timeLabelSequence.timeLabels
                if (timelineBar.shownFrameIndex >= 0 && timelineBar.shownFrameIndex < labels.length)
                    syncTime = labels[timelineBar.shownFrameIndex].value
            } else {
                // The bar comes back only for the forecast still shown.
                timelineContainer.visible = (timelineContainer.shadowCopyVisible || timelineContainer.visible)
                                            && window.fileShown
                if (!isOpened)
                    timelineContainer.shadowCopyVisible = false
            }
        }
    }

    // 11. The application settings below the toolbar at the left, made when first opened.
    Item {
        id: appSettingsArea
        property Item panel: null
        readonly property bool shown: panel !== null && panel.visible

        function show(visible) {
            if (visible && !panel)
                panel = appSettingsPanelComponent.createObject(appSettingsArea)
            if (panel)
                panel.visible = visible
        }

        anchors.top: mainToolbar.bottom
        anchors.topMargin: 2 * Constants.scaleCoeff
        anchors.left: parent.left
        anchors.leftMargin: Constants.lightCurveRadius
        anchors.right: parent.right
        anchors.rightMargin: Constants.lightCurveRadius
        // Above the timeline while it shows, else above the footer's place.
        anchors.bottom: timelineContainer.visible ? footer.top : footer.bottom
        anchors.bottomMargin: Constants.lightCurveRadius

        Component {
            id: appSettingsPanelComponent
            SettingsPages.AppSettingsControl {
                objectName: "appSettingsPanel"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                contentBaseWidth: window.itemsPanelWidth
                mobile: window.isMobile
                visible: false
                enabled: visible
                onVisibleChanged: mainToolbar.buttonAppSettings.isOpened = visible
                onToolbarAppearanceChanged: mainToolbar.checkCapacity()
                onClosed: visible = false
            }
        }
    }

    // 12. The data panel over the whole window, made when first opened.
    Loader {
        id: dataPanel
        readonly property bool shown: item !== null && item.visible

        function show(visible) {
            if (visible)
                active = true
            if (item)
                item.visible = visible
        }

        anchors.fill: parent
        active: false
        sourceComponent: SettingsPanels.DataSettingsControl {
            objectName: "dataPanel"
            mapPointNE: zarvoMap.pointNE
            mapPointSW: zarvoMap.pointSW
            appAspectRatio: window.width / window.height
            mobile: window.isMobile
            visible: false
            onResourceClicked: resourceCenter.activateResource(resource, zarvoMap.pointNE, zarvoMap.pointSW)
            onOpenDownloadedFileClicked: {
                weatherCenter.addWeatherFile(fileName, false)
                visible = false
            }
            onOpenFavoriteFileClicked: {
                weatherCenter.openCustomForecastFile(fileName)
                visible = false
            }
            onClosed: visible = false
            onAdvancedDownloadClicked: {
                if (meteoEntitiesToDownload.length > 0)
                    weatherCenter.assignWaitList(meteoEntitiesToDownload)
                downloadCenter.loadCustomForecast(zarvoMap.pointNE, zarvoMap.pointSW, dayFrom, timeFrom, stepSize,
                                                  stepsCount, meteoEntitiesToDownload)
                visible = false
            }
            onAdvancedSaveClicked: weatherCenter.saveCustomForecastFile(fileName, zarvoMap.pointNE, zarvoMap.pointSW,
                                                                        dayFrom, timeFrom, stepSize, stepsCount,
                                                                        meteoEntitiesToDownload)
            onImportFileClicked: openFileDialog.open()
        }
    }

    // 13. The file dialog, made on first use.
    QtObject {
        id: openFileDialog
        property var dialog: null

        function open() {
            if (!dialog) {
                dialog = Qt.createComponent("controls/common/GribFileDialog.qml").createObject(window, {
                    width: window.width,
                    height: window.height
                })
                dialog.accepted.connect(function () {
                    dialog.close()
                    console.info("openWeatherFileDialog accepted: " + dialog.fileUrl)
                    weatherCenter.importWeatherFile(dialog.fileUrl.toString())
                    dataPanel.show(false)
                })
            }
            dialog.open()
        }
    }

    // 14. The download panel: bottom centre, a third of the window wide.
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

    // 15. Files dropped on the window.
    DropArea {
        id: dropArea
        anchors.fill: parent
        onDropped: {
            var target = drop.hasUrls && drop.urls.length > 0 ? drop.urls[0].toString() : drop.text.trim()
            console.info("Dropped on the window:", target)
            weatherCenter.importWeatherFile(target)
            drop.accept(Qt.CopyAction)
        }
    }

    // 16. Errors of downloads and of files that cannot be opened.
    MessageBox {
        id: errorDialog
        objectName: "errorDialog"
        readonly property string defaultText: "Error occuried while file was downloaded"
        title: "Error"
        text: defaultText
    }

    // Files that open with damage, or change or go while shown: the program
    // carries on, the user is warned.
    MessageBox {
        id: warningDialog
        objectName: "warningDialog"
        title: "Warning!"
    }

    // The settings file was damaged, or cannot be written: the user is told once.
    MessageBox {
        id: settingsNoticeDialog
        objectName: "settingsNoticeDialog"
        title: "Settings"
    }

    // 17. The offer of another resource for a download.
    MessageBox {
        id: switchResourceDialog
        objectName: "switchResourceDialog"
        property int targetResourceId: -1
        title: "Warning!"
        text: "Switch to another resource"
        acceptText: qsTr("Apply")
        rejectText: qsTr("Discard")
        onAccepted: {
            resourceCenter.activateResourceById(targetResourceId, zarvoMap.pointNE, zarvoMap.pointSW)
            downloadCenter.changeResolutionAccepted()
        }
        onRejected: {
            downloadCenter.changeResolutionNoAccepted()
            downloadCenter.cancelWeatherDownloading()
        }
    }

    // 18. The controllers.
    DownloadCenter {
        id: downloadCenter
        function readableBytes(bytes) {
            return downloadingPanel.readableBytes(bytes)
        }
        onDownloadStarting: window.setDownloading(true)
        onDownloadSucceeded: weatherCenter.addWeatherFile(fileName, true)
        onDownloadFailed: {
            console.warn("Download failed:", error)
            errorDialog.show(error)
            mainToolbar.rollbackDownloadingState(downloadingMeteoEntities)
        }
        onDownloadTerminated: mainToolbar.rollbackDownloadingState(downloadingMeteoEntities)
        // A total of 0 shows a moving bar, never a division by zero.
        onProgress: mainToolbar.updateDownloadingState(downloadingMeteoEntities,
                                                       downloadingPanel.showProgress(currentVolume, totalVolume))
        onDownloadFinished: window.setDownloading(false)
        onDownloadCancel: {
            window.setDownloading(false)
            mainToolbar.rollbackDownloadingState(downloadingMeteoEntities)
        }
        onCatalogueMissing: accountCenter.refreshAccount()
        onSuggestToSwitchResource: {
            switchResourceDialog.text = "Available as " + resourceDescription + " only. Download now"
            switchResourceDialog.targetResourceId = resourceId
            switchResourceDialog.open()
        }
    }

    AccountCenter {
        id: accountCenter
        Component.onCompleted: refreshAccount()
        // An offline start is a state, not a fault of the program, and common
        // at sea: the toolbar says so without covering the map; a download
        // asked for says what it means.
        onCatalogueUnavailable: {
            console.info(message)
            mainToolbar.serviceNote = qsTr("Offline: not logged in")
        }
        onLoginSucceeded: mainToolbar.serviceNote = ""
        onAccountUpdated: {
            window.isCommandLineMode = false
            splash.visible = false
        }
    }

    AppState { id: appState }

    ResourceCenter {
        id: resourceCenter
        onBoundsUpdated: zarvoMap.showBoundsRect(show, pointNE, pointSW)
        onFitToBounds: zarvoMap.fitToBounds(pointNE, pointSW)
    }

    WeatherCenter {
        id: weatherCenter
        onMissedMeteoEntity: downloadCenter.loadWeather(zarvoMap.pointNE, zarvoMap.pointSW, meteoEntity)
        onCustomForecastOpenedSuccesfully: {
            if (entities.length > 0) {
                weatherCenter.assignWaitList(entities)
                zarvoMap.showBoundsRect(false, pointNE, pointSW)
                zarvoMap.fitToBounds(pointNE, pointSW)
            }
            downloadCenter.loadCustomForecast(pointNE, pointSW, dayOffset, hourOffset, stepSize, stepsCount, entities)
        }
        // The map is fitted to the file first: its first frame is drawn for
        // the view it is shown in, not for the one before.
        onWeatherFileInvented: {
            zarvoMap.showBoundsRect(false, pointNE, pointSW)
            zarvoMap.fitToBounds(pointNE, pointSW)
            weatherCenter.activateWeather(meteoEntity)
        }
        onWeatherDataReady: console.info("Weather ready:", meteoEntity, filePath)
        onWeatherFileFailed: {
            console.warn("The file", filePath, "cannot be opened:", reason)
            errorDialog.show(qsTr("The file \"%1\" cannot be opened. %2").arg(filePath).arg(reason))
        }
        onWeatherFileTrouble: {
            console.warn(message)
            warningDialog.show(message)
        }
    }

    // 19. The splash picture until the account is known.
    Image {
        id: splash
        objectName: "splash"
        anchors.fill: parent
        source: "qrc:/assets/Default.png"
        fillMode: Image.PreserveAspectCrop
        visible: true
        // The picture takes the pointer while it shows.
        MouseArea { anchors.fill: parent; enabled: splash.visible }
    }
}
