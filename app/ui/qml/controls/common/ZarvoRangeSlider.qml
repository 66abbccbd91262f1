import QtQuick 2.12
import QtQuick.Controls 2.12
import "../../config"

RangeSlider {
    id: control
    property int firstLiveValue: first.value
    property int secondLiveValue: second.value
    property real handleSize: 18 * Constants.scaleCoeff
    property real lineThickness: 2
    property real backgroundOpacity: 0.5
    property color backgroundColor: Constants.baseBackgroundColor
    property color handleColor: Constants.baseBackgroundColor
    property real captionOpacity: 0.5
    property color captionColor: Constants.baseAppSettingsTextColor
    property string captionText: ""
    property real selectionOpacity: 1.0
    property color selectionColor: "#1FB8E7"
    property bool solidHandle: false

    snapMode: RangeSlider.SnapAlways
    padding: 0
    stepSize: 1
    first.onPositionChanged: firstLiveValue = Math.round(from + first.position * (to - from))
    second.onPositionChanged: secondLiveValue = Math.round(from + second.position * (to - from))

    readonly property real trackLength: availableWidth - handleSize
    readonly property real trackY: availableHeight * 3 / 4

    background: Item {
        x: control.leftPadding
        y: control.topPadding
        width: control.availableWidth
        height: control.availableHeight

        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -parent.height / 4
            text: control.captionText
            font.family: Constants.baseFontName
            font.pointSize: Constants.baseTextSize
            color: control.captionColor
            opacity: control.captionOpacity
        }
        Rectangle {
            x: 0
            y: control.trackY - height / 2
            width: control.first.visualPosition * control.trackLength
            height: control.lineThickness
            radius: height / 2
            color: control.backgroundColor
            opacity: control.backgroundOpacity
        }
        Rectangle {
            x: control.first.visualPosition * control.trackLength + control.handleSize
            y: control.trackY - height / 2
            width: Math.max(0, (control.second.visualPosition - control.first.visualPosition) * control.trackLength - control.handleSize)
            height: 3 * control.lineThickness
            radius: height / 2
            color: control.selectionColor
            opacity: control.selectionOpacity
        }
        Rectangle {
            anchors.right: parent.right
            y: control.trackY - height / 2
            width: (1 - control.second.visualPosition) * control.trackLength
            height: control.lineThickness
            radius: height / 2
            color: control.backgroundColor
            opacity: control.backgroundOpacity
        }
    }

    first.handle: Item {
        x: control.leftPadding + control.first.visualPosition * control.trackLength
        y: control.topPadding + control.trackY - height / 2
        width: control.handleSize
        height: control.handleSize
        Rectangle {
            anchors.fill: parent
            anchors.margins: 3
            radius: width / 2
            color: control.solidHandle ? control.handleColor : "transparent"
            border.width: 6
            border.color: control.handleColor
        }
    }

    second.handle: Item {
        x: control.leftPadding + control.second.visualPosition * control.trackLength
        y: control.topPadding + control.trackY - height / 2
        width: control.handleSize
        height: control.handleSize
        Rectangle {
            anchors.fill: parent
            anchors.margins: 3
            radius: width / 2
            color: control.solidHandle ? control.handleColor : "transparent"
            border.width: 6
            border.color: control.handleColor
        }
    }
}
