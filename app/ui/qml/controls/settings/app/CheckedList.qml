import QtQuick 2.12
import "../../../config"

// A framed one-column list of captions with one selected cell.
Item {
    id: root
    property var elements: []
    property int selectedId: -1
    readonly property real cellHeight: 27 * Constants.scaleCoeff
    readonly property int count: repeater.count
    signal picked(int id)

    width: 180 * Constants.scaleCoeff
    height: count * cellHeight

    Flickable {
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: cells.height
        interactive: contentHeight > height

        Column {
            id: cells
            width: parent.width

            Repeater {
                id: repeater
                model: root.elements
                CheckedListCell {
                    objectName: root.objectName + "Cell" + modelData.id
                    width: cells.width
                    caption: modelData.caption
                    selected: modelData.id === root.selectedId
                    onClicked: root.picked(modelData.id)
                }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: Constants.lightCurveRadius
        border.width: 1
        border.color: Qt.rgba(Constants.baseSelectionColor.r, Constants.baseSelectionColor.g,
                              Constants.baseSelectionColor.b, 0.5)
    }
}
