import QtQuick 2.12
import "../../../config"
import "../../common"

// A cell of the framed choice lists of the appearance page: the caption and,
// when selected, a tint and a check mark.
Item {
    id: root
    property string caption: ""
    property bool selected: false
    signal clicked()

    height: 27 * Constants.scaleCoeff

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 1
        anchors.bottomMargin: 1
        visible: root.selected
        color: Constants.baseSelectionColor
        opacity: 0.3
    }
    Text {
        x: 10 * Constants.scaleCoeff
        width: check.x - x
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: root.caption
        font.family: Constants.baseFontName
        font.pointSize: Constants.mediumTextSize
        color: root.selected ? "white" : Constants.baseAppSettingsTextColor
    }
    Image {
        id: check
        objectName: "checkMark"
        x: parent.width - width - 16 * Constants.scaleCoeff
        anchors.verticalCenter: parent.verticalCenter
        width: 16 * Constants.scaleCoeff
        height: width
        visible: root.selected
        source: "qrc:/assets/common/list-checkmark-2@2x.png"
    }
    HighlightedRectangle {
        anchors.fill: parent
        isClickable: true
        mouseArea.onClicked: root.clicked()
    }
}
