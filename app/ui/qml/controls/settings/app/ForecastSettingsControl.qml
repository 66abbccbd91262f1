import QtQuick 2.12
import com.zarvo.skelvane.qmlmodels 1.0
import "../../../config"
import "../../common"
import "../common"

// The forecast step and span that downloads of one resource use; the
// resource is chosen from the catalogue's picker.
Item {
    id: root
    objectName: "forecastSettings"
    property real loaderHeight: 0
    readonly property alias forecast: forecastSettings
    readonly property alias stepSelector: stepChoice
    readonly property alias durationSlider: durationSlider
    readonly property alias resourceTile: selectedResource
    readonly property alias picker: resourcePanel
    property bool pickerOpen: false
    readonly property int margin: Constants.settingsContentPrefferedMargin
    readonly property real s: Constants.scaleCoeff
    readonly property real naturalHeight: selectedResource.height + stepChoice.height + durationTitle.height
                                          + durationSlider.height + 5 * margin

    height: Math.max(loaderHeight, column.height + 2 * margin)

    ForecastSettings {
        id: forecastSettings
        onStepSizeChanged: stepChoice.selectedValue = stepSize
        onForecastDurationChanged: durationSlider.value = forecastDuration
        onMinStepSizeChanged: root.fillSteps()
    }

    ResourceListModel {
        id: allResources
        filter: ResourceFilter.All
    }

    ListModel {
        id: steps
    }

    // The steps a resource offers: 1, 3 and 6 hours for hourly data, 3 and 6
    // for three-hourly data, else 6 hours only.
    function stepsFor(minStep) {
        if (minStep === 1)
            return [{ idData: 1, captionData: "1 hour", selectedData: true },
                    { idData: 3, captionData: "3 hours", selectedData: false },
                    { idData: 6, captionData: "6 hours", selectedData: false }]
        if (minStep === 3)
            return [{ idData: 3, captionData: "3 hours", selectedData: false },
                    { idData: 6, captionData: "6 hours", selectedData: false }]
        return [{ idData: 6, captionData: "6 hours", selectedData: false }]
    }

    function fillSteps() {
        steps.clear()
        var rows = stepsFor(forecastSettings.minStepSize)
        for (var i = 0; i < rows.length; ++i)
            steps.append(rows[i])
        stepChoice.selectedValue = forecastSettings.stepSize
    }

    function hoursText(hours) {
        return hours + (hours === 0 || hours === 1 ? " hour" : " hours")
    }

    function choose(resource) {
        selectedResource.resourceElement = resource
        pickerOpen = false
    }

    Component.onCompleted: {
        forecastSettings.update()
        allResources.update()
        selectedResource.resourceElement = allResources.getById(forecastSettings.activeResolution)
        fillSteps()
        durationSlider.value = forecastSettings.forecastDuration
    }

    Column {
        id: column
        x: root.margin
        y: root.margin
        width: root.width - 2 * root.margin
        spacing: root.margin
        move: Transition { NumberAnimation { properties: "y"; duration: 500 } }

        ResourceControl {
            id: selectedResource
            objectName: "selectedResource"
            width: parent.width
            height: 36 * root.s
            textColor: Constants.baseAppSettingsTextColor
            onResourceElementChanged: if (resourceElement) forecastSettings.activeResolution = resourceElement.tag
            onClicked: {
                root.pickerOpen = !root.pickerOpen
                if (root.pickerOpen)
                    resourcePanel.update()
            }
        }
        ResourcesPanel {
            id: resourcePanel
            objectName: "resourcePicker"
            width: parent.width
            textColor: "black"
            clip: true
            visible: height > 0
            height: root.pickerOpen ? Math.max(36 * root.s, root.loaderHeight - root.naturalHeight) : 0
            Behavior on height { NumberAnimation { duration: 800; easing.type: Easing.OutQuad } }
            onResourceClicked: root.choose(resource)
        }
        Selector {
            id: stepChoice
            objectName: "stepSelector"
            width: parent.width
            height: Constants.selectorDefaultHeight
            title: "Forecast step"
            showSeparator: false
            model: steps
            onStateChanged: forecastSettings.stepSize = selectedValue
        }
        Text {
            id: durationTitle
            width: parent.width
            text: "Forecast duration"
            font.family: Constants.baseFontName
            font.pointSize: Constants.mediumTextSize
            color: Constants.baseAppSettingsTextColor
        }
        ZarvoSlider {
            id: durationSlider
            objectName: "durationSlider"
            width: parent.width
            height: 48 * root.s
            from: 0
            to: forecastSettings.availableForecastDuration
            stepSize: 1
            captionText: root.hoursText(liveValue)
            onMoved: forecastSettings.forecastDuration = value
        }
    }
}
