import QtQuick 2.12
import "../../config"
import "../common"

// Progress of a running download, with Cancel. A download whose size the
// service has not told yet shows a bar that runs to and fro.
Item {
    id: root
    property string title: "Loading Forecast Data..."
    property string percentageCaption: "-.-%"
    property string currentSizeCaption: "-"
    property string totalSizeCaption: "-"
    property real percentage: 0.0
    property bool indeterminate: false

    signal cancelClicked()

    height: 120 * Constants.scaleCoeff

    // "1.5 KB" for 1536: the largest unit below the value, two decimals at most.
    function readableBytes(bytes) {
        if (!(bytes > 0))
            return bytes + " B"
        var units = ["B", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"]
        // Counted by division: logarithms land just below whole powers of 1024.
        var i = 0
        var value = bytes
        while (value >= 1024 && i < units.length - 1) {
            value /= 1024
            ++i
        }
        return parseFloat(value.toFixed(2)) + " " + units[i]
    }

    // The captions and the bar for `currentVolume` bytes of `totalVolume`;
    // returns the fraction done (0 while the total is unknown).
    function showProgress(currentVolume, totalVolume) {
        currentSizeCaption = readableBytes(currentVolume)
        if (!(totalVolume > 0)) {
            indeterminate = true
            percentage = 0
            totalSizeCaption = "-"
            percentageCaption = "-.-%"
            return 0
        }
        var fraction = Math.max(0, Math.min(1, currentVolume / totalVolume))
        indeterminate = false
        percentage = fraction
        totalSizeCaption = readableBytes(totalVolume)
        percentageCaption = (100 * fraction).toFixed(1) + " %"
        return fraction
    }

    function reset() {
        indeterminate = false
        percentage = 0
        currentSizeCaption = "0"
        totalSizeCaption = "0"
        percentageCaption = "0%"
    }

    Rectangle {
        anchors.fill: parent
        radius: Constants.baseCurveRadius
        color: Constants.baseBackgroundColor
    }
    Text {
        objectName: "title"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.top
        anchors.bottomMargin: -root.height * 0.2
        color: "white"
        font.family: Constants.baseFontName
        font.pointSize: Constants.baseTextSize
        text: root.title
    }
    Text {
        objectName: "percentage"
        anchors.left: track.left
        anchors.bottom: track.top
        anchors.bottomMargin: 4 * Constants.scaleCoeff
        color: "white"
        font.family: Constants.baseFontName
        font.pointSize: Constants.baseTextSize
        text: root.percentageCaption
    }
    Text {
        objectName: "sizes"
        anchors.right: track.right
        anchors.bottom: track.top
        anchors.bottomMargin: 4 * Constants.scaleCoeff
        color: "white"
        opacity: 0.5
        font.family: Constants.baseFontName
        font.pointSize: Constants.mediumTextSize
        text: "(" + root.currentSizeCaption + " / " + root.totalSizeCaption + ")"
    }
    Item {
        id: track
        objectName: "track"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -root.height * 0.1
        width: root.width * 0.85
        height: 4 * Constants.scaleCoeff
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "white"
            opacity: 0.1
        }
        Rectangle {
            id: fill
            objectName: "fill"
            visible: !root.indeterminate
            width: Math.max(0, Math.min(1, root.percentage || 0)) * track.width
            height: parent.height
            radius: height / 2
            color: "white"
        }
        Rectangle {
            id: runner
            objectName: "runner"
            visible: root.indeterminate
            width: track.width / 4
            height: parent.height
            radius: height / 2
            color: "white"

            SequentialAnimation on x {
                running: runner.visible && root.visible
                loops: Animation.Infinite
                NumberAnimation { from: 0; to: track.width - runner.width; duration: 900; easing.type: Easing.InOutQuad }
                NumberAnimation { from: track.width - runner.width; to: 0; duration: 900; easing.type: Easing.InOutQuad }
            }
        }
    }
    ZarvoButton {
        objectName: "cancelButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: root.height * 0.22
        text: "Cancel"
        minWidth: 100 * Constants.scaleCoeff
        minHeight: 30 * Constants.scaleCoeff
        backgroundColor: "transparent"
        borderColor: "white"
        onClicked: root.cancelClicked()
    }
}
