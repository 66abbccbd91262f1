import QtQuick 2.12
import "../../../config"
import "../../common"

// A browser of stored forecast files: the list on the left, the selected
// file's details with Delete and Open on the right.
Item {
    id: root
    property var filesModel: null
    property real baseListWidth: 250 * Constants.scaleCoeff
    property int selectedIndex: -1
    property var selectedMeteoFile: null
    property string openButtonText: "Open"
    property bool showDeleteButton: true
    property string emptyIconPath: ""
    property string emptyCaption: ""
    readonly property int count: filesModel && filesModel.data ? filesModel.data.length : 0
    readonly property real margin: Constants.settingsContentPrefferedMargin
    readonly property real buttonWidth: Math.min(Constants.defaultButtonWidth, (details.width - 3 * margin) / 2)

    signal openFileClicked(string fileName, var meteoEntities, var pointNE, var pointSW)
    signal deleteFileClicked(string fileName)

    // The selected element again; a selection beyond a shortened list moves to its last row.
    function reselect() {
        var size = filesModel && filesModel.data ? filesModel.data.length : 0
        if (size > 0 && selectedIndex >= size) {
            selectedIndex = size - 1
            return
        }
        selectedMeteoFile = filesModel ? filesModel.get(selectedIndex) : null
    }

    function deleteSelected() {
        if (!selectedMeteoFile)
            return
        deleteFileClicked(selectedMeteoFile.filePath)
        if (selectedIndex > 0)
            selectedIndex = selectedIndex - 1
        else
            reselect()
    }

    function openSelected() {
        if (selectedMeteoFile && !selectedMeteoFile.hasWarning)
            openFileClicked(selectedMeteoFile.filePath, selectedMeteoFile.supportedMeteoEntites,
                            selectedMeteoFile.pointNE, selectedMeteoFile.pointSW)
    }

    onSelectedIndexChanged: reselect()
    onFilesModelChanged: {
        selectedIndex = 0
        reselect()
    }
    Component.onCompleted: {
        selectedIndex = 0
        reselect()
    }
    Connections {
        target: root.filesModel
        // A refill replaces the elements: the selection follows the new ones.
        function onDataChanged() { root.reselect() }
    }

    Item {
        objectName: "emptyState"
        anchors.fill: parent
        visible: root.count === 0

        Image {
            id: emptyImage
            anchors.centerIn: parent
            source: root.emptyIconPath
        }
        Text {
            objectName: "emptyCaption"
            anchors.top: emptyImage.bottom
            anchors.topMargin: 20 * Constants.scaleCoeff
            anchors.left: parent.left
            anchors.right: parent.right
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.emptyCaption
            color: Constants.hintTextColor
            font.family: Constants.baseFontName
            font.pointSize: Constants.baseTextSize
        }
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        visible: root.count > 0
        color: "transparent"
        radius: Constants.lightCurveRadius
        border.width: 1
        border.color: Qt.rgba(Constants.baseSelectionColor.r, Constants.baseSelectionColor.g,
                              Constants.baseSelectionColor.b, 0.5)

        ListView {
            id: fileList
            objectName: "fileList"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: Math.min(root.baseListWidth, root.width / 2)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.filesModel ? root.filesModel.data : []
            delegate: Item {
                width: fileList.width
                height: 50 * Constants.scaleCoeff

                Rectangle {
                    anchors.fill: parent
                    visible: index === root.selectedIndex
                    color: Constants.baseSelectionColor
                    opacity: 0.3
                }
                MeteoFileCaption {
                    anchors.fill: parent
                    meteoFileName: modelData.fileName
                    meteoFileInfo: modelData.fileDescription
                }
                HighlightedRectangle {
                    anchors.fill: parent
                    isClickable: true
                    mouseArea.onClicked: root.selectedIndex = index
                }
            }
        }

        Item {
            id: details
            anchors.left: fileList.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom

            Rectangle {
                anchors.fill: parent
                color: Constants.baseSelectionColor
                opacity: 0.3
            }
            MeteoFileDetails {
                objectName: "fileDetails"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 2 * root.margin
                anchors.rightMargin: 2 * root.margin
                meteoFile: root.selectedMeteoFile
            }
            ZarvoButton {
                id: openButton
                objectName: "openButton"
                anchors.right: parent.right
                anchors.rightMargin: 2 * root.margin
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 15 * Constants.scaleCoeff
                width: root.buttonWidth
                height: Constants.defaultButtonHeight
                enabled: root.selectedMeteoFile !== null && !root.selectedMeteoFile.hasWarning
                fontPointSize: Constants.baseTextSize
                text: root.openButtonText
                onClicked: root.openSelected()
            }
            Item {
                objectName: "deleteButton"
                visible: root.showDeleteButton
                anchors.right: openButton.left
                anchors.rightMargin: root.margin
                anchors.verticalCenter: openButton.verticalCenter
                width: root.buttonWidth
                height: Constants.defaultButtonHeight
                Text {
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: "Delete"
                    color: deleteArea.containsMouse ? "#307C9E" : "white"
                    font.family: Constants.baseFontName
                    font.pointSize: Constants.baseTextSize
                }
                MouseArea {
                    id: deleteArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: root.deleteSelected()
                }
            }
        }
    }
}
