import QtQuick 2.12
import "../../config"

// A slider with its caption on the left and its value text on the right above it.
Item {
    id: root
    property alias caption: captionLabel.text
    property alias valueText: valueLabel.text
    property alias from: slider.from
    property alias to: slider.to
    property alias value: slider.value
    property alias liveValue: slider.liveValue
    readonly property alias pressed: slider.pressed
    // The user moved the handle (not emitted for values set by the program).
    signal moved()

    height: 28 * Constants.scaleCoeff

    Text {
        id: captionLabel
        anchors.left: parent.left
        anchors.top: parent.top
        height: parent.height / 2
        verticalAlignment: Text.AlignVCenter
        text: "Caption"
        font.family: Constants.baseFontName
        font.pointSize: Constants.mediumTextSize
        color: Constants.itemsAppSettingsTextColor
    }
    Text {
        id: valueLabel
        anchors.right: parent.right
        anchors.top: parent.top
        height: parent.height / 2
        verticalAlignment: Text.AlignVCenter
        font.family: Constants.baseFontName
        font.pointSize: Constants.mediumTextSize
        color: Constants.baseAppSettingsTextColor
        opacity: 0.7
    }
    ZarvoSlider {
        id: slider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height / 2
        onMoved: root.moved()
    }
}
