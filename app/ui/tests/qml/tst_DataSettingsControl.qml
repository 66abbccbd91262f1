import QtQuick 2.12
import QtTest 1.2
import QtPositioning 5.12
import com.zarvo.skelvane.base 1.0
import com.zarvo.skelvane.controllers 1.0
import com.zarvo.skelvane.qmlmodels 1.0
import "../../qml/config"
import "../../qml/controls/settings"

Item {
    id: scene
    width: 1280
    height: 800

    Component {
        id: panelMaker
        DataSettingsControl {
            width: 1280
            height: 800
            visible: true
            mapPointNE: QtPositioning.coordinate(50, 10)
            mapPointSW: QtPositioning.coordinate(40, -6)
        }
    }
    WeatherCenter { id: weatherCenter }
    AdvancedDownloadModel { id: names }

    SignalSpy { id: importSpy; signalName: "importFileClicked" }
    SignalSpy { id: closedSpy; signalName: "closed" }
    SignalSpy { id: resourceSpy; signalName: "resourceClicked" }
    SignalSpy { id: advancedSpy; signalName: "advancedDownloadClicked" }
    SignalSpy { id: favouriteSpy; signalName: "openFavoriteFileClicked" }

    TestCase {
        name: "DataSettingsControl"
        when: windowShown
        property var panel

        function init() {
            panel = createTemporaryObject(panelMaker, scene)
            var spies = [importSpy, closedSpy, resourceSpy, advancedSpy, favouriteSpy]
            for (var i = 0; i < spies.length; ++i) {
                spies[i].clear()
                spies[i].target = panel
            }
            waitForRendering(panel)
        }

        function row(id) { return findChild(panel, "row" + id) }
        function page() { return panel.currentPage }

        function test_opensOnTheResources() {
            compare(panel.selectedItemId, 2)
            compare(panel.headerText, "Zarvo Forecast")
            compare(page().objectName, "resourcesPage")
            verify(page().resources.highlightActiveResource)
        }

        function test_importRowIsAnActionNotAPage() {
            mouseClick(row(4))
            compare(page().objectName, "advancedPage")
            mouseClick(row(7))
            compare(importSpy.count, 1)
            compare(panel.selectedItemId, 4)
            compare(page().objectName, "advancedPage")
        }

        function test_rowsShowTheirPages_data() {
            return [
                { tag: "favourites", id: 3, page: "favouritesPage", header: "Favourites" },
                { tag: "advanced", id: 4, page: "advancedPage", header: "Advanced Download" },
                { tag: "saved files", id: 6, page: "downloadsPage", header: "Saved Files" },
                { tag: "resources", id: 2, page: "resourcesPage", header: "Zarvo Forecast" },
            ]
        }
        function test_rowsShowTheirPages(data) {
            if (data.id === 2)
                mouseClick(row(3))
            mouseClick(row(data.id))
            compare(panel.selectedItemId, data.id)
            compare(page().objectName, data.page)
            compare(panel.headerText, data.header)
            var inset = Constants.isHighResolution ? 48 : 12
            var content = page().children[0]
            compare(content.anchors.leftMargin, inset)
        }

        function test_resourceChosenIsReportedThenThePanelCloses() {
            var element = Qt.createQmlObject("import QtQuick 2.12; QtObject { property int tag: 12 }", panel)
            var order = []
            panel.resourceClicked.connect(function() { order.push("resource") })
            panel.closed.connect(function() { order.push("closed") })
            page().resources.resourceClicked(element)
            compare(order, ["resource", "closed"])
            compare(resourceSpy.signalArguments[0][0].tag, 12)
        }

        function test_advancedPageSignalsPassThrough() {
            mouseClick(row(4))
            var advanced = page().advanced
            advanced.downloadClicked(1, 6, 10, 6, [1, 3])
            compare(advancedSpy.count, 1)
            compare(advancedSpy.signalArguments[0][2], 10)
        }

        function test_favouriteRoundTripThroughTheRealLists() {
            var path = names.getAbsolutePath("tst-trip")
            verify(path !== "")
            weatherCenter.saveCustomForecastFile(path, QtPositioning.coordinate(50, 10), QtPositioning.coordinate(40, -6),
                                                 0, 6, 3, 8, [MeteoEntityId.Wind])
            mouseClick(row(3))
            var repository = page().repository
            compare(repository.selectedMeteoFile.fileName, "tst-trip")
            mouseClick(findChild(repository, "openButton"))
            compare(favouriteSpy.count, 1)
            compare(favouriteSpy.signalArguments[0][0], path)
            mouseClick(findChild(repository, "deleteButton"))
            tryCompare(repository, "count", 0)
            verify(findChild(repository, "emptyState").visible)
            compare(findChild(repository, "emptyCaption").text, "No favourite items")
            compare(panel.favouriteFiles.data.length, 0)
        }
    }
}

