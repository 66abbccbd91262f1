import QtQuick 2.12
import "../../config"
import "../common"

// Play or pause, step back, step forward, and the time and date of the step shown.
Row {
    id: root
    property int controlPanelWidth: 180
    // False while there is a single step: nothing to show in turn.
    property bool playable: true
    property alias timeText: timeLabel.text
    property alias dateText: dateLabel.text

    signal startButtonClicked()
    signal pauseButtonClicked()
    signal forwardButtonClicked()
    signal backwardButtonClicked()

    function start() { playButton.visible = false; pauseButton.visible = true }
    function stop() { playButton.visible = true; pauseButton.visible = false }

    Item {
        width: root.controlPanelWidth
        height: root.height

        component PanelButton: Item {
            id: button
            property string icon
            signal clicked()
            width: root.controlPanelWidth / 3
            height: root.height
            opacity: enabled ? 1.0 : 0.4
            Image {
                anchors.centerIn: parent
                width: Math.min(32 * Constants.scaleCoeff, parent.width)
                height: Math.min(32 * Constants.scaleCoeff, parent.height)
                fillMode: Image.PreserveAspectFit
                source: Constants.picture(button.icon)
            }
            HighlightedRectangle {
                anchors.fill: parent
                isClickable: true
                radius: Constants.baseCurveRadius
                mouseArea.onClicked: button.clicked()
            }
        }

        PanelButton {
            id: playButton
            objectName: "playButton"
            icon: "qrc:/assets/timeline/ic-timeline-play"
            enabled: root.playable
            onClicked: { root.stop(); root.startButtonClicked() }
        }
        PanelButton {
            id: pauseButton
            objectName: "pauseButton"
            visible: false
            icon: "qrc:/assets/timeline/ic-timeline-pause"
            onClicked: { root.start(); root.pauseButtonClicked() }
        }
        PanelButton {
            objectName: "backwardButton"
            x: root.controlPanelWidth / 3
            icon: "qrc:/assets/timeline/ic-timeline-backward-step"
            onClicked: root.backwardButtonClicked()
        }
        PanelButton {
            objectName: "forwardButton"
            x: 2 * root.controlPanelWidth / 3
            icon: "qrc:/assets/timeline/ic-timeline-forward-step"
            onClicked: root.forwardButtonClicked()
        }
    }

    Item {
        width: Math.max(0, root.width - root.controlPanelWidth)
        height: root.height
        Text {
            id: timeLabel
            anchors.left: parent.left
            anchors.leftMargin: Constants.settingsContentPrefferedMargin
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -parent.height / 6
            color: Constants.timeColor
            font.family: Constants.baseFontName
            font.pointSize: Constants.mediumTextSize
        }
        Text {
            id: dateLabel
            anchors.left: parent.left
            anchors.leftMargin: Constants.settingsContentPrefferedMargin
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: parent.height / 6
            color: Constants.dateColor
            font.family: Constants.baseFontName
            font.pointSize: Constants.mediumTextSize
        }
    }
}
