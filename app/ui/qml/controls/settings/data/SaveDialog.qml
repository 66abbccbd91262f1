import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.12
import "../../../config"
import "../../common"
import "../.."

// A floating box that asks for a file name: Save or Cancel.
Item {
    id: root
    property alias fileName: input.text
    property string caption: "Save as:"
    // Mobile screens draw the glow with the stock effect.
    property bool mobile: false
    readonly property bool nameGiven: input.text.trim().length > 0
    readonly property real glowRadius: 16 * Constants.scaleCoeff

    signal saveButtonClicked()
    signal cancelButtonClicked()

    width: 382 * Constants.scaleCoeff
    height: 182 * Constants.scaleCoeff
    enabled: visible

    onVisibleChanged: if (visible) input.forceActiveFocus()

    Loader {
        anchors.fill: box
        sourceComponent: root.mobile ? stockGlow : customGlow
    }
    Component {
        id: customGlow
        CustomRectangularGlow {
            glowRadius: root.glowRadius
            spread: 0.2
            color: Constants.baseAppSettingsTextColor
            opacity: 0.5
            cornerRadius: Constants.baseCurveRadius + root.glowRadius
        }
    }
    Component {
        id: stockGlow
        RectangularGlow {
            glowRadius: root.glowRadius
            spread: 0.2
            color: Constants.baseAppSettingsTextColor
            opacity: 0.5
            cornerRadius: Constants.baseCurveRadius + root.glowRadius
        }
    }

    Rectangle {
        id: box
        anchors.fill: parent
        anchors.topMargin: 6 * Constants.scaleCoeff
        anchors.leftMargin: 26 * Constants.scaleCoeff
        anchors.rightMargin: 26 * Constants.scaleCoeff
        anchors.bottomMargin: 26 * Constants.scaleCoeff
        radius: Constants.baseCurveRadius
        clip: true
        color: Qt.rgba(0, 0, 0, 0)

        Rectangle {
            anchors.fill: parent
            radius: Constants.baseCurveRadius
            color: Constants.baseBackgroundColor
            opacity: Constants.modalPanelOpacity
        }
        MouseArea { anchors.fill: parent }

        Item {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            height: 30 * Constants.scaleCoeff

            MouseArea {
                anchors.fill: parent
                drag.target: root
            }
            Text {
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignBottom
                text: root.caption
                color: "white"
                font.family: Constants.baseFontName
                font.pointSize: Constants.baseTextSize
            }
            Image {
                id: cross
                objectName: "closeCross"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8 * Constants.scaleCoeff
                width: 16 * Constants.scaleCoeff
                height: width
                source: "qrc:/assets/common/cross.png"

                HighlightedRectangle {
                    anchors.fill: parent
                    isClickable: true
                    mouseArea.onClicked: root.cancelButtonClicked()
                }
            }
        }

        Rectangle {
            id: field
            anchors.top: header.bottom
            anchors.topMargin: 16 * Constants.scaleCoeff
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 30 * Constants.scaleCoeff
            anchors.rightMargin: 30 * Constants.scaleCoeff
            height: 30 * Constants.scaleCoeff
            radius: Constants.baseCurveRadius
            color: "white"
            border.width: 1
            border.color: "#148AC780"

            TextInput {
                id: input
                objectName: "fileNameInput"
                anchors.fill: parent
                anchors.leftMargin: 5
                anchors.rightMargin: 5
                verticalAlignment: TextInput.AlignVCenter
                horizontalAlignment: TextInput.AlignLeft
                clip: true
                color: "black"
                selectionColor: "#000780"
                selectByMouse: true
                focus: true
                font.family: Constants.baseFontName
                font.pointSize: Constants.baseTextSize
                onAccepted: if (root.nameGiven) root.saveButtonClicked()
            }
        }

        Item {
            anchors.top: field.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right

            ZarvoButton {
                objectName: "cancelButton"
                anchors.right: parent.horizontalCenter
                anchors.rightMargin: 10 * Constants.scaleCoeff
                anchors.verticalCenter: parent.verticalCenter
                width: 106 * Constants.scaleCoeff
                height: 30 * Constants.scaleCoeff
                backgroundColor: "transparent"
                text: "Cancel"
                onClicked: root.cancelButtonClicked()
            }
            ZarvoButton {
                objectName: "saveButton"
                anchors.left: parent.horizontalCenter
                anchors.leftMargin: 10 * Constants.scaleCoeff
                anchors.verticalCenter: parent.verticalCenter
                width: 106 * Constants.scaleCoeff
                height: 30 * Constants.scaleCoeff
                enabled: root.nameGiven
                text: "Save"
                onClicked: root.saveButtonClicked()
            }
        }
    }
}
