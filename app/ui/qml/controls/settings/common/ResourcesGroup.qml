import QtQuick 2.12
import "../../../config"

// The resources of one precision class: its caption and a grid of tiles.
Item {
    id: root
    property var resourcesModel: null
    property color textColor: "white"
    property bool highlightActiveResource: false
    property real resourceHeight: 52 * Constants.scaleCoeff
    property real resourceWidth: 160 * Constants.scaleCoeff
    readonly property int resourceCount: resourcesModel && resourcesModel.data ? resourcesModel.data.length : 0
    readonly property int fitResourcesPerRow: Math.min(4, resourceCount)
    // At least one tile per row, so that a group narrower than a tile stays as
    // high as its tiles stacked in one column.
    readonly property int resourcesPerRow: Math.max(1, Math.floor(width / resourceWidth))
    readonly property real fitHeight: Math.ceil(resourceCount / resourcesPerRow) * resourceHeight
                                      + caption.height + 8 * Constants.scaleCoeff

    signal resourceClicked(var resource)

    Text {
        id: caption
        x: 8 * Constants.scaleCoeff
        height: 16 * Constants.scaleCoeff
        verticalAlignment: Text.AlignVCenter
        text: root.resourcesModel ? root.resourcesModel.filterName : ""
        font.family: Constants.baseFontName
        font.pointSize: Constants.mediumTitleTextSize
        color: root.textColor
    }

    GridView {
        id: grid
        anchors.top: caption.bottom
        anchors.topMargin: 8 * Constants.scaleCoeff
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        flow: GridView.FlowLeftToRight
        cellWidth: root.resourceWidth
        cellHeight: root.resourceHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.resourcesModel ? root.resourcesModel.data : []
        delegate: ResourceControl {
            width: grid.cellWidth
            height: grid.cellHeight
            resourceElement: modelData
            textColor: root.textColor
            highlightActiveResource: root.highlightActiveResource
            onClicked: root.resourceClicked(resource)
        }
    }
}
