import QtQuick 2.12
import QtQuick.Controls 2.12
import "../../config"

// A modal message over the window: a title, a text that is always shown as
// plain text, and one or two buttons.
Popup {
    id: box

    property string title: ""
    property string text: ""
    property string acceptText: qsTr("Ok")
    // With a reject text the box offers a second button.
    property string rejectText: ""

    signal accepted()
    signal rejected()

    // Shows the box with this text; a text left from an earlier message is never shown.
    function show(message) {
        text = message
        open()
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(420 * Constants.scaleCoeff, (parent ? parent.width : 420) - 40)
    padding: 16 * Constants.scaleCoeff
    // The box grows with its text: the column's implicit height leaves out
    // the lines a long text wraps into once the box's width is known.
    height: messageColumn.childrenRect.height + topPadding + bottomPadding

    background: Rectangle {
        objectName: "messageBackground"
        radius: Constants.baseCurveRadius
        color: Constants.baseAppSettingsBackgroundColor
        border.color: Constants.baseBackgroundColor
        border.width: 1
    }

    contentItem: Column {
        id: messageColumn
        focus: true
        spacing: 12 * Constants.scaleCoeff
        Keys.onReturnPressed: { box.close(); box.accepted() }
        Keys.onEnterPressed: { box.close(); box.accepted() }
        Text {
            objectName: "messageTitle"
            width: box.availableWidth
            text: box.title
            textFormat: Text.PlainText
            color: Constants.baseAppSettingsTextColor
            font.family: Constants.baseFontName
            font.pointSize: Constants.titleTextSize
            font.bold: true
            elide: Text.ElideRight
        }
        Text {
            objectName: "messageText"
            width: box.availableWidth
            text: box.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 12
            elide: Text.ElideRight
            color: Constants.baseAppSettingsTextColor
            font.family: Constants.baseFontName
            font.pointSize: Constants.bigTextSize
        }
        Row {
            anchors.right: parent.right
            spacing: 8 * Constants.scaleCoeff
            ZarvoButton {
                objectName: "messageReject"
                visible: box.rejectText.length > 0
                text: box.rejectText
                minWidth: Constants.defaultButtonWidth
                minHeight: Constants.defaultButtonHeight
                onClicked: { box.close(); box.rejected() }
            }
            ZarvoButton {
                objectName: "messageAccept"
                text: box.acceptText
                minWidth: Constants.defaultButtonWidth
                minHeight: Constants.defaultButtonHeight
                onClicked: { box.close(); box.accepted() }
            }
        }
    }
}
