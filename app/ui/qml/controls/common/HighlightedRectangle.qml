import QtQuick 2.12
import "../../config"

// Hover highlight laid over every clickable item.
Item {
    id: root
    property bool isClickable: false
    property real radius: 0
    property alias mouseArea: area
    property alias rectangle: frame
    property alias overlay: highlight

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: root.radius
        color: "transparent"

        Rectangle {
            id: highlight
            anchors.fill: parent
            radius: root.radius
            color: area.containsMouse ? Constants.hoverColor : "transparent"
            opacity: area.containsMouse ? Constants.hoverOpacity : 1.0
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: root.isClickable ? Qt.LeftButton : Qt.NoButton
    }
}
