import QtQuick 2.12
import QtQuick.Controls 2.12 as Controls
import com.zarvo.skelvane.base 1.0
import com.zarvo.skelvane.controllers 1.0
import com.zarvo.skelvane.qmlmodels 1.0
import "../../config"
import "../common"

// The bar across the top of the window: Menu, the active resource, the meteo
// buttons that fit (the rest in a drop-down grid behind "More"), Clear and,
// in full-screen state, Exit.
Item {
    id: root

    signal settingsButtonClicked()
    signal dataButtonClicked()
    signal meteoButtonClicked(int type, int state)
    signal clearButtonClicked()
    signal exitButtonClicked()

    property bool exitButtonAvailable: true
    readonly property int meteoButtonWidth: 45 * Constants.scaleCoeff
    readonly property int minVisibleElements: 3
    readonly property int spacing: 10
    property int heigthForCell: height
    readonly property int minimumWidth: menuButton.width + resourceButton.width
                                        + minVisibleElements * meteoButtonWidth + moreButton.width
                                        + 2 * clearButton.width + (exitButtonAvailable ? exitButton.width : 0)
    property alias selectionResolution: resourceButton
    // A word on the forecast-data service in place of the resource's details
    // ("Offline: not logged in"); empty when there is none.
    property string serviceNote: ""
    property alias buttonAppSettings: menuButton
    property alias meteoButtonModel: meteoModel
    property alias another: moreButton
    readonly property bool othersShown: dropDown.opened

    // Fits as many meteo buttons as the width leaves beside the fixed buttons.
    function checkCapacity() {
        var free = root.width - (exitButtonAvailable ? exitButton.width : 0) - moreButton.width - clearButton.width
                - resourceButton.width - menuButton.width - 4 * spacing
        if (free > 0) {
            meteoModel.setToolbarCapacity(Math.floor(free / meteoButtonWidth))
            meteoModel.updateData()
        }
    }

    // Both take the entity list of a download centre's report.
    function updateDownloadingState(meteoEntities, progress) {
        for (var i = 0; i < meteoEntities.length; ++i)
            meteoModel.updateDownloadingState(meteoEntities[i], progress)
    }
    function rollbackDownloadingState(meteoEntities) {
        for (var i = 0; i < meteoEntities.length; ++i)
            meteoModel.rollbackDownloadingState(meteoEntities[i])
    }

    function showOthers() { dropDown.opened = true }
    function closeOther() { dropDown.opened = false }

    onWidthChanged: checkCapacity()
    onExitButtonAvailableChanged: checkCapacity()
    Behavior on height { NumberAnimation { duration: 300 } }

    MeteoButtonModel {
        id: meteoModel
        excludeInvisible: true
        Component.onCompleted: root.checkCapacity()
    }
    AppState {
        id: appState
    }

    // Darkens the map under the bar, fading out downwards.
    Rectangle {
        anchors.fill: parent
        rotation: 180
        gradient: Constants.shadowGradient
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.topMargin: 5
        anchors.leftMargin: Constants.lightCurveRadius
        anchors.rightMargin: Constants.lightCurveRadius
        anchors.bottomMargin: Constants.lightCurveRadius
        visible: root.height > 0
        enabled: root.height > 0

        Rectangle {
            id: menuButton
            objectName: "menuButton"
            property bool isOpened: false
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: height
            radius: Constants.baseCurveRadius
            color: isOpened ? "white" : Constants.baseBackgroundColor

            Image {
                anchors.top: parent.top
                anchors.bottom: menuCaption.top
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width * 0.65
                fillMode: Image.PreserveAspectFit
                source: Constants.picture("qrc:/assets/toolbar/normal/menu")
            }
            Text {
                id: menuCaption
                anchors.bottom: parent.bottom
                anchors.bottomMargin: parent.height / 10
                anchors.left: parent.left
                anchors.right: parent.right
                height: 24
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: menuButton.isOpened ? Constants.baseBackgroundColor : "white"
                font.family: Constants.baseFontName
                font.pointSize: Constants.mediumTextSize
                text: "Menu"
            }
            HighlightedRectangle {
                anchors.fill: parent
                radius: Constants.baseCurveRadius
                isClickable: true
                mouseArea.onClicked: root.settingsButtonClicked()
            }
            // Joins the open button to the settings panel below the bar.
            Rectangle {
                visible: menuButton.isOpened
                anchors.top: parent.verticalCenter
                anchors.left: parent.left
                anchors.right: parent.right
                height: root.height - content.y - parent.height / 2 + 2 * Constants.scaleCoeff
                color: "white"
                z: -1
            }
        }

        Rectangle {
            id: resourceButton
            objectName: "resourceButton"
            anchors.left: menuButton.right
            anchors.leftMargin: root.spacing
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 70 + 120 * Constants.scaleCoeff
            radius: Constants.baseCurveRadius
            color: Constants.baseBackgroundColor

            ResourceItem {
                anchors.fill: parent
                resolutionImagePath: appState.activeResourceImagePath
                resolutionTitle: appState.activeResourceTitle
                resolutionDetails: appState.activeResourceDetails
                titleColor: "white"
            }
            // Out of the service's reach: a dot on the button, its note in the
            // tooltip, and the name of the forecast shown stays readable.
            Rectangle {
                objectName: "serviceNoteMark"
                readonly property string text: root.serviceNote
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 6 * Constants.scaleCoeff
                width: 9 * Constants.scaleCoeff
                height: width
                radius: width / 2
                color: "#f0a030"
                visible: root.serviceNote.length > 0
            }
            HighlightedRectangle {
                id: resourceHighlight
                anchors.fill: parent
                radius: Constants.baseCurveRadius
                Controls.ToolTip.visible: root.serviceNote.length > 0 && mouseArea.containsMouse
                Controls.ToolTip.text: root.serviceNote
                isClickable: true
                mouseArea.onClicked: {
                    root.closeOther()
                    root.dataButtonClicked()
                }
            }
        }

        // One panel under the meteo buttons, More and Clear.
        Rectangle {
            anchors.left: meteoRow.left
            anchors.right: clearButton.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            radius: Constants.baseCurveRadius
            color: Constants.baseBackgroundColor
        }

        ListView {
            id: meteoRow
            objectName: "meteoRow"
            anchors.left: resourceButton.right
            anchors.leftMargin: root.spacing
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: root.meteoButtonWidth * meteoModel.toolbar.length
            orientation: ListView.Horizontal
            interactive: false
            model: meteoModel.toolbar
            delegate: MeteoButtonControl {
                objectName: "meteoButton" + modelData.type
                width: root.meteoButtonWidth
                height: meteoRow.height
                caption: modelData.titleMeteo
                iconPath: modelData.image
                meteoState: modelData.state
                downloadingPercent: modelData.downloadingProgress
                onClicked: root.meteoButtonClicked(modelData.type, modelData.state)
            }
        }

        MeteoButtonControl {
            id: moreButton
            objectName: "moreButton"
            readonly property int hiddenCount: meteoModel.hidden.length
            anchors.left: meteoRow.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: root.meteoButtonWidth
            visible: hiddenCount > 0
            enabled: hiddenCount > 0
            iconPath: Constants.picture("qrc:/assets/toolbar/normal/more")
            caption: hiddenCount > 0 ? "More " + hiddenCount : "More"
            onClicked: dropDown.opened ? root.closeOther() : root.showOthers()
        }

        MeteoButtonControl {
            id: clearButton
            objectName: "clearButton"
            anchors.left: moreButton.visible ? moreButton.right : meteoRow.right
            anchors.leftMargin: moreButton.visible ? 5 : 0
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: root.meteoButtonWidth
            iconPath: Constants.picture("qrc:/assets/toolbar/normal/clear")
            caption: "Clear"
            onClicked: root.clearButtonClicked()
        }

        Rectangle {
            id: exitButton
            objectName: "exitButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: height
            visible: root.exitButtonAvailable
            radius: Constants.baseCurveRadius
            color: Constants.baseBackgroundColor

            MeteoButtonControl {
                anchors.fill: parent
                iconPath: Constants.picture("qrc:/assets/common/cross")
                caption: "Exit"
                onClicked: root.exitButtonClicked()
            }
        }
    }

    // The buttons that did not fit, in rows under the meteo buttons.
    Item {
        id: dropDown
        objectName: "othersGrid"
        property bool opened: false
        readonly property int columns: Math.max(1, Math.floor(width / root.meteoButtonWidth))
        readonly property int rows: Math.ceil(meteoModel.hidden.length / columns)
        readonly property real targetHeight: rows * root.heigthForCell

        x: content.x + meteoRow.x - 2
        y: root.height + 4
        width: moreButton.x + moreButton.width - meteoRow.x + 4
        height: opened ? targetHeight : 0
        visible: height > 0
        clip: true
        Behavior on height { NumberAnimation { duration: 500 } }

        Repeater {
            model: dropDown.rows
            delegate: Rectangle {
                x: 1
                y: index * root.heigthForCell + 1
                width: dropDown.width - 2
                height: root.heigthForCell - 2
                radius: Constants.baseCurveRadius
                color: Constants.baseBackgroundColor
                opacity: 0.8
            }
        }
        Grid {
            x: 2
            columns: dropDown.columns
            Repeater {
                model: meteoModel.hidden
                delegate: MeteoButtonControl {
                    objectName: "meteoButton" + modelData.type
                    width: root.meteoButtonWidth
                    height: root.heigthForCell
                    caption: modelData.titleMeteo
                    iconPath: modelData.image
                    meteoState: modelData.state
                    downloadingPercent: modelData.downloadingProgress
                    onClicked: root.meteoButtonClicked(modelData.type, modelData.state)
                }
            }
        }
    }
}
