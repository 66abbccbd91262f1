import QtQuick 2.12
import "../../../config"
import "../../common"

// One forecast resource as a tile: picture, name and details; a click chooses it.
Item {
    id: root
    property var resourceElement: null
    property bool highlightActiveResource: false
    property color textColor: "white"
    readonly property bool marked: highlightActiveResource && resourceElement !== null && resourceElement.active

    signal clicked(var resource)

    Rectangle {
        objectName: "activeMark"
        anchors.fill: parent
        visible: root.marked
        color: Constants.baseSelectionColor
        opacity: 0.8
        radius: Constants.lightCurveRadius
    }

    ResourceItem {
        anchors.fill: parent
        anchors.leftMargin: 5
        resolutionImagePath: root.resourceElement ? root.resourceElement.imagePath : ""
        resolutionTitle: root.resourceElement ? root.resourceElement.resoureName : ""
        resolutionDetails: root.resourceElement ? root.resourceElement.description : ""
        titleColor: root.textColor
    }

    HighlightedRectangle {
        anchors.fill: parent
        isClickable: true
        radius: Constants.lightCurveRadius
        mouseArea.onClicked: root.clicked(root.resourceElement)
    }
}
