import QtQuick 2.12
import com.zarvo.skelvane.qmlmodels 1.0
import "../../../config"
import "../../common"

// Which meteo entities get a button in the toolbar.
Item {
    id: root
    objectName: "toolbarLayoutSettings"
    property real loaderHeight: height
    readonly property alias buttons: buttonModel
    readonly property int margin: Constants.settingsContentPrefferedMargin
    readonly property real s: Constants.scaleCoeff
    signal applyClicked()

    MeteoButtonModel {
        id: buttonModel
        excludeInvisible: false
        Component.onCompleted: updateData()
    }

    TabCaption {
        id: caption
        text: "Selected data layers will be\naccessible in the toolbar"
    }

    GridView {
        id: grid
        objectName: "toolbarGrid"
        anchors.top: caption.bottom
        anchors.topMargin: root.margin
        x: root.margin
        width: root.width - 2 * root.margin
        height: Math.min(44 * root.s * count, root.loaderHeight - caption.height - 4 * root.margin)
        cellWidth: width / 2
        cellHeight: 44 * root.s
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: buttonModel.data

        delegate: Item {
            id: cell
            objectName: "entity" + modelData.type
            width: grid.cellWidth
            height: grid.cellHeight

            Item {
                id: frame
                anchors.fill: parent
                anchors.margins: root.margin / 2

                Rectangle {
                    anchors.fill: parent
                    radius: Constants.lightCurveRadius
                    color: modelData.visible ? Constants.baseDisableColor : "transparent"
                    opacity: modelData.visible ? 0.3 : 1.0
                    border.width: modelData.visible ? 0 : 1
                    border.color: Constants.baseDisableColor
                }
                Image {
                    id: picture
                    x: 4 * root.s
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.height - 2 * 4 * root.s
                    height: width
                    fillMode: Image.PreserveAspectFit
                    source: modelData.baseImage
                }
                Text {
                    anchors.left: picture.right
                    anchors.leftMargin: 4 * root.s
                    anchors.right: parent.right
                    anchors.rightMargin: 4 * root.s
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: modelData.titleMeteo
                    font.family: Constants.baseFontName
                    font.pointSize: Constants.mediumTextSize
                    color: Constants.baseAppSettingsTextColor
                }
                Rectangle {
                    objectName: "checkBadge"
                    readonly property real size: 16 * root.s
                    width: size
                    height: size
                    radius: size / 2
                    x: parent.width - size + size / 6
                    y: -size / 6
                    visible: modelData.visible
                    color: Constants.baseAppSettingsBackgroundColor

                    Image {
                        anchors.fill: parent
                        anchors.margins: Constants.isHighResolution ? 3 : 1
                        source: Constants.picture("qrc:/assets/common/checked")
                    }
                }
                HighlightedRectangle {
                    anchors.fill: parent
                    radius: Constants.lightCurveRadius
                    isClickable: true
                    mouseArea.onClicked: {
                        modelData.visible = !modelData.visible
                        root.applyClicked()
                    }
                }
            }
        }
    }
}
