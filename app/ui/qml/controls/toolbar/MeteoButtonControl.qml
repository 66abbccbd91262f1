import QtQuick 2.12
import com.zarvo.skelvane.base 1.0
import "../../config"
import "../common"

// One toolbar button: icon, caption and, while the entity's data is at hand
// or on its way, the availability strip (filling up during a download).
Item {
    id: root
    property string caption: ""
    property string iconPath: ""
    property int meteoState: 0
    property real downloadingPercent: 0.0

    readonly property bool selected: (meteoState & MeteoButtonState.Selected) !== 0
    readonly property bool downloading: (meteoState & MeteoButtonState.Downloading) !== 0
    readonly property bool available: (meteoState & (MeteoButtonState.Downloaded | MeteoButtonState.Downloading)) !== 0

    signal clicked()

    Item {
        id: content
        anchors.fill: parent
        anchors.margins: 1

        Rectangle {
            id: background
            objectName: "background"
            anchors.fill: parent
            radius: Constants.baseCurveRadius
            color: root.selected ? Constants.baseSelectionColor : "transparent"
        }
        HighlightedRectangle {
            anchors.fill: parent
            radius: Constants.baseCurveRadius
            isClickable: true
            mouseArea.onClicked: root.clicked()
        }
        Image {
            id: icon
            anchors.top: parent.top
            anchors.topMargin: Constants.baseCurveRadius
            anchors.bottom: label.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 2 * Constants.baseCurveRadius
            fillMode: Image.PreserveAspectFit
            sourceSize.width: 64
            sourceSize.height: 64
            smooth: true
            mipmap: true
            source: root.iconPath
        }
        Text {
            id: label
            anchors.bottom: strip.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: 24
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            color: "white"
            font.family: Constants.baseFontName
            font.pointSize: Constants.mediumTextSize
            text: root.caption
        }
        Item {
            id: strip
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: parent.height / 10

            Rectangle {
                id: pill
                objectName: "availability"
                visible: root.available
                width: Math.min(label.contentWidth, strip.width)
                // A download's progress needs a bar that can be seen.
                height: root.downloading ? Math.max(6, strip.height) : Math.max(2, strip.height / 3)
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: root.downloading ? 0 : strip.height / 3
                radius: height / 2
                color: "white"

                // Covers what is still to come: the white part grows to the right.
                Rectangle {
                    objectName: "progressCover"
                    visible: root.downloading
                    readonly property real progress: Math.max(0, Math.min(1, root.downloadingPercent || 0))
                    x: pill.radius + progress * (pill.width - 2 * pill.radius)
                    width: Math.max(0, pill.width - pill.radius - x)
                    height: Math.max(1, pill.height - 2)
                    anchors.verticalCenter: parent.verticalCenter
                    color: Constants.baseBackgroundColor
                }
            }
        }
    }
}
