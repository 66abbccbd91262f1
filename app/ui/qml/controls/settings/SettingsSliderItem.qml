import QtQuick 2.12
import "../../config"
import "../common"

// A settings row holding a slider from 0 to 7.
Item {
    id: root
    property int sliderValue: 0

    ZarvoSlider {
        id: slider
        objectName: "slider"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20 * Constants.scaleCoeff
        anchors.rightMargin: 20 * Constants.scaleCoeff
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        from: 0
        to: 7
        stepSize: 1
        value: root.sliderValue
        onValueChanged: root.sliderValue = value
    }
}
