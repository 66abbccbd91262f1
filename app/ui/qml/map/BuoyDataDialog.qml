import QtQuick 2.12
import "../config"
import "../controls/common"
import "../controls/common/SafeText.js" as SafeText

// A buoy's name and observations. The service's HTML is shown as rich text
// with its formatting only: no pictures, no links.
Rectangle {
    id: dialog

    function setTitle(text) {
        title.text = SafeText.sanitizedHtml(text)
        title.width = title.paintedWidth
        title.height = title.paintedHeight
        height = title.height + description.height + closeButton.height + 24
        width = (title.paintedWidth > description.paintedWidth ? title.paintedWidth : description.paintedWidth) + 24
    }

    function setDescription(descr) {
        description.textFormat = SafeText.isHtml(descr) ? Text.RichText : Text.PlainText
        description.text = description.textFormat === Text.RichText ? SafeText.sanitizedHtml(descr) : descr
        description.width = description.paintedWidth + 24
        description.height = description.paintedHeight + 24
    }

    color: "white"
    radius: 1
    border.width: 2
    border.color: Constants.baseAppSettingsTextColor

    Item {
        anchors.fill: parent
        anchors.margins: 12

        Text {
            id: title
            objectName: "buoyTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            textFormat: Text.RichText
            horizontalAlignment: Text.AlignHCenter
            color: "black"
            font.pointSize: 12
        }
        Rectangle {
            id: rule
            anchors.top: title.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            height: 2
            color: "black"
        }
        Text {
            id: description
            objectName: "buoyDescription"
            anchors.top: rule.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            color: "black"
            font.pointSize: 12
            horizontalAlignment: Text.AlignLeft
        }
    }

    ZarvoButton {
        id: closeButton
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Close")
        minWidth: Constants.defaultButtonWidth
        minHeight: Constants.defaultButtonHeight
        onClicked: dialog.visible = false
    }
}
