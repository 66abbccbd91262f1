import QtQuick 2.12
import QtTest 1.2
import QtPositioning 5.12
import "../../qml/controls/meteogramm"

Item {
    id: scene
    width: 1200
    height: 700

    MeteogrammComponent {
        id: meteogram
        anchors.fill: parent
        mainPanelWidth: 320
        location: QtPositioning.coordinate(47.3, -15.6)
    }
    SignalSpy { id: downloaded; target: meteogram; signalName: "meteoDataDownloaded" }
    SignalSpy { id: failed; target: meteogram; signalName: "meteoDataDownloadFailed" }
    SignalSpy { id: requested; target: meteogram; signalName: "requestMeteoData" }
    SignalSpy { id: declined; target: meteogram; signalName: "declineMeteoData" }

    TestCase {
        name: "Meteogramm"
        when: windowShown

        function findNamed(name) { return findChild(meteogram, name) }
        function rowValues(name) { return findNamed(name).values }

        function init() {
            testSupport.setResolution(1)
            meteogram.syncRequired = false
            meteogram.location = QtPositioning.coordinate(47.3, -15.6)
            downloaded.clear(); failed.clear(); requested.clear(); declined.clear()
        }
        function cleanup() {
            meteogram.isOpened = false
            tryCompare(findNamed("slidingPanel"), "x", -meteogram.mainPanelWidth)
        }

        function openAndWait() {
            meteogram.isOpened = true
            tryCompare(downloaded, "count", 1, 30000)
            tryCompare(findNamed("slidingPanel"), "x", 0)
        }

        function test_headerTexts_data() {
            return [
                { tag: "equator and meridian", lat: 0, lon: 0, latitude: "0 S°", longitude: "0 W°" },
                { tag: "north west", lat: 12.34560, lon: -45.1, latitude: "12.346 N°", longitude: "45.1 W°" },
                { tag: "south east", lat: -33.8688, lon: 151.2093, latitude: "33.869 S°", longitude: "151.209 E°" }
            ]
        }
        function test_headerTexts(data) {
            meteogram.location = QtPositioning.coordinate(data.lat, data.lon)
            meteogram.isOpened = true
            compare(meteogram.latitudeText, data.latitude)
            compare(meteogram.longitudeText, data.longitude)
            compare(requested.count, 1)
        }

        function test_opensWaitingThenShowsTheValues() {
            // A place of its own: nothing downloaded there yet.
            meteogram.location = QtPositioning.coordinate(47.6, -15.6)
            meteogram.isOpened = true
            verify(findNamed("waitingView").visible)
            verify(!findNamed("valuesView").visible)
            tryCompare(downloaded, "count", 1, 30000)
            verify(!findNamed("waitingView").visible)
            verify(findNamed("valuesView").visible)
            verify(meteogram.timeLabelSequence.timeLabels.length > 2)
            compare(meteogram.timelineBar.currentFrameIndex, 0)
            // The rows hold the texts of step 0, in the order of their values.
            compare(rowValues("windRow").length, 2)
            compare(rowValues("windRow")[1], meteogram.meteogram.getWindInfo(0))
            verify(rowValues("windRow")[1].indexOf("knots") > 0)
            compare(rowValues("windRow")[0], meteogram.meteogram.getWindDirectionInfo(0))
            verify(rowValues("temperatureRow")[0].indexOf("C°") > 0)
            compare(rowValues("waveRow"), ["N/A", "N/A", "N/A"])
            verify(!findNamed("sstRow").visible)
        }

        function test_reopeningAtTheSamePlaceShowsTheValuesAtOnce() {
            openAndWait()
            meteogram.isOpened = false
            tryCompare(findNamed("slidingPanel"), "x", -meteogram.mainPanelWidth)
            verify(findNamed("waitingView").visible)
            downloaded.clear()
            meteogram.isOpened = true
            // The cached values come on the next turn of the event loop,
            // once the window has set its sync flags.
            tryCompare(downloaded, "count", 1, 100)
            verify(!findNamed("waitingView").visible)
            verify(findNamed("valuesView").visible)
        }

        function test_startsAtTheStepNearestTheMapsTime() {
            openAndWait()
            var labels = meteogram.timeLabelSequence.timeLabels
            var wanted = labels[5].value
            meteogram.isOpened = false
            meteogram.syncRequired = true
            meteogram.syncTime = new Date(wanted.getTime() + 60 * 1000)
            downloaded.clear()
            meteogram.isOpened = true
            tryCompare(downloaded, "count", 1, 100)
            compare(meteogram.timelineBar.currentFrameIndex, 5)
            compare(meteogram.meteogram.stepMeteoNumber, 5)
            compare(rowValues("windRow")[1], meteogram.meteogram.getWindInfo(5))
        }

        function test_playAdvancesOnceASecondAndWraps() {
            openAndWait()
            var last = meteogram.timeLabelSequence.timeLabels.length - 1
            meteogram.timelineBar.jumpToFrame(last - 1)
            var play = findChild(findNamed("meteogramControls"), "playButton")
            mouseClick(play, play.width / 2, play.height / 2)
            // The timer fires at once, then every second.
            tryCompare(meteogram.timelineBar, "currentFrameIndex", last, 500)
            verify(findChild(findNamed("meteogramControls"), "pauseButton").visible)
            tryCompare(meteogram.timelineBar, "currentFrameIndex", 0, 1600)
            compare(rowValues("windRow")[1], meteogram.meteogram.getWindInfo(0))
            var pause = findChild(findNamed("meteogramControls"), "pauseButton")
            mouseClick(pause, pause.width / 2, pause.height / 2)
            verify(play.visible)
            wait(1200)
            compare(meteogram.timelineBar.currentFrameIndex, 0)
        }

        function test_stepButtonsMoveTheRows() {
            openAndWait()
            var forward = findChild(findNamed("meteogramControls"), "forwardButton")
            mouseClick(forward, forward.width / 2, forward.height / 2)
            compare(meteogram.timelineBar.currentFrameIndex, 1)
            compare(rowValues("temperatureRow")[0], meteogram.meteogram.getTempInfo(1))
            compare(findNamed("stepMarker").x, meteogram.meteogram.stepWidth)
        }

        function test_closingInDetailedModeLeavesIt() {
            openAndWait()
            var details = findNamed("detailsButton")
            verify(details.visible)
            mouseClick(details, details.width / 2, details.height / 2)
            verify(meteogram.isDetailedMode)
            verify(findNamed("detailedView").visible)
            verify(findNamed("valuesPanel").highlight)
            meteogram.isOpened = false
            verify(!meteogram.isDetailedMode)
            compare(declined.count, 1)
            compare(meteogram.timeLabelSequence.timeLabels.length, 0)
        }

        function test_clickOnTheDiagramPicksItsStep() {
            openAndWait()
            meteogram.isDetailedMode = true
            var item = meteogram.meteogram
            tryVerify(function() { return item.totalWidth > 0 })
            mouseClick(item, item.stepWidth * 3 + 2, item.height / 2)
            compare(item.stepMeteoNumber, 3)
            compare(meteogram.timelineBar.currentFrameIndex, 3)
            compare(rowValues("windRow")[1], item.getWindInfo(3))
        }

        function isColour(image, x, y, r, g, b, tolerance) {
            return Math.abs(image.red(x, y) - r) <= tolerance && Math.abs(image.green(x, y) - g) <= tolerance
                    && Math.abs(image.blue(x, y) - b) <= tolerance
        }
        function countColour(image, left, top, width, height, r, g, b, tolerance) {
            var count = 0
            for (var y = Math.max(0, top); y < Math.min(image.height, top + height); ++y)
                for (var x = Math.max(0, left); x < Math.min(image.width, left + width); ++x)
                    if (isColour(image, x, y, r, g, b, tolerance))
                        ++count
            return count
        }

        function test_detailedDrawingWithItsScalesAndBars() {
            openAndWait()
            meteogram.isDetailedMode = true
            var item = meteogram.meteogram
            tryVerify(function() { return item.totalWidth > 0 && item.height > 0 })
            wait(500)
            var image = grabImage(meteogram)
            image.save(testSupport.screenshotPath("meteogram-detailed.png"))
            var origin = item.mapToItem(meteogram, 0, 0)
            var h = item.height
            var count = meteogram.timeLabelSequence.timeLabels.length
            // Column backgrounds alternate where nothing else is drawn (left of the first curve points).
            var scaleRight = findNamed("temperatureScale").mapToItem(meteogram, 40, 0).x
            var y = origin.y + Math.floor(h / 5) + 12
            verify(isColour(image, scaleRight + 2, y, 19, 44, 64, 3) || isColour(image, scaleRight + 2, y, 10, 34, 56, 3))
            // The temperature axis (orange) on the left, the pressure axis (red) on the right.
            var temperatureScale = findNamed("temperatureScale").mapToItem(meteogram, 0, 0)
            verify(countColour(image, temperatureScale.x, temperatureScale.y, 40, h, 241, 140, 22, 30) > 30)
            var pressureScale = findNamed("pressureScale").mapToItem(meteogram, 0, 0)
            verify(countColour(image, pressureScale.x, pressureScale.y, 40, h, 246, 74, 74, 30) > 30)
            // The black grid crosses the diagram.
            var black = 0
            for (var gy = origin.y + h / 5; gy < origin.y + 4 * h / 5; ++gy)
                if (isColour(image, scaleRight + 2, Math.floor(gy), 0, 0, 0, 10))
                    ++black
            verify(black > 10)
            // A bar where the step has precipitation, as high as its share of the largest, none where it has none.
            var largest = 0
            for (var j = 0; j < count; ++j)
                largest = Math.max(largest, parseFloat(item.getPrecipInfo(j)) || 0)
            var bars = 0
            var bottom = origin.y + Math.floor(4 * h / 5)
            for (var i = 0; origin.x + (i + 1) * item.stepWidth < pressureScale.x; ++i) {
                var x = origin.x + i * item.stepWidth + 2
                if (x < scaleRight)
                    continue
                var rain = parseFloat(item.getPrecipInfo(i))
                var barHeight = largest > 0 ? Math.floor(h / 5 * rain / largest) : 0
                if (barHeight >= 4) {
                    // The curves may cross a bar.
                    verify(countColour(image, x, bottom - barHeight + 1, 1, barHeight - 3, 20, 138, 199, 2)
                           >= 0.8 * (barHeight - 3), "bar of step " + i)
                    compare(countColour(image, x, bottom - barHeight - 3, 1, 2, 20, 138, 199, 2), 0,
                            "top of the bar of step " + i)
                    ++bars
                } else if (rain === 0) {
                    compare(countColour(image, x, bottom - 10, 3, 8, 20, 138, 199, 2), 0, "no bar at step " + i)
                }
            }
            console.info("meteogram steps with a bar:", bars)
        }

        function test_aFailedDownloadClosesThePanelAndWaitsAgain() {
            // The wave resource does not reach the Pacific: no download, a failure.
            testSupport.setResolution(12)
            meteogram.location = QtPositioning.coordinate(10, -150)
            meteogram.isOpened = true
            failed.wait(30000)
            // The meteogram's own reason goes with the failure.
            verify(failed.signalArguments[0][0].length > 0)
            compare(meteogram.isOpened, false)
            compare(downloaded.count, 0)
            tryCompare(findNamed("slidingPanel"), "x", -meteogram.mainPanelWidth)
            verify(findNamed("waitingView").visible)
        }
    }
}
