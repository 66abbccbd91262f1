import QtQuick 2.12
import QtQuick.Controls 2.12
import "../../config"

// A modal message inside the window: a title, a text and an OK button.
Dialog {
    id: root
    property alias text: message.text

    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 2 * Constants.settingsContentPrefferedMargin : 360,
                    360 * Constants.scaleCoeff)
    padding: 2 * Constants.settingsContentPrefferedMargin

    background: Rectangle {
        color: Constants.baseBackgroundColor
        radius: Constants.baseCurveRadius
        border.width: 1
        border.color: Constants.baseSelectionColor
    }
    header: Text {
        objectName: "messageTitle"
        padding: 2 * Constants.settingsContentPrefferedMargin
        bottomPadding: 0
        text: root.title
        color: Constants.baseWarningTextColor
        font.family: Constants.baseFontName
        font.pointSize: Constants.baseTextSize
        font.bold: true
    }
    contentItem: Text {
        id: message
        objectName: "messageText"
        wrapMode: Text.WordWrap
        color: "white"
        font.family: Constants.baseFontName
        font.pointSize: Constants.baseTextSize
    }
    footer: Item {
        implicitHeight: okButton.height + 2 * Constants.settingsContentPrefferedMargin
        ZarvoButton {
            id: okButton
            objectName: "messageOkButton"
            anchors.right: parent.right
            anchors.rightMargin: 2 * Constants.settingsContentPrefferedMargin
            anchors.top: parent.top
            width: Constants.defaultButtonWidth
            height: Constants.defaultButtonHeight
            text: "OK"
            onClicked: root.close()
        }
    }
}
