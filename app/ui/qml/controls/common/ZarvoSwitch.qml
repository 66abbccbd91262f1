import QtQuick 2.12
import QtQuick.Controls 2.12
import "../../config"

Switch {
    id: control
    property real radius: 14
    property color backgroundColor: "white"
    property color checkedKnobColor: Constants.switcherHandleColor
    property color knobBorderColor: Constants.switcherHandleColor
    property color uncheckedKnobColor: "transparent"
    property color checkedBorderColor: Constants.baseDisableColor
    property color uncheckedBorderColor: Constants.baseAppSettingsBackgroundColor
    property real borderOpacity: 1.0
    property bool anchorToRight: false

    checked: true
    text: ""
    height: 2 * radius

    indicator: Item {
        width: Math.min(4 * control.radius, control.width)
        height: 2 * control.radius
        x: control.anchorToRight ? control.width - width : control.leftPadding
        y: (control.height - height) / 2

        Rectangle {
            anchors.fill: parent
            radius: control.radius
            color: control.enabled ? control.backgroundColor : Constants.baseDisableColor
        }
        Rectangle {
            anchors.fill: parent
            radius: control.radius
            color: "transparent"
            border.width: control.enabled ? 1 : 0
            border.color: control.checked ? control.checkedBorderColor : control.uncheckedBorderColor
            opacity: control.enabled ? control.borderOpacity : 0.5
        }
        Rectangle {
            width: 2 * (control.radius - 4)
            height: width
            radius: width / 2
            y: 4
            x: control.checked ? parent.width - width - 4 : 4
            color: control.enabled ? (control.checked ? control.checkedKnobColor : control.uncheckedKnobColor)
                                   : Constants.baseAppSettingsTextColor
            border.width: 2
            border.color: control.enabled ? control.knobBorderColor : Constants.baseAppSettingsTextColor
        }
    }
    contentItem: Item {}
}
