import QtQuick 2.12
import QtGraphicalEffects 1.0
import "../../config"
import ".."
import "../common"
import "TextFitting.js" as TextFitting

// A selectable row of a settings list: optional icon and caption. Unselected
// icons are drawn as flat silhouettes in `selectedIconColor`.
Item {
    id: root
    property string caption: ""
    property url icon: ""
    property color textColor: "white"
    property int textSize: Constants.mediumTextSize
    property bool selected: false
    property bool classicView: true
    property color selectedIconColor: Constants.baseSelectionColor
    property bool mobile: false
    signal clicked()

    readonly property bool hasIcon: icon.toString().length > 0
    readonly property real modernIndent: classicView ? 0 : Constants.settingsContentPrefferedMargin

    // Classic selection: a tinted row with a bar along the right edge.
    Rectangle {
        anchors.fill: parent
        visible: root.selected && root.classicView
        color: Constants.baseSelectionColor
        opacity: 0.3
    }
    Rectangle {
        anchors.right: parent.right
        width: Constants.baseCurveRadius
        height: parent.height
        visible: root.selected && root.classicView
        color: Constants.baseSelectionColor
    }

    // Modern selection: a rounded shape filled with a diagonal gradient.
    Item {
        id: modernSelection
        anchors.fill: parent
        anchors.leftMargin: root.modernIndent
        visible: root.selected && !root.classicView
        opacity: 0.2

        Rectangle {
            id: modernShape
            anchors.fill: parent
            radius: Constants.baseCurveRadius
            visible: false
        }
        Loader {
            anchors.fill: parent
            active: modernSelection.visible
            sourceComponent: root.mobile ? stockSelection : customSelection
        }
        Gradient {
            id: selectionGradient
            GradientStop { position: 0.0; color: Qt.rgba(0.12, 0.72, 0.91, 1.0) }
            GradientStop { position: 1.0; color: Qt.rgba(0.12, 0.72, 0.91, 0.3) }
        }
        Component {
            id: customSelection
            CustomLinearGradient {
                source: modernShape
                start: Qt.point(0, 0)
                end: Qt.point(width, height)
                gradient: selectionGradient
            }
        }
        Component {
            id: stockSelection
            LinearGradient {
                source: modernShape
                start: Qt.point(0, 0)
                end: Qt.point(width, height)
                gradient: selectionGradient
            }
        }
    }

    Item {
        id: iconBox
        x: 20 * Constants.scaleCoeff
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(20 * Constants.scaleCoeff, root.height - 6 * Constants.scaleCoeff)
        height: width
        visible: root.hasIcon

        Image {
            id: iconImage
            anchors.fill: parent
            source: root.icon
            sourceSize.width: width * 2
            sourceSize.height: height * 2
            fillMode: Image.PreserveAspectFit
            smooth: true
            visible: root.selected
        }
        Gradient {
            id: silhouetteGradient
            GradientStop { position: 0.0; color: root.selectedIconColor }
            GradientStop { position: 1.0; color: root.selectedIconColor }
        }
        Loader {
            objectName: "iconSilhouette"
            anchors.fill: parent
            active: root.hasIcon && !root.selected
            sourceComponent: root.mobile ? stockSilhouette : customSilhouette
        }
        Component {
            id: customSilhouette
            CustomLinearGradient { source: iconImage; gradient: silhouetteGradient }
        }
        Component {
            id: stockSilhouette
            LinearGradient {
                source: iconImage
                gradient: silhouetteGradient
                start: Qt.point(0, 0)
                end: Qt.point(0, height)
            }
        }
    }

    Text {
        id: label
        x: root.hasIcon ? iconBox.x + iconBox.width + 10 * Constants.scaleCoeff : 20 * Constants.scaleCoeff
        width: parent.width - x - Constants.baseCurveRadius
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: root.caption
        color: root.textColor
        font.family: Constants.baseFontName
        font.pointSize: root.textSize
        onHeightChanged: TextFitting.fit(label, root.textSize)
        Component.onCompleted: TextFitting.fit(label, root.textSize)
    }

    HighlightedRectangle {
        anchors.fill: parent
        anchors.leftMargin: root.modernIndent
        radius: root.classicView ? 0 : Constants.baseCurveRadius
        isClickable: true
        mouseArea.onClicked: root.clicked()
    }
}
