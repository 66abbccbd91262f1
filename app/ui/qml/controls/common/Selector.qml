import QtQuick 2.12
import "../../config"

// A segmented choice over a ListModel with the roles idData, captionData and selectedData.
Item {
    id: root
    property string title: ""
    property var model
    property color shapeColor: "#90C3fa"
    property color titleColor: Constants.baseAppSettingsTextColor
    property color valueColor: Constants.baseAppSettingsTextColor
    property color selectedValueColor: "white"
    property color backgroundColor: "white"
    property bool showFrame: false
    property real frameOpacity: 0.5
    property color frameColor: "white"
    property real selectionOpacity: 1.0
    property color selectionColor: Constants.secondarySelectionColor
    property int selectedValue: -1
    property bool multiselect: false
    property bool showSeparator: true
    property int insideMargin: 2

    signal stateChanged()

    height: Constants.selectorDefaultHeight

    Text {
        id: titleLabel
        visible: root.title !== ""
        anchors.left: parent.left
        anchors.top: parent.top
        height: visible ? parent.height / 2 - 2 * root.insideMargin : 0
        verticalAlignment: Text.AlignVCenter
        text: root.title
        font.family: Constants.baseFontName
        font.pointSize: Constants.mediumTextSize
        color: root.titleColor
    }

    Item {
        id: rowArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.title !== "" ? parent.height / 2 : parent.height

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: root.backgroundColor
            border.width: root.showFrame ? 1 : 0
            border.color: Qt.rgba(root.frameColor.r, root.frameColor.g, root.frameColor.b, root.frameOpacity)
        }

        Row {
            id: segments
            anchors.fill: parent
            anchors.margins: root.insideMargin
            readonly property int count: repeater.count

            Repeater {
                id: repeater
                model: root.model
                delegate: Item {
                    id: segment
                    property bool toggled: model.selectedData
                    readonly property bool selected: root.multiselect ? toggled : root.selectedValue === model.idData
                    width: segments.count > 0 ? segments.width / segments.count : 0
                    height: segments.height

                    Component.onCompleted: {
                        if (!root.multiselect && model.selectedData)
                            root.selectedValue = model.idData
                    }

                    Rectangle {
                        visible: segment.selected
                        anchors.fill: parent
                        anchors.leftMargin: index === 0 ? 0 : root.insideMargin
                        anchors.rightMargin: index === segments.count - 1 ? 0 : root.insideMargin
                        radius: height / 2
                        color: root.selectionColor
                        opacity: root.selectionOpacity
                    }
                    Rectangle {
                        visible: root.showSeparator && index > 0
                        width: 1
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.topMargin: parent.height / 4
                        anchors.bottomMargin: parent.height / 4
                        color: root.shapeColor
                    }
                    Text {
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        text: model.captionData
                        font.family: Constants.baseFontName
                        font.pointSize: Constants.smallTextSize
                        color: segment.selected ? root.selectedValueColor : root.valueColor
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            segment.toggled = !segment.toggled
                            root.selectedValue = model.idData
                            model.selectedData = segment.selected
                            root.stateChanged()
                        }
                    }
                }
            }
        }
    }
}
