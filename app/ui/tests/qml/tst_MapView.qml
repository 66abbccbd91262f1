import QtQuick 2.12
import QtTest 1.2
import QtLocation 5.15
import QtPositioning 5.15
import com.zarvo.skelvane.qmlmodels 1.0
import "../../qml/map"
import "../../qml/controls/common/SafeText.js" as SafeText

Item {
    id: scene
    width: 1200
    height: 600

    MapSettings { id: mapSettings }

    // A buoy model as the map sees it: a list of elements and its change signal.
    QtObject {
        id: fakeBuoys
        property var data: []
        property int databaseSize: 0
        property int updates: 0
        property int connects: 0
        property int cancels: 0
        function update(pointNE, pointSW) { ++updates }
        function connectToDataSource() { ++connects }
        function cancelDownloading() { ++cancels }
        function processBuoyClick(id) {}
    }

    ZarvoMap {
        id: view
        anchors.fill: parent
        mapSettings: mapSettings
        provider: "layermaps"
        topMargin: 60
        bottomMargin: 40
        buoysModel: fakeBuoys
    }

    TestCase {
        name: "MapView"
        when: windowShown

        function buoy(id, latitude, longitude, image) {
            return { id: id, coordinate: QtPositioning.coordinate(latitude, longitude), image: image }
        }

        function symbolsOf(map) {
            var symbols = []
            for (var i = 0; i < map.mapItems.length; ++i)
                if (map.mapItems[i].buoyId !== undefined)
                    symbols.push(map.mapItems[i])
            return symbols
        }

        function test_aRegionAcrossTheAntimeridianIsCentredOnIt() {
            tryVerify(function () { return view.baseMap !== null })
            view.fitToBounds(QtPositioning.coordinate(10, -170), QtPositioning.coordinate(-10, 170))
            fuzzyCompare(Math.abs(view.baseMap.center.longitude), 180, 1e-6)
            fuzzyCompare(view.baseMap.center.latitude, 0, 1e-6)
            // Twenty degrees across: the longitude span decides in a wide view.
            var zoom = Math.log(1200 / 256 / (20 / 360)) / Math.LN2
            var latRad = Math.log((1 + Math.sin(Math.PI / 18)) / (1 - Math.sin(Math.PI / 18))) / 4
            zoom = Math.min(zoom, Math.log(500 / 256 / (2 * latRad / Math.PI)) / Math.LN2)
            fuzzyCompare(view.baseMap.zoomLevel, zoom, 1e-6)
        }

        function test_theMarginsLeaveTheRegionVisible() {
            var ne = QtPositioning.coordinate(60, 20), sw = QtPositioning.coordinate(40, 0)
            var map = view.baseMap
            // 600 pixels less the toolbar and the timeline for the latitudes, 1200 for the longitudes.
            fuzzyCompare(map.getBoundsZoomLevel(ne, sw, 1200, 500),
                         Math.min(Math.log(500 / 256 / ((map.latitudeRadians(60) - map.latitudeRadians(40)) / Math.PI)) / Math.LN2,
                                  Math.log(1200 / 256 / (20 / 360)) / Math.LN2), 1e-9)
            view.fitToBounds(ne, sw)
            fuzzyCompare(map.center.latitude, 50, 1e-6)
            fuzzyCompare(map.center.longitude, 10, 1e-6)
        }

        function test_aWorldGridIsShownFromThePrimeMeridian() {
            // A 2.5 degree grid from 0 to 357.5 E: its east corner is 2.5 W.
            view.fitToBounds(QtPositioning.coordinate(90, -2.5), QtPositioning.coordinate(-90, 0))
            fuzzyCompare(view.baseMap.center.longitude, 0, 1e-6)
        }

        function test_theRegionFrame() {
            view.showBoundsRect(true, QtPositioning.coordinate(50, 10), QtPositioning.coordinate(40, -5))
            var frame = findChild(view, "regionFrame")
            verify(frame.visible)
            compare(frame.topLeft, QtPositioning.coordinate(50, -5))
            compare(frame.bottomRight, QtPositioning.coordinate(40, 10))
            view.showBoundsRect(false, QtPositioning.coordinate(50, 10), QtPositioning.coordinate(40, -5))
            verify(!frame.visible)
        }

        function test_pickerCaptions() {
            var picker = findChild(view, "weatherPicker")
            compare(picker.caption(0, " N°", " S°"), "0 S°")
            compare(picker.caption(51.5, " N°", " S°"), "51.5 N°")
            compare(picker.caption(51.25, " N°", " S°"), "51.25 N°")
            compare(picker.caption(-0.12345, " E°", " W°"), "0.123 W°")
        }

        function test_buoySymbolsAreMovedNotRemade() {
            var map = findChild(view, "symbolsMap")
            fakeBuoys.data = [buoy(0, 50, -10, "qrc:/assets/buoy/buoy_green.png"),
                              buoy(1, 45, -20, "qrc:/assets/buoy/ship.png")]
            var first = symbolsOf(map)
            compare(first.length, 2)
            // The model makes new elements for the same buoys after a pan.
            fakeBuoys.data = [buoy(1, 46, -21, "qrc:/assets/buoy/buoy_red.png"),
                              buoy(0, 50, -10, "qrc:/assets/buoy/buoy_green.png"),
                              buoy(7, 40, -30, "qrc:/assets/buoy/buoy_yellow.png")]
            var second = symbolsOf(map)
            compare(second.length, 3)
            for (var i = 0; i < first.length; ++i)
                verify(second.indexOf(first[i]) >= 0, "symbol " + first[i].buoyId + " was made again")
            var moved = second.filter(function (item) { return item.buoyId === 1 })[0]
            compare(moved.coordinate, QtPositioning.coordinate(46, -21))
            compare(moved.image, "qrc:/assets/buoy/buoy_red.png")
            // Buoys that left the view go.
            fakeBuoys.data = [buoy(7, 40, -30, "qrc:/assets/buoy/buoy_yellow.png")]
            compare(symbolsOf(map).length, 1)
            fakeBuoys.data = []
        }

        function test_corners_afterTheMapRests() {
            fakeBuoys.updates = 0
            view.baseMap.center = QtPositioning.coordinate(20, 30)
            view.baseMap.center = QtPositioning.coordinate(21, 31)
            // Refreshed once, 300 ms after the last move.
            tryVerify(function () { return view.pointNE.isValid && view.pointNE.latitude > 21 }, 2000)
            verify(view.pointSW.latitude < 21)
            verify(view.pointNE.longitude > 31 && view.pointSW.longitude < 31)
        }

        function test_safeTextKeepsFormattingOnly() {
            compare(SafeText.sanitizedHtml('<b onclick="run()">Name</b><br/> '), "<b>Name</b><br> ")
            compare(SafeText.sanitizedHtml('<img src="http://example.com/a.png">wind'), "wind")
            compare(SafeText.sanitizedHtml('<a href="file:///etc/passwd">see</a>'), "see")
            compare(SafeText.sanitizedHtml('<script>alert(1)</script>ok<style>b{}</style>'), "ok")
            compare(SafeText.sanitizedHtml('<table border=1><tr><td style="x">3 m</td></tr></table>'),
                    "<table><tr><td>3 m</td></tr></table>")
            compare(SafeText.sanitizedHtml('a < b > c'), "a &lt; b &gt; c")
            // An unfinished tag is shown as text, never read as one.
            compare(SafeText.sanitizedHtml('x <img src="http://e.com/p.png"'), 'x &lt;img src="http://e.com/p.png"')
            verify(SafeText.isHtml("<b>x</b>"))
            verify(!SafeText.isHtml("3 < 4"))
        }
    }
}
