import QtQuick 2.12
import QtLocation 5.15
import QtPositioning 5.15
import "../config"
import "../controls/common"

// The draggable flag that reads the weather under its foot: position, value
// and the chevron that opens the meteogram.
MapQuickItem {
    id: picker

    property string weatherValue: "N/A"
    property bool meteogramActive: false

    signal chevronClicked()

    // "51.25 N°": the absolute value to three decimals without trailing zeros.
    function caption(value, positive, negative) {
        return Number(Math.abs(value).toFixed(3)).toString() + (value > 0 ? positive : negative)
    }

    anchorPoint.x: 0
    anchorPoint.y: flag.height

    sourceItem: Item {
        id: flag
        // Wide enough for the longest line ("1015.2 hPa", "12.5 knots").
        width: Math.max(74 * Constants.scaleCoeff, lines.implicitWidth + 26 * Constants.scaleCoeff)
        height: 74 * Constants.scaleCoeff
        opacity: dragArea.pressed ? 0.6 : 1.0

        // The pole from the foot to the flag.
        Rectangle {
            x: 0
            y: 0
            width: 3
            height: parent.height
            color: Constants.baseAppSettingsTextColor
        }
        // The hot spot on the coordinate.
        Rectangle {
            width: 12
            height: 12
            radius: 6
            x: -width / 2 + 1
            y: parent.height - height / 2
            color: "white"
            border.width: 3
            border.color: Constants.baseAppSettingsTextColor
        }
        Rectangle {
            id: banner
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            width: parent.width
            height: 50 * Constants.scaleCoeff
            radius: Constants.baseCurveRadius
            opacity: 0.9
            color: Constants.baseAppSettingsTextColor
        }
        MouseArea {
            id: dragArea
            anchors.fill: banner
            drag.target: picker
            // The flag follows the pointer from the press on: it ends where the
            // pointer is let go, however few moves a busy machine delivers.
            drag.smoothed: false
            onDoubleClicked: picker.chevronClicked()
        }
        Column {
            id: lines
            anchors.fill: banner
            anchors.margins: 6 * Constants.scaleCoeff
            anchors.rightMargin: 20 * Constants.scaleCoeff
            Repeater {
                model: [picker.caption(picker.coordinate.latitude, " N°", " S°"),
                        picker.caption(picker.coordinate.longitude, " E°", " W°"),
                        picker.weatherValue]
                Text {
                    objectName: "pickerLine" + index
                    text: modelData
                    textFormat: Text.PlainText
                    color: "white"
                    font.bold: true
                    font.family: Constants.baseFontName
                    font.pointSize: Constants.mediumTextSize
                }
            }
        }
        Item {
            objectName: "pickerChevron"
            anchors.right: banner.right
            anchors.top: banner.top
            anchors.bottom: banner.bottom
            width: 20 * Constants.scaleCoeff
            Image {
                anchors.centerIn: parent
                width: 10 * Constants.scaleCoeff
                height: 10 * Constants.scaleCoeff
                source: picker.meteogramActive ? Constants.picture("qrc:/assets/common/ic-close")
                                               : Constants.picture("qrc:/assets/common/ic-open")
            }
            HighlightedRectangle {
                anchors.fill: parent
                isClickable: true
                mouseArea.onClicked: picker.chevronClicked()
            }
        }
    }
}
