import QtQuick 2.12
import QtTest 1.2
import QtPositioning 5.15
import "../../qml/map"
import "../../qml/controls/toolbar"

Item {
    id: scene
    width: 200
    height: 200

    // A position source whose answers the test decides, with the members the
    // locator uses of Qt's PositionSource.
    Component {
        id: scriptedSource
        QtObject {
            property int supportedPositioningMethods: PositionSource.NoPositioningMethods
            property url nmeaSource
            // Whether a source stands behind it; a missing log leaves none.
            property bool valid: supportedPositioningMethods !== PositionSource.NoPositioningMethods
            property int sourceError: PositionSource.NoError
            property var position: ({ coordinate: QtPositioning.coordinate() })
            property int updates: 0
            signal updateTimeout()
            function update() { ++updates }
            onNmeaSourceChanged: valid = false
        }
    }

    // Qt's own source as the program makes it.
    Component {
        id: systemSource
        PositionSource { active: false }
    }

    // Qt's own source reading a logged NMEA track: 43°17.5' N, 5°22' E.
    Component {
        id: loggedTrack
        PositionSource { nmeaSource: Qt.resolvedUrl("../fixtures/old-port.nmea") }
    }

    ZoomPanel {
        id: zoomPanel
        width: 44
        height: 132
        locateAvailable: locator.status !== PositionLocator.Unavailable
        onLocateClicked: locator.locate()
    }

    PositionLocator {
        id: locator
        nmeaLogFile: "file:///nonexistent/nmealog.txt"
    }
    SignalSpy { id: locatedSpy; target: locator; signalName: "located" }

    TestCase {
        name: "PositionLocator"
        when: windowShown

        function init() {
            if (locator.source)
                locator.source.destroy()
            locator.source = null
            locator.sourceComponent = scriptedSource
            locator.status = PositionLocator.Idle
            locator.lastReport = ""
            locator.timeoutMs = 20000
            locatedSpy.clear()
        }

        // The locator over a scripted source with these methods.
        function useSource(methods) {
            locator.source = scriptedSource.createObject(locator, { supportedPositioningMethods: methods })
            return locator.source
        }

        function linesWith(lines, text) {
            return lines.filter(function (line) { return line.indexOf(text) >= 0 }).length
        }

        function clickLocate() {
            var button = findChild(zoomPanel, "locateButton")
            mouseClick(button, button.width / 2, button.height / 2)
        }

        // Without any positioning method and without a log: a dimmed button
        // and one line in the log, however often it is clicked.
        function test_noPositionAnywhere() {
            var icon = findChild(findChild(zoomPanel, "locateButton"), "icon")
            compare(icon.opacity, 1.0)
            warningLog.start()
            var logged = []
            try {
                clickLocate()
                clickLocate()
                clickLocate()
            } finally {
                logged = warningLog.stop()
            }
            compare(locator.status, PositionLocator.Unavailable)
            compare(locator.source.nmeaSource, locator.nmeaLogFile)
            compare(locator.source.updates, 0)
            compare(logged.length, 1, logged.join("\n"))
            compare(linesWith(logged, "nmealog.txt"), 1)
            compare(locatedSpy.count, 0)
            verify(icon.opacity < 0.5)
        }

        // A source that fails while asked: reported once per fault.
        function test_sourceErrorsAreReportedOnce() {
            useSource(PositionSource.AllPositioningMethods)
            warningLog.start()
            var logged = []
            try {
                for (var i = 0; i < 3; ++i) {
                    locator.locate()
                    compare(locator.status, PositionLocator.Locating)
                    locator.source.sourceError = PositionSource.NoError
                    locator.source.sourceError = PositionSource.AccessError
                    compare(locator.status, PositionLocator.Unavailable)
                }
                locator.locate()
                locator.source.sourceError = PositionSource.ClosedError
            } finally {
                logged = warningLog.stop()
            }
            compare(linesWith(logged, "Source error: " + PositionSource.AccessError), 1)
            compare(linesWith(logged, "Source error: " + PositionSource.ClosedError), 1)
            compare(logged.length, 2, logged.join("\n"))
        }

        function test_aPositionCentresTheMapOnce() {
            var source = useSource(PositionSource.SatellitePositioningMethods)
            locator.locate()
            compare(locator.status, PositionLocator.Locating)
            compare(source.updates, 1)
            source.position = { coordinate: QtPositioning.coordinate(54.3, 10.1) }
            compare(locator.status, PositionLocator.Located)
            compare(locatedSpy.count, 1)
            compare(locatedSpy.signalArguments[0][0].latitude, 54.3)
            // Later positions of the source move nothing until the next click.
            source.position = { coordinate: QtPositioning.coordinate(55.0, 11.0) }
            compare(locatedSpy.count, 1)
            // A known position is shown at once while a fresh one is asked for.
            locator.locate()
            compare(locatedSpy.count, 2)
            compare(locatedSpy.signalArguments[1][0].latitude, 55.0)
        }

        function test_noAnswerInTimeIsUnavailable() {
            useSource(PositionSource.SatellitePositioningMethods)
            locator.timeoutMs = 50
            locator.locate()
            compare(locator.status, PositionLocator.Locating)
            tryCompare(locator, "status", PositionLocator.Unavailable, 2000)
            // The source's own time-out says the same.
            locator.timeoutMs = 20000
            locator.locate()
            locator.source.updateTimeout()
            compare(locator.status, PositionLocator.Unavailable)
        }

        // Qt's position source over a logged track, as a user with a log has it.
        function test_aLoggedTrackIsFound() {
            locator.sourceComponent = loggedTrack
            locator.locate()
            tryCompare(locator, "status", PositionLocator.Located, 10000)
            verify(locatedSpy.count >= 1)
            var found = locatedSpy.signalArguments[locatedSpy.count - 1][0]
            fuzzyCompare(found.latitude, 43 + 17.5 / 60, 1e-6)
            fuzzyCompare(found.longitude, 5 + 22 / 60, 1e-6)
        }

        // A log that appears after a request that found none is read at the
        // next request.
        function test_aLogThatAppearsLaterIsRead() {
            var log = testHome + "/later/nmealog.txt"
            var before = locator.nmeaLogFile
            locator.sourceComponent = systemSource
            locator.nmeaLogFile = "file://" + log
            try {
                warningLog.start()
                locator.locate()
                warningLog.stop()
                if (locator.source.supportedPositioningMethods !== PositionSource.NoPositioningMethods)
                    skip("this system has a positioning method of its own")
                compare(locator.status, PositionLocator.Unavailable)
                verify(testFiles.copy(Qt.resolvedUrl("../fixtures/old-port.nmea").toString().replace("file://", ""),
                                      log) !== "")
                locator.locate()
                tryCompare(locator, "status", PositionLocator.Located, 10000)
                fuzzyCompare(locatedSpy.signalArguments[locatedSpy.count - 1][0].latitude, 43 + 17.5 / 60, 1e-6)
            } finally {
                locator.nmeaLogFile = before
            }
        }
    }
}
