import QtQuick 2.12
import "../../../config"
import "../../common"

// The choice of unit for one kind of quantity.
Item {
    id: root
    property var unitElement
    readonly property alias selector: choice

    height: Constants.selectorDefaultHeight + 2 * Constants.settingsContentPrefferedMargin

    ListModel {
        id: rows
    }

    function fill() {
        rows.clear()
        if (!unitElement)
            return
        for (var i = 0; i < unitElement.values.length; ++i) {
            var value = unitElement.values[i]
            rows.append({ idData: value.idData, captionData: value.captionData, selectedData: value.selectedData })
        }
    }

    onUnitElementChanged: fill()
    Component.onCompleted: fill()

    Selector {
        id: choice
        objectName: "unitSelector"
        anchors.fill: parent
        anchors.margins: Constants.settingsContentPrefferedMargin
        title: root.unitElement ? root.unitElement.caption : ""
        model: rows
        showSeparator: false
        onStateChanged: {
            for (var i = 0; i < root.unitElement.values.length; ++i) {
                var value = root.unitElement.values[i]
                if (value.idData === selectedValue)
                    value.selectedData = true
            }
        }
    }
}
