import QtQuick 2.12
import QtLocation 5.12
import QtPositioning 5.12
import com.zarvo.skelvane.qmlmodels 1.0

// A small, non-interactive copy of the main chart framed on a given area:
// the same provider, map type and label overlay as the main map.
Item {
    id: root
    property var pointNE
    property var pointSW
    readonly property string provider: mapSettings.provider
    readonly property bool outline: mapSettings.showLabels
    readonly property int mapType: mapSettings.type
    property var baseMap: null
    property var labelsMap: null
    property var mapParameters: null
    property var labelParameters: null

    MapSettings { id: mapSettings }

    Item { id: basePlaceholder; anchors.fill: parent }
    Item { id: labelsPlaceholder; anchors.fill: parent }

    function parametersOf(entries) {
        var made = []
        for (var name in entries)
            made.push(Qt.createQmlObject('import QtLocation 5.12; PluginParameter {}', root))
        var i = 0
        for (var key in entries) {
            made[i].name = key
            made[i].value = String(entries[key])
            ++i
        }
        return made
    }

    function makePlugin(name, parameters) {
        var plugin = Qt.createQmlObject('import QtLocation 5.12; Plugin {}', root)
        plugin.name = name
        if (parameters && parameters.length > 0)
            plugin.parameters = parameters
        return plugin
    }

    function fit() {
        if (baseMap && pointNE && pointSW && pointNE.isValid && pointSW.isValid && width > 0 && height > 0)
            baseMap.fitToBounds(pointNE, pointSW, width, height)
    }

    function rebuildBaseMap() {
        if (provider === "")
            return
        if (mapParameters === null)
            mapParameters = parametersOf(mapSettings.mapParametres)
        var plugin = makePlugin(provider, mapParameters)
        if (baseMap)
            baseMap.destroy()
        var component = Qt.createComponent("MapComponent.qml")
        if (component.status !== Component.Ready) {
            console.warn("ZarvoMiniMap:", component.errorString())
            return
        }
        baseMap = component.createObject(basePlaceholder, { "anchors.fill": basePlaceholder, "plugin": plugin })
        baseMap.gesture.enabled = false
        baseMap.zoomLevel = mapSettings.zoom
        baseMap.center = mapSettings.center
        applyMapType()
        baseMap.focus = true
        fit()
    }

    function applyMapType() {
        if (baseMap && mapType >= 0 && mapType < baseMap.supportedMapTypes.length)
            baseMap.activeMapType = baseMap.supportedMapTypes[mapType]
    }

    function updateLabels() {
        if (outline && labelsMap === null && baseMap !== null) {
            if (labelParameters === null)
                labelParameters = parametersOf({ "zarvomaps.tiles.folder": mapSettings.labelsFolder })
            labelsMap = labelsComponent.createObject(labelsPlaceholder, { "plugin": makePlugin(provider, labelParameters) })
        }
    }

    Component {
        id: labelsComponent
        Map {
            anchors.fill: parent
            color: "transparent"
            gesture.enabled: false
            enabled: false
            visible: root.outline
            center: root.baseMap ? root.baseMap.center : QtPositioning.coordinate()
            zoomLevel: root.baseMap ? root.baseMap.zoomLevel : 0
            copyrightsVisible: false
            Component.onCompleted: if (supportedMapTypes.length > 1) activeMapType = supportedMapTypes[1]
        }
    }

    onProviderChanged: rebuildBaseMap()
    onMapTypeChanged: applyMapType()
    onOutlineChanged: updateLabels()
    onPointNEChanged: fit()
    onPointSWChanged: fit()
    onWidthChanged: fit()
    onHeightChanged: fit()
    Connections {
        target: mapSettings
        function onCenterChanged() { if (root.baseMap) root.baseMap.center = mapSettings.center }
    }
    Component.onCompleted: {
        rebuildBaseMap()
        updateLabels()
    }
}
