import QtQuick 2.12
import QtLocation 5.15
import QtPositioning 5.15

// The base chart: a transparent map that reports clicks and double-clicks with
// the coordinate under the pointer and fits itself to a forecast region.
Map {
    id: map

    signal click(var coordinate)
    signal doubleClick(var coordinate)

    color: "transparent"
    copyrightsVisible: false
    gesture.flickDeceleration: 3000

    // The size of the whole world at zoom 0, in pixels.
    readonly property real worldTileSize: 256

    function latitudeRadians(latitude) {
        var sine = Math.sin(latitude * Math.PI / 180)
        var radians = Math.log((1 + sine) / (1 - sine)) / 2
        return Math.max(Math.min(radians, Math.PI), -Math.PI) / 2
    }

    function zoomFor(pixels, world, fraction) {
        return Math.log(Math.abs(pixels / world / fraction)) / Math.LN2
    }

    // The fractional zoom level that shows the region in a view of the given size.
    function getBoundsZoomLevel(pointNE, pointSW, mapWidth, mapHeight) {
        var latFraction = (latitudeRadians(pointNE.latitude) - latitudeRadians(pointSW.latitude)) / Math.PI
        var lngDiff = pointNE.longitude - pointSW.longitude
        var lngFraction = (lngDiff < 0 ? lngDiff + 360 : lngDiff) / 360
        return Math.min(zoomFor(mapHeight, worldTileSize, latFraction),
                        zoomFor(mapWidth, worldTileSize, lngFraction),
                        maximumZoomLevel)
    }

    // Centres the map on the region at the zoom level that shows it whole; a
    // region across the 180th meridian is centred across it.
    function fitToBounds(pointNE, pointSW, mapWidth, mapHeight) {
        zoomLevel = getBoundsZoomLevel(pointNE, pointSW, mapWidth, mapHeight)
        var east = pointNE.longitude
        var west = pointSW.longitude
        if (east < west)
            east += 360
        var longitude = (east + west) / 2
        while (longitude > 180)
            longitude -= 360
        while (longitude < -180)
            longitude += 360
        center = QtPositioning.coordinate((pointNE.latitude + pointSW.latitude) / 2, longitude)
    }

    onMinimumZoomLevelChanged: {
        if (minimumZoomLevel < 3)
            minimumZoomLevel = 3
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        // The map filters its children's mouse events: a drag still pans it.
        onClicked: map.click(map.toCoordinate(Qt.point(mouse.x, mouse.y)))
        onDoubleClicked: map.doubleClick(map.toCoordinate(Qt.point(mouse.x, mouse.y)))
    }

    Component.onCompleted: {
        for (var i = 0; i < supportedMapTypes.length; ++i) {
            var type = supportedMapTypes[i]
            console.info("Map type", i, type.name, type.description, type.style)
        }
    }
}
