import QtQuick 2.12
import "../../../config"
import "../../common"

// The sliders under the rows of the application settings: how long downloads
// are kept and how fast the slide show runs.
Item {
    id: root
    property var mainSettings
    readonly property int margin: Constants.settingsContentPrefferedMargin

    height: cleanCache.height + animationSpeed.height + 6 * margin

    // "1 Day", "n Days", or "Never" at the maximum (downloads kept for ever).
    function keepText(days, maximum) {
        if (days >= maximum)
            return "Never"
        return days === 1 ? "1 Day" : days + " Days"
    }

    function speedText(speed) {
        var names = ["Slowest", "Slower", "Slow", "Normal", "Fast", "Faster"]
        return speed >= 0 && speed < names.length ? names[speed] : "Fastest"
    }

    SliderControl {
        id: cleanCache
        objectName: "cleanCacheSlider"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 2 * root.margin
        anchors.bottom: animationSpeed.top
        anchors.bottomMargin: 2 * root.margin
        caption: "Clean cache"
        from: 1
        to: root.mainSettings ? root.mainSettings.maxSaveDays : 7
        value: root.mainSettings ? root.mainSettings.saveDays : 7
        valueText: root.keepText(liveValue, to)
        onMoved: if (root.mainSettings) root.mainSettings.saveDays = value
    }
    SliderControl {
        id: animationSpeed
        objectName: "animationSpeedSlider"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 2 * root.margin
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2 * root.margin
        caption: "Animation Speed"
        from: 0
        to: root.mainSettings ? root.mainSettings.maxAnimationSpeed : 6
        value: root.mainSettings ? root.mainSettings.animationSpeed : 0
        valueText: root.speedText(liveValue)
        onMoved: if (root.mainSettings) root.mainSettings.animationSpeed = value
    }
}
