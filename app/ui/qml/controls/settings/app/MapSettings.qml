import QtQuick 2.12
import com.zarvo.skelvane.qmlmodels 1.0
import com.zarvo.skelvane.qmlmodels 1.0 as Models
import "../../../config"

// The base-map type and its label overlay.
Item {
    id: root
    objectName: "mapSettings"
    property real loaderHeight: height
    readonly property alias mapTypes: mapTypeModel
    readonly property int margin: Constants.settingsContentPrefferedMargin
    readonly property real s: Constants.scaleCoeff

    MapTypeModel {
        id: mapTypeModel
    }
    // What the map draws: its note says why a chosen chart cannot draw.
    Models.MapSettings {
        id: drawnMap
    }

    TabCaption {
        id: caption
        text: "Selected map type will be\nused for map rendering"
    }

    CheckedList {
        id: typeList
        objectName: "mapTypeList"
        anchors.top: caption.bottom
        anchors.topMargin: 14 * root.s
        anchors.horizontalCenter: parent.horizontalCenter
        height: Math.min(count * cellHeight,
                         root.loaderHeight - caption.height - 4 * root.margin - 14 * root.s - labels.height
                         - (note.visible ? note.height + root.margin : 0))
        elements: mapTypeModel.data
        selectedId: mapTypeModel.selectedMapId
        onPicked: mapTypeModel.selectedMapId = id
    }
    SwitchRow {
        id: labels
        objectName: "labelsSwitch"
        anchors.top: typeList.bottom
        anchors.topMargin: 10 * root.s
        anchors.horizontalCenter: parent.horizontalCenter
        width: typeList.width
        visible: mapTypeModel.labelOptionAvailable
        caption: "Show Labels"
        checked: mapTypeModel.showLabels
        onCheckedChanged: mapTypeModel.showLabels = checked
    }
    Text {
        id: note
        objectName: "mapNote"
        anchors.top: labels.visible ? labels.bottom : typeList.bottom
        anchors.topMargin: root.margin
        anchors.horizontalCenter: parent.horizontalCenter
        width: typeList.width
        visible: drawnMap.note.length > 0
        text: drawnMap.note
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Constants.baseFontName
        font.pointSize: Constants.baseTextSize
        color: Constants.baseAppSettingsTextColor
    }
}
