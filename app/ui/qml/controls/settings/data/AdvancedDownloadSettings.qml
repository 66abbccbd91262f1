import QtQuick 2.12
import QtQuick.Controls 2.12
import com.zarvo.skelvane.base 1.0
import com.zarvo.skelvane.qmlmodels 1.0
import "../../../config"
import "../../common"

// A custom forecast request for the visible map area: entities, time step and
// span of forecast hours, downloaded at once or saved as a favourite.
Item {
    id: root
    property var mapPointNE
    property var mapPointSW
    property real appAspectRatio: 1.0
    property bool mobile: false
    readonly property real margin: Constants.settingsContentPrefferedMargin
    readonly property real cellHeight: Constants.isHighResolution ? 54 : 27
    property alias model: downloadModel
    property alias saveDialog: saveDialog
    property alias messageDialog: messageDialog
    property alias stepSelector: stepSelector
    property alias rangeSlider: rangeSlider
    property alias periodText: period.text
    property alias entities: entityChoices
    readonly property bool miniMapReady: miniMapLoader.status === Loader.Ready

    signal downloadClicked(int dayFrom, int timeFrom, int stepsCount, int stepSize, var meteoEntitiesToDownload)
    signal saveClicked(int dayFrom, int timeFrom, int stepsCount, int stepSize, var meteoEntitiesToDownload,
                       string fileName)

    AdvancedDownloadModel {
        id: downloadModel
        onForecastStepChanged: root.fillSteps()
    }

    ListModel {
        id: entityChoices
        ListElement { idData: MeteoEntityId.Wind; captionData: "Wind"; selectedData: true; iconData: "wind" }
        ListElement { idData: MeteoEntityId.Precipitation; captionData: "Precip"; selectedData: false; iconData: "precip" }
        ListElement { idData: MeteoEntityId.Pressure; captionData: "Pressure"; selectedData: false; iconData: "press" }
        ListElement { idData: MeteoEntityId.Temperature; captionData: "Air Temperature"; selectedData: false; iconData: "air-temp" }
        ListElement { idData: MeteoEntityId.Wave; captionData: "Waves"; selectedData: false; iconData: "wave" }
        ListElement { idData: MeteoEntityId.SST; captionData: "SST"; selectedData: false; iconData: "sst" }
    }

    ListModel { id: stepChoices }

    // The step rows a resource of the given step offers, the first pre-selected.
    function stepRows(step) {
        if (step === 1)
            return [{ idData: 1, captionData: "1 hour" }, { idData: 3, captionData: "3 hours" },
                    { idData: 6, captionData: "6 hours" }]
        if (step === 3)
            return [{ idData: 3, captionData: "3 hours" }, { idData: 6, captionData: "6 hours" }]
        return [{ idData: 6, captionData: "6 hours" }]
    }

    function fillSteps() {
        var rows = stepRows(downloadModel.forecastStep)
        stepSelector.selectedValue = -1
        stepChoices.clear()
        for (var i = 0; i < rows.length; ++i)
            stepChoices.append({ idData: rows[i].idData, captionData: rows[i].captionData, selectedData: i === 0 })
        stepSelector.selectedValue = rows[0].idData
    }

    // The chosen entities in the order of the list.
    function selectedEntities() {
        var chosen = []
        for (var i = 0; i < entityChoices.count; ++i)
            if (entityChoices.get(i).selectedData)
                chosen.push(entityChoices.get(i).idData)
        return chosen
    }

    function renewPeriod() {
        period.text = downloadModel.forecastHourToTimeLabel(rangeSlider.firstLiveValue) + " - "
                + downloadModel.forecastHourToTimeLabel(rangeSlider.secondLiveValue)
    }

    function warn(text) {
        messageDialog.text = text
        messageDialog.open()
    }

    // The request of the current choices: day, hour, steps, step and entities;
    // null, with the reason shown, when it cannot be made.
    function request() {
        var chosen = selectedEntities()
        if (chosen.length === 0) {
            warn("Please, select a meteotype")
            return null
        }
        var step = stepSelector.selectedValue
        if (step <= 0) {
            warn("Please, select a time step")
            return null
        }
        var start = Math.round(rangeSlider.first.value)
        var end = Math.round(rangeSlider.second.value)
        return { dayFrom: Math.floor(start / 24), timeFrom: start % 24, stepsCount: Math.floor((end - start) / step),
                 stepSize: step, entities: chosen }
    }

    function download() {
        var r = request()
        if (r)
            downloadClicked(r.dayFrom, r.timeFrom, r.stepsCount, r.stepSize, r.entities)
    }

    function askFavouriteName() {
        if (selectedEntities().length === 0) {
            warn("Please, select a meteotype")
            return
        }
        saveDialog.fileName = downloadModel.getDefaultFavouritesFileName()
        saveDialog.x = (root.width - saveDialog.width) / 2
        saveDialog.y = (root.height - saveDialog.height) / 2
        saveDialog.visible = true
    }

    // Saves under the dialog's name; a name that is not a plain file name is
    // refused before anything is written, and the dialog stays open.
    function saveFavourite() {
        var path = downloadModel.getAbsolutePath(saveDialog.fileName.trim())
        if (path === "") {
            warn("A favourite's name must be a file name: not empty, without \"/\" or \"\\\", and not \".\" or \"..\""
                 + ". It may be at most 255 bytes long: shorten it.")
            return
        }
        var r = request()
        if (!r)
            return
        saveDialog.visible = false
        saveClicked(r.dayFrom, r.timeFrom, r.stepsCount, r.stepSize, r.entities, path)
    }

    function refresh() {
        saveDialog.visible = false
        downloadModel.update()
        fillSteps()
        renewPeriod()
    }

    onVisibleChanged: if (visible) refresh()
    Component.onCompleted: refresh()

    Rectangle {
        id: entityFrame
        objectName: "entityList"
        x: 0
        y: 14 * Constants.scaleCoeff
        width: 180 * Constants.scaleCoeff
        height: entityChoices.count * root.cellHeight
        color: "transparent"
        radius: Constants.lightCurveRadius
        border.width: 1
        border.color: Qt.rgba(Constants.baseSelectionColor.r, Constants.baseSelectionColor.g,
                              Constants.baseSelectionColor.b, 0.5)

        Column {
            anchors.fill: parent
            Repeater {
                model: entityChoices
                delegate: Item {
                    objectName: "entity_" + model.idData
                    width: entityFrame.width
                    height: root.cellHeight

                    Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 1
                        anchors.bottomMargin: 1
                        visible: model.selectedData
                        color: Constants.baseSelectionColor
                        opacity: 0.3
                    }
                    Image {
                        id: entityIcon
                        x: 10 * Constants.scaleCoeff
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26 * Constants.scaleCoeff
                        height: width
                        source: "qrc:/assets/toolbar/normal/" + model.iconData + "@2x.png"
                    }
                    Text {
                        anchors.left: entityIcon.right
                        anchors.leftMargin: 10 * Constants.scaleCoeff
                        anchors.verticalCenter: parent.verticalCenter
                        text: model.captionData
                        color: "white"
                        font.family: Constants.baseFontName
                        font.pointSize: Constants.baseTextSize
                    }
                    Image {
                        visible: model.selectedData
                        anchors.right: parent.right
                        anchors.rightMargin: 16 * Constants.scaleCoeff
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16 * Constants.scaleCoeff
                        height: width
                        source: "qrc:/assets/common/list-checkmark-2@2x.png"
                    }
                    HighlightedRectangle {
                        anchors.fill: parent
                        isClickable: true
                        mouseArea.onClicked: entityChoices.setProperty(index, "selectedData", !model.selectedData)
                    }
                }
            }
        }
    }

    Item {
        id: rightBlock
        anchors.left: entityFrame.right
        anchors.leftMargin: 2 * root.margin
        anchors.top: entityFrame.top
        height: entityFrame.height
        width: miniMapArea.width

        Item {
            id: miniMapArea
            objectName: "miniMapArea"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.bottom: stepLabel.top
            anchors.bottomMargin: root.margin
            width: height * root.appAspectRatio

            Loader {
                id: miniMapLoader
                anchors.fill: parent
                asynchronous: true
                enabled: false
                source: "../../../map/ZarvoMiniMap.qml"
                onLoaded: {
                    item.pointNE = Qt.binding(function() { return root.mapPointNE })
                    item.pointSW = Qt.binding(function() { return root.mapPointSW })
                }
            }
            BusyIndicator {
                anchors.centerIn: parent
                width: parent.width / 4
                height: parent.height / 4
                running: miniMapLoader.status !== Loader.Ready
                visible: running
            }
        }

        Text {
            id: stepLabel
            anchors.left: parent.left
            anchors.bottom: stepSelector.top
            anchors.bottomMargin: 14 * Constants.scaleCoeff
            text: "Time Step"
            color: "white"
            font.family: Constants.baseFontName
            font.pointSize: Constants.mediumTextSize
        }

        Selector {
            id: stepSelector
            objectName: "stepSelector"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 30 * Constants.scaleCoeff
            model: stepChoices
            showFrame: true
            frameColor: Constants.baseSelectionColor
            frameOpacity: 0.5
            backgroundColor: "transparent"
            valueColor: "white"
            selectionColor: "#006295"
        }
    }

    Column {
        id: periodBlock
        anchors.top: entityFrame.bottom
        anchors.topMargin: 3 * root.margin
        anchors.left: entityFrame.left
        anchors.right: rightBlock.right
        spacing: root.margin / 2

        Text {
            text: "Forecast Period:"
            color: "white"
            opacity: 0.8
            font.family: Constants.baseFontName
            font.pointSize: Constants.mediumTextSize
        }
        Text {
            id: period
            objectName: "periodText"
            color: "white"
            font.family: Constants.baseFontName
            font.pointSize: Constants.baseTextSize
        }
        ZarvoRangeSlider {
            id: rangeSlider
            objectName: "rangeSlider"
            width: parent.width
            height: 36 * Constants.scaleCoeff
            from: 0
            to: downloadModel.forecastDuration
            stepSize: Math.max(1, stepSelector.selectedValue)
            snapMode: RangeSlider.SnapAlways
            first.value: 0
            second.value: downloadModel.forecastDuration
            solidHandle: true
            handleColor: "white"
            backgroundColor: "white"
            backgroundOpacity: 0.2
            onFirstLiveValueChanged: root.renewPeriod()
            onSecondLiveValueChanged: root.renewPeriod()
        }
    }

    Item {
        anchors.top: periodBlock.bottom
        anchors.topMargin: 2 * root.margin
        anchors.left: entityFrame.left
        anchors.right: rightBlock.right
        height: 30 * Constants.scaleCoeff

        ZarvoButton {
            objectName: "saveAsFavouriteButton"
            anchors.left: parent.left
            anchors.right: parent.horizontalCenter
            anchors.rightMargin: root.margin
            height: parent.height
            backgroundColor: "transparent"
            fontPointSize: Constants.baseTextSize
            text: "Save As Favourite"
            onClicked: root.askFavouriteName()
        }
        ZarvoButton {
            objectName: "downloadButton"
            anchors.left: parent.horizontalCenter
            anchors.leftMargin: root.margin
            anchors.right: parent.right
            height: parent.height
            fontPointSize: Constants.baseTextSize
            text: "Download"
            onClicked: root.download()
        }
    }

    SaveDialog {
        id: saveDialog
        objectName: "saveDialog"
        visible: false
        caption: "Save in Favourites as"
        mobile: root.mobile
        onSaveButtonClicked: root.saveFavourite()
        onCancelButtonClicked: visible = false
    }

    MessageBox {
        id: messageDialog
        objectName: "messageDialog"
        title: "Warning!!!"
        text: "Please, select a meteotype"
    }
}
