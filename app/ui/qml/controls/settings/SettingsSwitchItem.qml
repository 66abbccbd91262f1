import QtQuick 2.12
import "../../config"
import "../common"
import "TextFitting.js" as TextFitting

// A settings row with a caption and a switch; the note beside the switch
// tells its state.
Item {
    id: root
    property bool checked: false
    property string caption: ""
    property string noteOn: "On"
    property string noteOff: "Off"
    property color textColor: "#B0C7D9"
    property int textSize: 18
    signal checkChanged(bool state)

    Text {
        id: label
        x: 5
        width: note.x - x - 5
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: root.caption
        color: root.textColor
        font.bold: true
        font.family: Constants.baseFontName
        font.pointSize: root.textSize
        onHeightChanged: TextFitting.fit(label, root.textSize)
        Component.onCompleted: TextFitting.fit(label, root.textSize)
    }
    Text {
        id: note
        anchors.right: toggle.left
        anchors.rightMargin: 6 * Constants.scaleCoeff
        anchors.verticalCenter: parent.verticalCenter
        text: toggle.checked ? root.noteOn : root.noteOff
        color: root.textColor
        opacity: 0.7
        font.family: Constants.baseFontName
        font.pointSize: Constants.smallTextSize
    }
    ZarvoSwitch {
        id: toggle
        objectName: "switch"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        radius: Math.min(14, root.height / 2 - 1)
        width: 4 * radius
        checked: root.checked
        onCheckedChanged: {
            root.checked = checked
            root.checkChanged(checked)
        }
    }
}
