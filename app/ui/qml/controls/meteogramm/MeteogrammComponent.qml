import QtQuick 2.12
import QtQuick.Controls 2.12
import com.zarvo.skelvane.views 1.0
import com.zarvo.skelvane.qmlmodels.timeline 1.0
import "../../config"
import "../common"
import "../timeline"

// The forecast at the weather picker's position: a panel sliding in from the
// left with the values of one time step and its own time controls, widened
// over the map to the painted meteogram in detailed mode.
Item {
    id: root
    property bool isOpened: false
    property bool isDetailedMode: false
    property alias location: meteogramItem.location
    property int mainPanelWidth: 300 * Constants.scaleCoeff
    property int timelineHeight: 67
    property bool syncRequired: false
    property var syncTime
    property alias latitudeText: latitudeLabel.text
    property alias longitudeText: longitudeLabel.text
    property bool mobile: false
    // The value rows and controls are shown, else the waiting view.
    property bool valuesShown: false
    readonly property alias meteogram: meteogramItem
    readonly property alias timeLabelSequence: timeLabels
    readonly property alias valuesPanel: valuesPanel
    readonly property alias timelineBar: timelineBar

    signal requestMeteoData()
    signal declineMeteoData()
    signal meteoDataDownloaded()
    // The meteogram's own text of what went wrong.
    signal meteoDataDownloadFailed(string error)

    // "12.346 N°": the absolute value to three decimals, trailing zeros dropped.
    function coordinateText(value, positive, negative) {
        return parseFloat(Math.abs(value).toFixed(3)).toString() + (value > 0 ? positive : negative)
    }

    function updateMeteoPanel(currentIndex) {
        valuesPanel.temperatureValues = [meteogramItem.getTempInfo(currentIndex)]
        valuesPanel.precipitationValues = [meteogramItem.getPrecipInfo(currentIndex)]
        valuesPanel.pressureValues = [meteogramItem.getPressInfo(currentIndex)]
        valuesPanel.windValues = [meteogramItem.getWindDirectionInfo(currentIndex),
                                  meteogramItem.getWindInfo(currentIndex)]
        valuesPanel.waveValues = [meteogramItem.getWaveDirectionInfo(currentIndex),
                                  meteogramItem.getWaveInfo(currentIndex),
                                  meteogramItem.getWavePeriodInfo(currentIndex)]
        valuesPanel.sstValues = [meteogramItem.getSSTInfo(currentIndex)]
        meteogramItem.jumpToStep(currentIndex)
        stepMarker.x = meteogramItem.stepMeteoNumber * meteogramItem.stepWidth
    }

    function dataDowloaded() {
        valuesShown = true
        meteoDataDownloaded()
    }

    function downloadFailed(error) {
        isOpened = false
        meteoDataDownloadFailed(error)
    }

    // The window sets the sync flags on the same opening, after this item's
    // own handler: the data, which a reopening at the same place has at once,
    // is asked for once they are set.
    function requestOpenedData() {
        if (isOpened)
            meteogramItem.requestData()
    }

    function stopPlaying() {
        playTimer.stop()
        timelineBar.stop()
    }

    onIsOpenedChanged: {
        if (isOpened) {
            latitudeText = coordinateText(location.latitude, " N°", " S°")
            longitudeText = coordinateText(location.longitude, " E°", " W°")
            // Values of an earlier place never stand under this one's header.
            valuesShown = false
            requestMeteoData()
            Qt.callLater(root.requestOpenedData)
        } else {
            declineMeteoData()
            // Closed before it had moved: the waiting view is ready at once.
            if (slidingPanel.x <= -mainPanelWidth)
                valuesShown = false
            isDetailedMode = false
            stopPlaying()
            meteogramItem.processClosing()
            timeLabels.clear()
        }
    }

    TimeLabelSequence { id: timeLabels }

    Timer {
        id: playTimer
        interval: 1000
        repeat: true
        triggeredOnStart: true
        onTriggered: timelineBar.next()
    }

    Connections {
        target: meteogramItem
        // Reports of a download the user no longer waits for are dropped.
        function onDataReady() {
            if (!root.isOpened)
                return
            meteogramItem.loadTimeFrames(timeLabels)
            root.dataDowloaded()
            var start = root.syncRequired ? meteogramItem.getStepByTime(root.syncTime) : 0
            console.info("Meteogram of", root.latitudeText, root.longitudeText + ":",
                         timeLabels.timeLabels.length, "steps, from step", start)
            meteogramItem.jumpToStep(start)
            root.updateMeteoPanel(start)
            timelineBar.jumpToFrame(start)
        }
        function onStepClicked(step) {
            timelineBar.jumpToFrame(step)
            root.updateMeteoPanel(step)
        }
        function onMinMaxUpdated(minTemp, maxTemp, minPressure, maxPressure, type, isExistTem, isExistPres) {
            temperatureScale.setMinMaxValues(maxTemp, minTemp, maxPressure, minPressure, 0, isExistTem, isExistPres)
            pressureScale.setMinMaxValues(maxTemp, minTemp, maxPressure, minPressure, 1, isExistTem, isExistPres)
        }
        function onDownloadFailed(error) {
            if (root.isOpened)
                root.downloadFailed(error)
        }
    }

    // Behind the sliding panel while any part of it is on screen.
    Item {
        x: root.isDetailedMode ? 0 : slidingPanel.x
        width: root.isDetailedMode ? root.width : root.mainPanelWidth
        height: root.height
        visible: slidingPanel.x > -root.mainPanelWidth
        Rectangle {
            anchors.fill: parent
            radius: Constants.baseCurveRadius
            color: Constants.meteoPanelBackgroundColor
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: root.timelineHeight
            color: Constants.baseBackgroundColor
        }
    }

    // The detailed view: the painted meteogram with its scales and timeline.
    Item {
        id: detailedView
        objectName: "detailedView"
        x: slidingPanel.x + slidingPanel.width
        width: Math.max(0, root.width - x)
        height: root.height
        visible: root.isDetailedMode
        enabled: root.isDetailedMode

        MouseArea { anchors.fill: parent }

        Item {
            id: detailedHeader
            width: parent.width
            height: header.height
            Item {
                objectName: "closeDetailsButton"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.margins: 5 * Constants.scaleCoeff
                width: height
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    source: Constants.picture("qrc:/assets/common/ic-hide")
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    text: "Close"
                    color: "white"
                    font.family: Constants.baseFontName
                    font.pointSize: Constants.mediumTextSize
                }
                HighlightedRectangle {
                    anchors.fill: parent
                    isClickable: true
                    radius: Constants.baseCurveRadius
                    mouseArea.onClicked: root.isDetailedMode = false
                }
            }
        }

        Rectangle {
            anchors.top: detailedHeader.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            color: Constants.meteoPanelBackgroundColor

            Flickable {
                id: flickable
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.HorizontalFlick
                contentWidth: meteogramItem.totalWidth
                contentHeight: height

                MouseArea {
                    width: Math.max(flickable.contentWidth, flickable.width)
                    height: flickable.height
                    onClicked: {
                        var count = timeLabels.timeLabels.length
                        if (count > 0 && flickable.contentWidth > 0)
                            timelineBar.jumpToFrame(Math.min(count - 1,
                                                             Math.floor(mouse.x * count / flickable.contentWidth)))
                        root.updateMeteoPanel(timelineBar.currentFrameIndex)
                    }
                }
                Meteogramm {
                    id: meteogramItem
                    objectName: "meteogramItem"
                    width: Math.max(totalWidth, flickable.width)
                    height: Math.max(0, flickable.height - timelineBar.height - 2 * Constants.scaleCoeff)
                    visibleWidth: detailedView.width
                    tinyDevice: !Constants.isHighResolution
                }
                TimelineBar {
                    id: timelineBar
                    objectName: "meteogramTimelineBar"
                    y: flickable.height - height
                    width: meteogramItem.totalWidth
                    height: root.timelineHeight
                    timeLabelSequence: timeLabels
                    controlPanel: timeControls
                    timeToolTip: false
                    onStartButtonClicked: {
                        timelineBar.start()
                        playTimer.start()
                    }
                    onPauseButtonClicked: root.stopPlaying()
                    onCurrentFrameChanged: root.updateMeteoPanel(currentFrameIndex)
                    onLiveFrameIndexChanged: root.updateMeteoPanel(liveFrameIndex)
                }
                Rectangle {
                    id: stepMarker
                    objectName: "stepMarker"
                    width: meteogramItem.stepWidth
                    height: timelineBar.y
                    color: "white"
                    opacity: 0.4
                }
            }

            KeyScale {
                id: temperatureScale
                objectName: "temperatureScale"
                width: 40
                height: Math.max(0, parent.height - root.timelineHeight)
                tinyDevice: !Constants.isHighResolution
            }
            KeyScale {
                id: pressureScale
                objectName: "pressureScale"
                anchors.right: parent.right
                width: 40
                height: Math.max(0, parent.height - root.timelineHeight)
                tinyDevice: !Constants.isHighResolution
            }
        }
    }

    // The panel sliding in from the left.
    Item {
        id: slidingPanel
        objectName: "slidingPanel"
        x: root.isOpened ? 0 : -root.mainPanelWidth
        width: root.mainPanelWidth
        height: root.height
        Behavior on x { NumberAnimation { duration: 300 } }
        // Fully closed: ready to wait for the next opening.
        onXChanged: {
            if (x <= -root.mainPanelWidth)
                root.valuesShown = false
        }

        MouseArea { anchors.fill: parent }

        Item {
            id: header
            width: parent.width
            height: 48 * Constants.scaleCoeff
            Image {
                id: locationIcon
                width: height
                height: parent.height
                fillMode: Image.PreserveAspectFit
                source: Constants.picture("qrc:/assets/meteogramm/ic-location")
            }
            Text {
                id: latitudeLabel
                objectName: "latitudeText"
                anchors.left: locationIcon.right
                height: parent.height / 2
                verticalAlignment: Text.AlignBottom
                color: "white"
                font.family: Constants.baseFontName
                font.pointSize: Constants.mediumTextSize
            }
            Text {
                id: longitudeLabel
                objectName: "longitudeText"
                anchors.left: locationIcon.right
                y: parent.height / 2
                height: parent.height / 2
                verticalAlignment: Text.AlignTop
                color: "white"
                font.family: Constants.baseFontName
                font.pointSize: Constants.mediumTextSize
            }
            Item {
                objectName: "detailsButton"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.margins: 5 * Constants.scaleCoeff
                width: height
                visible: root.valuesShown && !root.isDetailedMode
                Image {
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectFit
                    source: Constants.picture("qrc:/assets/meteogramm/ic-meteogram")
                }
                HighlightedRectangle {
                    anchors.fill: parent
                    isClickable: true
                    radius: Constants.baseCurveRadius
                    mouseArea.onClicked: root.isDetailedMode = !root.isDetailedMode
                }
            }
        }

        Item {
            objectName: "waitingView"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            visible: !root.valuesShown
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 8
                text: "Downloading data..."
                color: "white"
                font.family: Constants.baseFontName
                font.pointSize: Constants.smallTextSize
            }
            BusyIndicator {
                anchors.centerIn: parent
                // The closed panel slides out of sight but stays visible: a
                // spinner left running there would redraw the window forever.
                running: parent.visible && root.isOpened
            }
        }

        Item {
            objectName: "valuesView"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            visible: root.valuesShown
            MeteogrammPanel {
                id: valuesPanel
                objectName: "valuesPanel"
                anchors.top: parent.top
                anchors.bottom: timeControls.top
                anchors.bottomMargin: 2 * Constants.scaleCoeff
                width: parent.width
                highlight: root.isDetailedMode
                mobile: root.mobile
            }
            TimelineControlPanel {
                id: timeControls
                objectName: "meteogramControls"
                anchors.bottom: parent.bottom
                width: parent.width
                height: root.timelineHeight
            }
        }
    }

    // The chevron at the sliding panel's right edge opens and closes it.
    Image {
        objectName: "meteogramChevron"
        x: slidingPanel.x + slidingPanel.width - 4
        anchors.verticalCenter: parent.verticalCenter
        width: 37 * Constants.scaleCoeff
        height: 109 * Constants.scaleCoeff
        source: root.isOpened ? "qrc:/assets/meteogramm/openMeteo.png" : "qrc:/assets/meteogramm/closeMeteo.png"
        MouseArea {
            anchors.fill: parent
            onClicked: root.isOpened = !root.isOpened
        }
    }
}
