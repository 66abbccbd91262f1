import QtQuick 2.12
import QtPositioning 5.15

// Finds where the user is, for the locate button. The position source is made
// at the first request: making it probes the system's positioning plug-ins,
// which log when they find no device, so a user who never asks sees none of
// that. Each request asks for one update; when the system has no positioning
// method the source reads the NMEA log in the user's data instead. A source
// that cannot answer leaves the locator Unavailable and is reported once per
// fault, not at every request.
Item {
    id: root

    enum Status { Idle, Locating, Located, Unavailable }

    // The NMEA log read when the system has no positioning method.
    property url nmeaLogFile
    // Makes the position source (tests put one of their own here).
    property Component sourceComponent: Component { PositionSource { active: false } }
    // How long a request may wait for a position.
    property int timeoutMs: 20000
    property int status: PositionLocator.Idle
    // The source once made; null before the first request.
    property var source: null

    // The position to show: the last known one at once, a fresh one when it comes.
    signal located(var coordinate)

    property string lastReport: ""

    function methodsCaption(methods) {
        switch (methods) {
        case PositionSource.SatellitePositioningMethods: return "Satellite"
        case PositionSource.NoPositioningMethods: return "Not available"
        case PositionSource.NonSatellitePositioningMethods: return "Non-satellite"
        case PositionSource.AllPositioningMethods: return "All/multiple"
        default: return "source error"
        }
    }

    // A fault is written once, until another one (or a position) comes.
    function reportOnce(text) {
        if (text === lastReport)
            return
        lastReport = text
        console.warn(text)
    }

    function giveUp() {
        waiting.stop()
        status = PositionLocator.Unavailable
    }

    function locate() {
        if (!source)
            source = sourceComponent.createObject(root)
        if (!source) {
            reportOnce("No position source")
            giveUp()
            return
        }
        var methods = source.supportedPositioningMethods
        console.info("Positioning methods:", methodsCaption(methods))
        if (methods === PositionSource.NoPositioningMethods
                && (!source.valid || source.nmeaSource.toString() !== nmeaLogFile.toString())) {
            // Set anew, so that a log that has appeared since the last
            // request is read: the source looks for the file only when its
            // name changes.
            source.nmeaSource = ""
            source.nmeaSource = nmeaLogFile
        }
        if (!source.valid) {
            reportOnce("No position: the system has no positioning method and there is no position log at "
                       + nmeaLogFile)
            giveUp()
            return
        }
        status = PositionLocator.Locating
        waiting.restart()
        source.update()
        var known = source.position.coordinate
        if (status === PositionLocator.Locating && known && known.isValid)
            located(known)
    }

    Timer {
        id: waiting
        interval: root.timeoutMs
        onTriggered: {
            root.reportOnce("No position within " + root.timeoutMs + " ms")
            root.giveUp()
        }
    }

    Connections {
        target: root.source
        ignoreUnknownSignals: true
        function onPositionChanged() {
            var coordinate = root.source.position.coordinate
            if (root.status !== PositionLocator.Locating || !coordinate || !coordinate.isValid)
                return
            waiting.stop()
            root.lastReport = ""
            root.status = PositionLocator.Located
            root.located(coordinate)
        }
        function onSourceErrorChanged() {
            if (root.source.sourceError === PositionSource.NoError)
                return
            root.reportOnce("Source error: " + root.source.sourceError)
            if (root.status === PositionLocator.Locating)
                root.giveUp()
        }
        function onUpdateTimeout() {
            if (root.status === PositionLocator.Locating) {
                root.reportOnce("The position source gave no position in time")
                root.giveUp()
            }
        }
    }
}
