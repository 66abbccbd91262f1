import QtQuick 2.12
import QtQuick.Controls 2.12
import "../../config"

Button {
    id: control
    property color backgroundColor: Constants.baseSelectionColor
    property color backgroundDisabledColor: Constants.baseDisableColor
    property color borderColor: Constants.baseSelectionColor
    property color baseTextColor: "white"
    property color disabledTextColor: Constants.baseDisableColor
    property color disabledBorderColor: Constants.baseDisableColor
    property int disabledBorderWidth: 0
    property real minWidth: 0
    property real minHeight: 0
    property alias fontPointSize: label.font.pointSize
    property real cornerRadius: height / 2

    font.family: Constants.baseFontName
    width: Math.max(minWidth, metrics.width)
    height: Math.max(minHeight, metrics.height)

    TextMetrics {
        id: metrics
        font: label.font
        text: control.text
    }

    contentItem: Text {
        id: label
        text: control.text
        font: control.font
        color: control.enabled ? control.baseTextColor : control.disabledTextColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: control.cornerRadius
            color: control.enabled ? control.backgroundColor : control.backgroundDisabledColor
            opacity: control.enabled ? 1.0 : 0.25
            border.width: control.enabled ? 2 : control.disabledBorderWidth
            border.color: control.enabled ? control.borderColor : control.disabledBorderColor
        }
        HighlightedRectangle {
            anchors.fill: parent
            radius: control.cornerRadius
        }
    }
}
