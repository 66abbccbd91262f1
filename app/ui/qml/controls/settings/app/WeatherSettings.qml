import QtQuick 2.12
import com.zarvo.skelvane.qmlmodels 1.0
import "../../../config"
import "../../common"

// Colour scheme, weather-layer opacity and the overlay switches.
Item {
    id: root
    objectName: "weatherSettings"
    property real loaderHeight: height
    property bool scaleSettingActive: true
    property bool weatherPickerSettingActive: true
    property bool isobarsSettingActive: true
    property bool buoysSettingActive: true
    property int weatherOpacity: 0
    readonly property alias schemes: schemeModel
    readonly property int margin: Constants.settingsContentPrefferedMargin
    readonly property real s: Constants.scaleCoeff

    // Values pushed in from outside reach the controls even after the user
    // has moved them (a move replaces a control's binding with its value).
    onScaleSettingActiveChanged: scales.checked = scaleSettingActive
    onWeatherPickerSettingActiveChanged: picker.checked = weatherPickerSettingActive
    onIsobarsSettingActiveChanged: isobars.checked = isobarsSettingActive
    onBuoysSettingActiveChanged: buoys.checked = buoysSettingActive
    onWeatherOpacityChanged: if (!opacitySlider.pressed) opacitySlider.value = weatherOpacity

    ColorSchemeModel {
        id: schemeModel
    }

    TabCaption {
        id: caption
        text: "Selected color scheme will be\nused for weather map rendering"
    }

    Flickable {
        id: area
        objectName: "weatherArea"
        anchors.top: caption.bottom
        anchors.topMargin: 12 * root.s
        width: parent.width
        height: root.loaderHeight - caption.height - 4 * root.margin
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: schemeList.height + opacitySlider.height + scales.height + picker.height + isobars.height
                       + buoys.height + 10 * root.margin
        interactive: contentHeight > height

        CheckedList {
            id: schemeList
            objectName: "schemeList"
            anchors.horizontalCenter: parent.horizontalCenter
            elements: schemeModel.data
            selectedId: schemeModel.selectedSchemeId
            onPicked: schemeModel.selectedSchemeId = id
        }
        SliderControl {
            id: opacitySlider
            objectName: "opacitySlider"
            anchors.top: schemeList.bottom
            anchors.topMargin: 10 * root.s
            anchors.horizontalCenter: parent.horizontalCenter
            width: schemeList.width
            caption: "Weather layer opacity"
            from: 10
            to: 100
            value: root.weatherOpacity
            valueText: liveValue + " %"
            // The map follows the handle while it is dragged.
            onMoved: root.weatherOpacity = value
            onLiveValueChanged: if (pressed) root.weatherOpacity = liveValue
        }
        SwitchRow {
            id: scales
            objectName: "scalesSwitch"
            anchors.top: opacitySlider.bottom
            anchors.topMargin: 24 * root.s
            anchors.horizontalCenter: parent.horizontalCenter
            width: schemeList.width
            caption: "Scales"
            checked: root.scaleSettingActive
            onCheckedChanged: root.scaleSettingActive = checked
        }
        SwitchRow {
            id: picker
            objectName: "pickerSwitch"
            anchors.top: scales.bottom
            anchors.topMargin: 6 * root.s
            anchors.horizontalCenter: parent.horizontalCenter
            width: schemeList.width
            caption: "Weather Picker"
            checked: root.weatherPickerSettingActive
            onCheckedChanged: root.weatherPickerSettingActive = checked
        }
        SwitchRow {
            id: isobars
            objectName: "isobarsSwitch"
            anchors.top: picker.bottom
            anchors.topMargin: 6 * root.s
            anchors.horizontalCenter: parent.horizontalCenter
            width: schemeList.width
            caption: "Isobars"
            checked: root.isobarsSettingActive
            onCheckedChanged: root.isobarsSettingActive = checked
        }
        SwitchRow {
            id: buoys
            objectName: "buoysSwitch"
            anchors.top: isobars.bottom
            anchors.topMargin: 6 * root.s
            anchors.horizontalCenter: parent.horizontalCenter
            width: schemeList.width
            caption: "Buoys Data"
            checked: root.buoysSettingActive
            onCheckedChanged: root.buoysSettingActive = checked
        }
    }
}
