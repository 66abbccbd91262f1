import QtQuick 2.12
import "../../../config"

// A stored file's row: its name and, below it, a short description.
Item {
    id: root
    property string meteoFileName: ""
    property string meteoFileInfo: ""
    property real internalMargin: 8 * Constants.scaleCoeff

    Text {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.verticalCenter
        anchors.leftMargin: root.internalMargin
        anchors.rightMargin: root.internalMargin
        anchors.bottomMargin: Constants.settingsContentPrefferedMargin / 3
        verticalAlignment: Text.AlignBottom
        elide: Text.ElideRight
        // A file's or favourite's name is shown as it is, never as markup.
        textFormat: Text.PlainText
        text: root.meteoFileName
        color: "white"
        font.family: Constants.baseFontName
        font.pointSize: Constants.baseTextSize
    }
    Text {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.verticalCenter
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.internalMargin
        anchors.rightMargin: root.internalMargin
        verticalAlignment: Text.AlignTop
        elide: Text.ElideRight
        textFormat: Text.RichText
        text: root.meteoFileInfo
        color: Constants.baseSelectionColor
        font.family: Constants.baseFontName
        font.pointSize: Constants.baseTextSize
    }
}
