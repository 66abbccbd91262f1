import QtQuick 2.12
import "../../config"

// The values of one time step as rows of text.
Item {
    id: root
    property var windValues: []
    property var temperatureValues: []
    property var pressureValues: []
    property var precipitationValues: []
    property var waveValues: []
    property var sstValues: []
    property int iconWidth: 32 * Constants.scaleCoeff
    property int iconHeight: 32 * Constants.scaleCoeff
    property int rowsCount: 5
    property int rowsSpacing: 2
    property real rowHeight: (height - (rowsCount - 1) * rowsSpacing) / rowsCount
    property bool highlight: false
    property bool mobile: false

    // The rows in their order; the sea-surface temperature is not shown.
    readonly property var rows: [
        { name: "windRow", title: "Wind", color: "#89E044", icon: "wind", values: "windValues", shown: true },
        { name: "temperatureRow", title: "Air\nTemperature", color: "#F18C16", icon: "air-temp",
          values: "temperatureValues", shown: true },
        { name: "pressureRow", title: "Pressure", color: "#F64A4A", icon: "press", values: "pressureValues",
          shown: true },
        { name: "precipitationRow", title: "Precipitation", color: "#148AC7", icon: "precip",
          values: "precipitationValues", shown: true },
        { name: "waveRow", title: "Wave", color: "#69C2EC", icon: "wave", values: "waveValues", shown: true },
        { name: "sstRow", title: "Sea Surface\nTemperature", color: "#E97C44", icon: "sst", values: "sstValues",
          shown: false }
    ]

    Column {
        anchors.fill: parent
        spacing: root.rowsSpacing

        Repeater {
            model: root.rows
            delegate: MeteogrammRow {
                objectName: modelData.name
                width: root.width
                height: root.rowHeight
                visible: modelData.shown
                title: modelData.title
                iconColor: modelData.color
                iconPath: "qrc:/assets/toolbar/normal/" + modelData.icon + "@2x.png"
                values: root[modelData.values]
                iconWidth: root.iconWidth
                iconHeight: root.iconHeight
                highlight: root.highlight
                mobile: root.mobile
            }
        }
    }
}
