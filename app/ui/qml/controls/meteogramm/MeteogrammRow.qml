import QtQuick 2.12
import QtGraphicalEffects 1.12
import "../../config"

// One row of the meteogram's values: icon, title and one line per value.
Rectangle {
    id: root
    property string title
    property var values: []
    property color iconColor: "#89E044"
    property string iconPath
    property int iconWidth: 35 * Constants.scaleCoeff
    property int iconHeight: 35 * Constants.scaleCoeff
    property bool highlight: false
    property bool mobile: false
    readonly property color titleColor: "#87aecf"

    color: Constants.meteoPanelItemColor

    Item {
        id: iconArea
        width: root.width / 5
        height: root.height
        Image {
            id: icon
            anchors.centerIn: parent
            height: Math.min(root.iconHeight, root.height)
            width: height * root.iconWidth / root.iconHeight
            fillMode: Image.PreserveAspectFit
            source: root.iconPath
            opacity: root.highlight ? 1.0 : 0.5
            visible: !root.highlight
        }
        // Highlighted: the icon's shape filled with the row's colour.
        ColorOverlay {
            anchors.fill: icon
            source: icon
            color: root.iconColor
            visible: root.highlight
        }
    }

    Text {
        objectName: "title"
        x: root.width / 5
        width: 2 * root.width / 5
        height: root.height
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.titleColor
        font.family: Constants.baseFontName
        font.pointSize: Math.max(1, Math.min(Constants.baseTextSize, root.height))
        text: root.title
    }

    Column {
        id: valueColumn
        x: 3 * root.width / 5 + 10
        y: 10
        width: Math.max(0, 2 * root.width / 5 - 20)
        height: Math.max(0, root.height - 20)
        Repeater {
            model: root.values
            delegate: Text {
                objectName: "value"
                width: valueColumn.width
                height: valueColumn.height / Math.max(1, root.values.length)
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                color: "white"
                font.family: Constants.baseFontName
                font.pointSize: Math.max(1, Math.min(Constants.baseTextSize, height))
                text: modelData
            }
        }
    }
}
