import QtQuick 2.12
import QtTest 1.2
import com.zarvo.skelvane.base 1.0
import com.zarvo.skelvane.controllers 1.0
import "../../qml/controls/toolbar"

Item {
    id: scene
    width: 1600
    height: 400

    // The entities of the shipped "meteoentities.json", in its order.
    readonly property var shippedOrder: [1, 2, 3, 4, 5, 6, 7, 11, 8, 12, 19, 16, 20, 18, 17, 9, 10]

    WeatherCenter { id: weatherCenter }
    DownloadCenter { id: downloadCenter }

    MainToolbar {
        id: toolbar
        width: scene.width
        height: 70
        exitButtonAvailable: false
    }
    DownloadingPanel {
        id: downloadingPanel
        y: 200
        width: 420
        visible: false
    }
    ZoomPanel {
        id: zoomPanel
        x: 500
        y: 200
        width: 44
        height: 132
    }

    // The window's reactions to the download centre's reports.
    Connections {
        target: downloadCenter
        function onDownloadStarting() { downloadingPanel.reset(); downloadingPanel.visible = true }
        function onProgress(downloadingMeteoEntities, currentVolume, totalVolume) {
            toolbar.updateDownloadingState(downloadingMeteoEntities,
                                           downloadingPanel.showProgress(currentVolume, totalVolume))
        }
        function onDownloadFailed(downloadingMeteoEntities, error) { toolbar.rollbackDownloadingState(downloadingMeteoEntities) }
        function onDownloadTerminated(downloadingMeteoEntities) { toolbar.rollbackDownloadingState(downloadingMeteoEntities) }
    }

    SignalSpy { id: meteoSpy; target: toolbar; signalName: "meteoButtonClicked" }

    TestCase {
        id: testCase
        name: "Toolbar"
        when: windowShown

        readonly property var model: toolbar.meteoButtonModel

        function types(buttons) {
            var ids = []
            for (var i = 0; i < buttons.length; ++i)
                ids.push(buttons[i].type)
            return ids
        }
        function buttonOf(type) {
            for (var i = 0; i < model.data.length; ++i)
                if (model.data[i].type === type)
                    return model.data[i]
            return null
        }
        function controlOf(type) { return findChild(toolbar, "meteoButton" + type) }
        // The width that leaves room for `buttons` meteo buttons beside the fixed ones.
        function widthFor(buttons) {
            var fixed = findChild(toolbar, "menuButton").width + findChild(toolbar, "resourceButton").width
                    + findChild(toolbar, "moreButton").width + findChild(toolbar, "clearButton").width
                    + 4 * toolbar.spacing
            return fixed + buttons * toolbar.meteoButtonWidth + toolbar.meteoButtonWidth / 2
        }
        function clickCentre(item) { mouseClick(item, item.width / 2, item.height / 2) }

        function init() {
            weatherCenter.resetCache()
            weatherCenter.resetMeteoEntityCache()
            toolbar.closeOther()
            toolbar.width = scene.width
            toolbar.exitButtonAvailable = false
            model.excludeInvisible = true
            toolbar.checkCapacity()
            meteoSpy.clear()
        }

        function test_entitiesInTheOrderOfTheShippedList() {
            compare(types(model.data), scene.shippedOrder)
            compare(types(model.toolbar), scene.shippedOrder)
            compare(model.hidden.length, 0)
            verify(!findChild(toolbar, "moreButton").visible)
            compare(controlOf(1).caption, "Wind")
            compare(controlOf(1).iconPath, "qrc:/assets/toolbar/normal/wind@2x.png")
            var row = findChild(toolbar, "meteoRow")
            compare(row.width, 17 * toolbar.meteoButtonWidth)
            // Clear follows the row directly while More is hidden.
            var clear = findChild(toolbar, "clearButton")
            compare(clear.x, row.x + row.width)
        }

        function test_theWidthDecidesWhatGoesBehindMore() {
            // Room for 16 of 17: one alone behind More would take More's place, so two go there.
            toolbar.width = widthFor(16)
            compare(model.toolbar.length, 15)
            compare(types(model.hidden), [9, 10])
            var more = findChild(toolbar, "moreButton")
            verify(more.visible)
            compare(more.caption, "More 2")
            var clear = findChild(toolbar, "clearButton")
            compare(clear.x, more.x + more.width + 5)

            toolbar.width = widthFor(17)
            compare(model.toolbar.length, 17)
            verify(!more.visible)

            toolbar.width = widthFor(5)
            compare(model.toolbar.length, 5)
            compare(more.caption, "More 12")

            // Narrower than the fixed buttons: the capacity stays.
            toolbar.width = 100
            compare(model.toolbar.length, 5)
        }

        function test_aButtonBehindMoreActivatesItsEntity() {
            toolbar.width = widthFor(8)
            compare(model.hidden.length, 9)
            var grid = findChild(toolbar, "othersGrid")
            compare(grid.height, 0)
            clickCentre(findChild(toolbar, "moreButton"))
            verify(toolbar.othersShown)
            tryCompare(grid, "height", grid.targetHeight)
            compare(grid.columns, 9)
            compare(grid.targetHeight, toolbar.height)

            var tidal = controlOf(9)
            verify(tidal !== null)
            clickCentre(tidal)
            compare(meteoSpy.count, 1)
            compare(meteoSpy.signalArguments[0][0], 9)
            compare(meteoSpy.signalArguments[0][1], MeteoButtonState.Normal)

            // The resource button closes the grid on its way to the data panel.
            var dataSpy = createTemporaryQmlObject("import QtTest 1.2; SignalSpy { signalName: \"dataButtonClicked\" }", testCase)
            dataSpy.target = toolbar
            clickCentre(findChild(toolbar, "resourceButton"))
            compare(dataSpy.count, 1)
            verify(!toolbar.othersShown)
            tryCompare(grid, "height", 0)
        }

        function test_entitiesHiddenByTheUserGetNoButton() {
            var currents = buttonOf(11)
            currents.visible = false
            try {
                model.updateData()
                verify(types(model.data).indexOf(11) < 0)
                compare(model.data.length, 16)
                model.excludeInvisible = false
                model.updateData()
                compare(types(model.data), scene.shippedOrder)
                verify(!buttonOf(11).visible)
            } finally {
                model.excludeInvisible = false
                model.updateData()
                buttonOf(11).visible = true
            }
        }

        function test_statesFromTheWeatherCache() {
            weatherCenter.importWeatherFile(weatherFixtures + "/wind_only.grb2")
            compare(buttonOf(1).state, MeteoButtonState.Downloaded)
            compare(buttonOf(5).state, MeteoButtonState.Normal)
            verify(findChild(controlOf(1), "availability").visible)
            verify(!findChild(controlOf(5), "availability").visible)

            weatherCenter.activateWeather(1)
            compare(buttonOf(1).state, MeteoButtonState.Selected)
            compare(controlOf(1).iconPath, "qrc:/assets/toolbar/disabled/wind@2x.png")
            verify(Qt.colorEqual(findChild(controlOf(1), "background").color, "#148AC7"))

            weatherCenter.importWeatherFile("file://" + weatherFixtures + "/temperature.grb2")
            weatherCenter.activateWeather(5)
            compare(buttonOf(5).state, MeteoButtonState.Selected)
            compare(buttonOf(1).state, MeteoButtonState.Downloaded)
            compare(controlOf(1).iconPath, "qrc:/assets/toolbar/normal/wind@2x.png")
            verify(Qt.colorEqual(findChild(controlOf(1), "background").color, "transparent"))

            // A click reports the entity and the state it had.
            clickCentre(controlOf(1))
            compare(meteoSpy.signalArguments[0][0], 1)
            compare(meteoSpy.signalArguments[0][1], MeteoButtonState.Downloaded)

            // A file that cannot be read changes nothing.
            weatherCenter.importWeatherFile(weatherFixtures + "/no-such-file.grb2")
            compare(buttonOf(5).state, MeteoButtonState.Selected)
        }

        function test_statesFromDownloadReports() {
            downloadCenter.downloadStarting()
            verify(downloadingPanel.visible)
            compare(downloadingPanel.percentageCaption, "0%")

            downloadCenter.progress([5, 7], 512, 2048)
            compare(buttonOf(5).state, MeteoButtonState.Downloading)
            compare(buttonOf(7).state, MeteoButtonState.Downloading)
            compare(buttonOf(5).downloadingProgress, 0.25)
            compare(downloadingPanel.percentageCaption, "25.0 %")
            compare(downloadingPanel.currentSizeCaption, "512 B")
            compare(downloadingPanel.totalSizeCaption, "2 KB")
            var pill = findChild(controlOf(5), "availability")
            var cover = findChild(controlOf(5), "progressCover")
            verify(pill.visible && cover.visible)
            verify(pill.height >= 6, "a progress bar " + pill.height + " px high")
            compare(cover.x, pill.radius + 0.25 * (pill.width - 2 * pill.radius))
            compare(cover.x + cover.width, pill.width - pill.radius)

            // A total of 0 is a download of unknown size: a running bar, never NaN.
            downloadCenter.progress([5, 7], 4096, 0)
            verify(downloadingPanel.indeterminate)
            verify(findChild(downloadingPanel, "runner").visible)
            verify(!findChild(downloadingPanel, "fill").visible)
            compare(downloadingPanel.percentageCaption, "-.-%")
            compare(downloadingPanel.currentSizeCaption, "4 KB")
            compare(buttonOf(5).downloadingProgress, 0)
            verify(!isNaN(cover.x) && !isNaN(findChild(downloadingPanel, "fill").width))
            compare(buttonOf(5).state, MeteoButtonState.Downloading)

            // A failed download puts its buttons back.
            downloadCenter.downloadFailed([5, 7], "The service did not answer")
            compare(buttonOf(5).state, MeteoButtonState.Normal)
            compare(buttonOf(7).state, MeteoButtonState.Normal)
            compare(buttonOf(5).downloadingProgress, 0)
            verify(!findChild(controlOf(5), "availability").visible)

            downloadCenter.progress([3], 1, 2)
            downloadCenter.downloadTerminated([3])
            compare(buttonOf(3).state, MeteoButtonState.Normal)

            // Progress beyond the total is shown as done.
            downloadCenter.progress([3], 3000, 2000)
            compare(buttonOf(3).downloadingProgress, 1)
            compare(downloadingPanel.percentageCaption, "100.0 %")
        }

        function test_theNextRecomputationEndsADownloadingState() {
            toolbar.updateDownloadingState([1], 0.5)
            compare(buttonOf(1).state, MeteoButtonState.Downloading)
            weatherCenter.importWeatherFile(weatherFixtures + "/wind_only.grb2")
            compare(buttonOf(1).state, MeteoButtonState.Downloaded)
        }

        function test_readableBytes_data() {
            return [
                { tag: "zero", bytes: 0, text: "0 B" },
                { tag: "bytes", bytes: 1023, text: "1023 B" },
                { tag: "kilobytes", bytes: 1536, text: "1.5 KB" },
                { tag: "a megabyte", bytes: 1048576, text: "1 MB" },
                { tag: "rounded", bytes: 1234567, text: "1.18 MB" },
                { tag: "gigabytes", bytes: 2.5 * 1024 * 1024 * 1024, text: "2.5 GB" },
                { tag: "a terabyte", bytes: Math.pow(1024, 4), text: "1 TB" }
            ]
        }
        function test_readableBytes(data) {
            compare(downloadingPanel.readableBytes(data.bytes), data.text)
        }

        function test_downloadingPanel() {
            downloadingPanel.visible = true
            downloadingPanel.showProgress(300, 1200)
            var track = findChild(downloadingPanel, "track")
            compare(findChild(downloadingPanel, "fill").width, track.width / 4)
            compare(findChild(downloadingPanel, "sizes").text, "(300 B / 1.17 KB)")
            compare(track.width, downloadingPanel.width * 0.85)
            var spy = createTemporaryQmlObject("import QtTest 1.2; SignalSpy { signalName: \"cancelClicked\" }", testCase)
            spy.target = downloadingPanel
            clickCentre(findChild(downloadingPanel, "cancelButton"))
            compare(spy.count, 1)
            downloadingPanel.visible = false
        }

        function test_zoomPanel_data() {
            return [
                { tag: "locate", button: "locateButton", signal: "locateClicked" },
                { tag: "zoom in", button: "zoomInButton", signal: "zoomInClicked" },
                { tag: "zoom out", button: "zoomOutButton", signal: "zoomOutClicked" }
            ]
        }
        function test_zoomPanel(data) {
            var spy = createTemporaryQmlObject("import QtTest 1.2; SignalSpy {}", testCase)
            spy.target = zoomPanel
            spy.signalName = data.signal
            var button = findChild(zoomPanel, data.button)
            compare(button.height, zoomPanel.height / 3)
            clickCentre(button)
            compare(spy.count, 1)
        }

        function test_fixedButtons() {
            var spies = {}
            var names = ["settingsButtonClicked", "clearButtonClicked", "exitButtonClicked"]
            for (var i = 0; i < names.length; ++i) {
                spies[names[i]] = createTemporaryQmlObject("import QtTest 1.2; SignalSpy {}", testCase)
                spies[names[i]].target = toolbar
                spies[names[i]].signalName = names[i]
            }
            clickCentre(findChild(toolbar, "menuButton"))
            clickCentre(findChild(toolbar, "clearButton"))
            var exit = findChild(toolbar, "exitButton")
            verify(!exit.visible)
            var narrowest = toolbar.minimumWidth
            toolbar.exitButtonAvailable = true
            verify(exit.visible)
            compare(toolbar.minimumWidth, narrowest + exit.width)
            compare(exit.x + exit.width, toolbar.width - 8)
            clickCentre(exit)
            compare(spies.settingsButtonClicked.count, 1)
            compare(spies.clearButtonClicked.count, 1)
            compare(spies.exitButtonClicked.count, 1)
            compare(toolbar.buttonAppSettings.width, 61)
            compare(narrowest, 61 + toolbar.selectionResolution.width + 6 * toolbar.meteoButtonWidth)
        }

        function test_aToolbarOfNoHeightHidesItsContent() {
            var menu = findChild(toolbar, "menuButton")
            toolbar.height = 0
            tryCompare(toolbar, "height", 0)
            verify(!menu.parent.visible)
            verify(!menu.parent.enabled)
            toolbar.height = 70
            tryCompare(toolbar, "height", 70)
            verify(menu.parent.visible)
        }
    }
}
