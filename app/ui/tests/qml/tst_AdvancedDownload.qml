import QtQuick 2.12
import QtTest 1.2
import QtPositioning 5.12
import com.zarvo.skelvane.base 1.0
import "../../qml/config"
import "../../qml/controls/settings/data"

Item {
    id: scene
    width: 1000
    height: 700

    Component {
        id: pageMaker
        AdvancedDownloadSettings {
            width: 1000
            height: 700
            mapPointNE: QtPositioning.coordinate(50, 10)
            mapPointSW: QtPositioning.coordinate(40, -5)
        }
    }

    SignalSpy { id: downloadSpy; signalName: "downloadClicked" }
    SignalSpy { id: saveSpy; signalName: "saveClicked" }

    TestCase {
        name: "AdvancedDownload"
        when: windowShown
        property var page

        function init() {
            page = createTemporaryObject(pageMaker, scene)
            downloadSpy.clear()
            downloadSpy.target = page
            saveSpy.clear()
            saveSpy.target = page
        }
        function cleanup() {
            page.messageDialog.close()
        }

        function clickNamed(name) {
            var item = findChild(page, name)
            verify(item, name)
            mouseClick(item)
        }
        function toggleEntity(id) { clickNamed("entity_" + id) }
        function setRange(first, second) {
            page.rangeSlider.first.value = first
            page.rangeSlider.second.value = second
        }

        function test_stepLists_data() {
            return [
                { tag: "one hour", step: 1, ids: [1, 3, 6] },
                { tag: "three hours", step: 3, ids: [3, 6] },
                { tag: "six hours", step: 6, ids: [6] },
                { tag: "any other step", step: 12, ids: [6] },
                { tag: "no step", step: 0, ids: [6] },
            ]
        }
        function test_stepLists(row) {
            var rows = page.stepRows(row.step)
            compare(rows.map(function(r) { return r.idData }), row.ids)
        }

        function test_startState() {
            compare(page.selectedEntities(), [MeteoEntityId.Wind])
            compare(page.rangeSlider.first.value, 0)
            compare(page.rangeSlider.second.value, page.model.forecastDuration)
            verify(page.model.forecastDuration > 0)
            compare(page.stepSelector.selectedValue, page.stepRows(page.model.forecastStep)[0].idData)
            compare(page.periodText, page.model.forecastHourToTimeLabel(0) + " - "
                    + page.model.forecastHourToTimeLabel(page.model.forecastDuration))
            verify(!page.saveDialog.visible)
        }

        function test_downloadReportsTheRequest_data() {
            return [
                { tag: "30 to 90 hours by 6", first: 30, second: 90, step: 6, expected: [1, 6, 10, 6] },
                { tag: "the whole span by 3", first: 0, second: 240, step: 3, expected: [0, 0, 80, 3] },
                { tag: "one time only", first: 48, second: 48, step: 6, expected: [2, 0, 0, 6] },
                { tag: "steps are truncated", first: 0, second: 10, step: 6, expected: [0, 0, 1, 6] },
            ]
        }
        function test_downloadReportsTheRequest(row) {
            page.rangeSlider.to = 240
            page.stepSelector.selectedValue = row.step
            setRange(row.first, row.second)
            toggleEntity(MeteoEntityId.SST)
            toggleEntity(MeteoEntityId.Pressure)
            clickNamed("downloadButton")
            compare(downloadSpy.count, 1)
            var args = downloadSpy.signalArguments[0]
            compare([args[0], args[1], args[2], args[3]], row.expected)
            // Entities in the order of the list, not of the clicks.
            compare(Array.from(args[4]), [MeteoEntityId.Wind, MeteoEntityId.Pressure, MeteoEntityId.SST])
        }

        function test_noEntityWarnsAndReportsNothing() {
            toggleEntity(MeteoEntityId.Wind)
            compare(page.selectedEntities(), [])
            clickNamed("downloadButton")
            verify(page.messageDialog.visible)
            compare(page.messageDialog.title, "Warning!!!")
            compare(page.messageDialog.text, "Please, select a meteotype")
            page.messageDialog.close()
            clickNamed("saveAsFavouriteButton")
            verify(page.messageDialog.visible)
            verify(!page.saveDialog.visible)
            compare(downloadSpy.count, 0)
            compare(saveSpy.count, 0)
        }

        function test_zeroStepIsRefused() {
            page.stepSelector.selectedValue = 0
            clickNamed("downloadButton")
            compare(downloadSpy.count, 0)
            verify(page.messageDialog.visible)
            compare(page.messageDialog.text, "Please, select a time step")
        }

        function test_saveDialogNameRules() {
            clickNamed("saveAsFavouriteButton")
            verify(page.saveDialog.visible)
            compare(page.saveDialog.caption, "Save in Favourites as")
            verify(page.saveDialog.fileName.indexOf("custom_forecast_") === 0, page.saveDialog.fileName)
            var save = findChild(page.saveDialog, "saveButton")
            verify(save.enabled)
            page.saveDialog.fileName = ""
            verify(!save.enabled)
            page.saveDialog.fileName = "   "
            verify(!save.enabled)
            page.saveDialog.fileName = "x"
            verify(save.enabled)
            clickNamed("cancelButton")
            verify(!page.saveDialog.visible)
        }

        function test_favouriteNameMustBeAFileName_data() {
            return [
                { tag: "parent folder", name: "../outside" },
                { tag: "nested", name: "a/b" },
                { tag: "backslash", name: "a\\b" },
                { tag: "dot dot", name: ".." },
                { tag: "absolute", name: "/tmp/x" },
            ]
        }
        function test_favouriteNameMustBeAFileName(row) {
            clickNamed("saveAsFavouriteButton")
            page.saveDialog.fileName = row.name
            clickNamed("saveButton")
            compare(saveSpy.count, 0)
            verify(page.messageDialog.visible)
            verify(page.messageDialog.text.indexOf("file name") >= 0, page.messageDialog.text)
            verify(page.saveDialog.visible, "the dialog stays open for another name")
        }

        function test_saveReportsTheRequestAndPath() {
            page.stepSelector.selectedValue = 6
            setRange(30, 90)
            clickNamed("saveAsFavouriteButton")
            page.saveDialog.fileName = "  Biscay crossing  "
            clickNamed("saveButton")
            compare(saveSpy.count, 1)
            var args = saveSpy.signalArguments[0]
            compare([args[0], args[1], args[2], args[3]], [1, 6, 10, 6])
            compare(Array.from(args[4]), [MeteoEntityId.Wind])
            compare(args[5], page.model.getAbsolutePath("Biscay crossing"))
            verify(/\/favourites\/Biscay crossing$/.test(args[5]), args[5])
            verify(!page.saveDialog.visible)
        }

        function test_closeCrossHidesTheDialog() {
            clickNamed("saveAsFavouriteButton")
            mouseClick(findChild(page.saveDialog, "closeCross"))
            verify(!page.saveDialog.visible)
            compare(saveSpy.count, 0)
        }

        function test_periodFollowsTheHandles() {
            page.rangeSlider.to = 240
            page.stepSelector.selectedValue = 6
            setRange(24, 72)
            compare(page.periodText, page.model.forecastHourToTimeLabel(24) + " - "
                    + page.model.forecastHourToTimeLabel(72))
        }

        function test_becomingVisibleHidesTheDialog() {
            clickNamed("saveAsFavouriteButton")
            page.visible = false
            page.visible = true
            verify(!page.saveDialog.visible)
        }
    }
}
