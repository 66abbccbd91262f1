import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.0
import "../../config"
import ".."
import "../common"

// A two-pane settings panel: a list of typed rows on one side and the page
// of the selected row on the other. Rows ("caption", "base", "button",
// "switch", "slider") come from `itemsModel`; the page is `contentComponent`.
// Pages that declare `loaderHeight` are given the content pane's height.
Item {
    id: root
    property var itemsModel: ListModel {}
    property Component contentComponent: null
    property Component itemsFooterComponent: null
    property int selectedItemId: -1
    property bool showHeader: true
    property string headerText: ""
    property color headerTextColor: "white"
    property string headerPrefix: ""
    property color baseCaptionColor: Constants.baseSelectionColor
    property color baseTextColor: "white"
    property int baseTextSize: Constants.mediumTextSize
    property color backgroundColor: "transparent"
    property color contentBackgroundColor: Constants.baseSelectionColor
    property real itemsBackgroundOpacity: 0.2
    property int itemsPanelWidth: 180 * Constants.scaleCoeff
    property int itemPrefferedHeight: 30 * Constants.scaleCoeff
    property int itemHeight: itemPrefferedHeight
    property int contentIndent: 0
    property bool mirrored: true
    property bool classicDesign: true
    property bool mobile: false

    readonly property alias contentItem: contentLoader.item
    readonly property alias footerItem: footerLoader.item
    readonly property alias rowsView: rows
    readonly property real headerHeight: showHeader ? 50 * Constants.scaleCoeff : 0
    readonly property real contentPaneHeight: contentPane.height

    signal closed()
    signal buttonClicked(int id)
    signal switchStateChanged(int id, bool active)

    opacity: Constants.modalPanelOpacity

    // Nothing under the panel sees its clicks or wheel turns.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }

    Rectangle {
        id: gradientShape
        anchors.fill: parent
        visible: false
    }
    Loader {
        objectName: "classicBackground"
        anchors.fill: parent
        active: root.classicDesign
        sourceComponent: root.mobile ? stockBackground : customBackground
    }
    Component {
        id: customBackground
        CustomLinearGradient {
            start: Qt.point(0, 0)
            end: Qt.point(width, height)
            gradient: Constants.dataSettingsGradient
        }
    }
    Component {
        id: stockBackground
        LinearGradient {
            start: Qt.point(0, 0)
            end: Qt.point(width, height)
            gradient: Constants.dataSettingsGradient
        }
    }
    Rectangle {
        objectName: "plainBackground"
        anchors.fill: parent
        visible: !root.classicDesign
        color: root.backgroundColor
        radius: Constants.baseCurveRadius
    }

    Item {
        id: header
        objectName: "header"
        width: parent.width
        height: root.headerHeight
        visible: root.showHeader

        ZarvoButton {
            objectName: "backButton"
            x: 20 * Constants.scaleCoeff
            anchors.verticalCenter: parent.verticalCenter
            text: "< Back"
            minWidth: 70 * Constants.scaleCoeff + 20
            minHeight: 30 * Constants.scaleCoeff
            backgroundColor: "transparent"
            baseTextColor: "white"
            fontPointSize: Constants.mediumTextSize
            onClicked: root.closed()
        }
        Text {
            objectName: "headerText"
            anchors.centerIn: parent
            text: root.headerText
            color: root.headerTextColor
            font.family: Constants.baseFontName
            font.pointSize: Constants.headerTextSize
        }
    }

    Item {
        id: itemsPane
        objectName: "itemsPane"
        x: root.mirrored ? 0 : root.width - width
        y: root.headerHeight
        width: root.itemsPanelWidth
        height: root.height - root.headerHeight

        Loader {
            anchors.fill: parent
            active: root.classicDesign
            sourceComponent: root.mobile ? stockGlow : customGlow
        }
        Gradient {
            id: glowGradient
            GradientStop { position: 0.0; color: Qt.rgba(0.08, 0.54, 0.78, 1) }
            GradientStop { position: 1.0; color: Qt.rgba(0.08, 0.54, 0.78, 0) }
        }
        Component {
            id: customGlow
            CustomRadialGradient {
                opacity: root.itemsBackgroundOpacity
                horizontalOffset: root.mirrored ? width / 2 : -width / 2
                horizontalRadius: width / 2
                verticalRadius: height / 2
                gradient: glowGradient
            }
        }
        Component {
            id: stockGlow
            RadialGradient {
                opacity: root.itemsBackgroundOpacity
                horizontalOffset: root.mirrored ? width / 2 : -width / 2
                horizontalRadius: width / 2
                verticalRadius: height / 2
                gradient: glowGradient
            }
        }

        ListView {
            id: rows
            objectName: "rows"
            width: parent.width
            height: parent.height - footerLoader.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            model: root.itemsModel
            delegate: rowDelegate
        }

        Loader {
            id: footerLoader
            objectName: "footer"
            anchors.bottom: parent.bottom
            width: parent.width
            height: item ? item.height : 80 * Constants.scaleCoeff
            sourceComponent: root.itemsFooterComponent
        }
    }

    Component {
        id: rowDelegate

        Item {
            id: row
            width: rows.width
            height: root.itemHeight
            objectName: "row" + rowId

            readonly property int rowId: model.idData
            readonly property string rowType: model.typeData
            readonly property string rowCaption: model.captionData
            readonly property string rowIcon: model.iconData !== undefined ? model.iconData : ""
            readonly property bool rowChecked: model.checkedData !== undefined ? model.checkedData : false
            readonly property string rowNoteOn: model.noteOnData !== undefined ? model.noteOnData : "On"
            readonly property string rowNoteOff: model.noteOff !== undefined ? model.noteOff : "Off"
            readonly property color rowBackground: model.backgroundColorData !== undefined ? model.backgroundColorData : "transparent"
            readonly property bool rowBold: model.textBoldData !== undefined ? model.textBoldData : false

            Loader {
                anchors.fill: parent
                sourceComponent: {
                    switch (row.rowType) {
                    case "caption": return captionRow
                    case "base":
                    case "button": return baseRow
                    case "switch": return switchRow
                    case "slider": return sliderRow
                    default: return null
                    }
                }
            }
            Component {
                id: captionRow
                SettingsCaptionItem {
                    caption: row.rowCaption
                    textColor: root.baseCaptionColor
                    textSize: root.baseTextSize
                    backgroundColor: row.rowBackground
                    textBold: row.rowBold
                }
            }
            Component {
                id: baseRow
                SettingsBaseItem {
                    caption: row.rowCaption
                    icon: row.rowIcon
                    textColor: root.baseTextColor
                    textSize: root.baseTextSize
                    classicView: root.classicDesign
                    mobile: root.mobile
                    selected: row.rowType === "base" && row.rowId === root.selectedItemId
                    onClicked: {
                        if (row.rowType === "button") {
                            root.buttonClicked(row.rowId)
                            return
                        }
                        root.selectedItemId = row.rowId
                        root.headerText = root.headerPrefix + row.rowCaption
                    }
                }
            }
            Component {
                id: switchRow
                SettingsSwitchItem {
                    checked: row.rowChecked
                    caption: row.rowCaption
                    noteOn: row.rowNoteOn
                    noteOff: row.rowNoteOff
                    onCheckChanged: root.switchStateChanged(row.rowId, state)
                }
            }
            Component {
                id: sliderRow
                SettingsSliderItem {}
            }
        }
    }

    Item {
        id: contentPane
        objectName: "contentPane"
        x: root.mirrored ? root.itemsPanelWidth : 0
        y: root.headerHeight
        width: root.width - root.itemsPanelWidth
        height: root.height - root.headerHeight

        Rectangle {
            anchors.fill: parent
            visible: !root.classicDesign
            color: root.contentBackgroundColor
            radius: Constants.lightCurveRadius
        }
        Flickable {
            id: contentFlick
            objectName: "contentFlick"
            anchors.fill: parent
            anchors.margins: root.contentIndent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: contentLoader.item ? contentLoader.item.height : 0
            interactive: contentHeight > height

            Loader {
                id: contentLoader
                objectName: "contentLoader"
                width: contentFlick.width
                sourceComponent: root.contentComponent
                onLoaded: {
                    contentFlick.contentY = 0
                    if (item.hasOwnProperty("loaderHeight"))
                        item.loaderHeight = Qt.binding(function() { return contentFlick.height })
                }
            }
        }
    }
}
