import QtQuick 2.12
import com.zarvo.skelvane.qmlmodels 1.0
import "../../../config"

// The units in which values are shown, one choice per kind of quantity.
Item {
    id: root
    objectName: "unitsSettings"
    property real loaderHeight: 0
    readonly property alias unitsModel: units

    height: Math.max(loaderHeight, list.contentHeight)

    UnitListModel {
        id: units
    }

    ListView {
        id: list
        objectName: "unitsList"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
        model: units.data
        delegate: UnitRectangle {
            width: list.width
            unitElement: modelData
        }
    }
}
