import QtQuick 2.12
import "../../../config"
import "../../common"

// A caption with a switch that shows and writes one setting.
Item {
    id: root
    property string caption: ""
    property bool checked: false

    height: 20 * Constants.scaleCoeff + 2

    Text {
        anchors.left: parent.left
        anchors.right: toggle.left
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: root.caption
        font.family: Constants.baseFontName
        font.pointSize: Constants.mediumTextSize
        color: Constants.itemsAppSettingsTextColor
    }
    ZarvoSwitch {
        id: toggle
        objectName: "switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        radius: 10 * Constants.scaleCoeff
        width: 36 * Constants.scaleCoeff
        anchorToRight: true
        checked: root.checked
        onCheckedChanged: root.checked = checked
    }
    onCheckedChanged: toggle.checked = checked
}
