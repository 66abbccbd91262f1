import QtQuick 2.12
import QtQuick.Controls 2.12
import "../../config"

Slider {
    id: control
    property int liveValue: value
    property real handleSize: 18 * Constants.scaleCoeff
    property real lineThickness: 2
    property real backgroundOpacity: 0.5
    property color backgroundColor: Constants.baseBackgroundColor
    property color handleColor: Constants.baseBackgroundColor
    property real captionOpacity: 0.5
    property color captionColor: Constants.baseAppSettingsTextColor
    property string captionText: ""

    snapMode: Slider.SnapAlways
    padding: 0
    stepSize: 1
    // Follows the handle while it is dragged, before value settles. Rounded:
    // a position of 0.9999 of a step is that step, not the one before it.
    onPositionChanged: liveValue = Math.round(from + position * (to - from))
    // A value set from outside (with a new range, say) is shown even when the
    // handle keeps its place.
    onValueChanged: liveValue = Math.round(value)

    readonly property real trackLength: availableWidth - handleSize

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
            y: parent.height * 3 / 4 - height / 2
            width: control.visualPosition * control.trackLength
            height: control.lineThickness
            radius: height / 2
            color: control.backgroundColor
            opacity: control.backgroundOpacity
        }
        Rectangle {
            anchors.right: parent.right
            y: parent.height * 3 / 4 - height / 2
            width: (1 - control.visualPosition) * control.trackLength
            height: control.lineThickness
            radius: height / 2
            color: control.backgroundColor
            opacity: control.backgroundOpacity
        }
    }

    handle: Item {
        x: control.leftPadding + control.visualPosition * control.trackLength
        y: control.topPadding + control.availableHeight * 3 / 4 - height / 2
        width: control.handleSize
        height: control.handleSize
        Rectangle {
            anchors.fill: parent
            anchors.margins: 3
            radius: width / 2
            color: "transparent"
            border.width: 6
            border.color: control.handleColor
        }
    }
}
