import QtQuick 2.12
import "../../config"
import "TextFitting.js" as TextFitting

// A heading row of a settings list.
Item {
    id: root
    property string caption: ""
    property color backgroundColor: "transparent"
    property color textColor: Constants.baseSelectionColor
    property int textSize: Constants.mediumTextSize
    property bool textBold: false

    Rectangle {
        anchors.fill: parent
        color: root.backgroundColor
    }
    Text {
        id: label
        x: 20 * Constants.scaleCoeff
        width: parent.width - x
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: root.caption
        color: root.textColor
        font.family: Constants.baseFontName
        font.pointSize: root.textSize
        font.bold: root.textBold
        onHeightChanged: TextFitting.fit(label, root.textSize)
        Component.onCompleted: TextFitting.fit(label, root.textSize)
    }
}
