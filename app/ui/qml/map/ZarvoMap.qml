import QtQuick 2.12
import QtQuick.Controls 2.12 as Controls
import QtLocation 5.15
import QtPositioning 5.15
import com.zarvo.skelvane.views 1.0
import com.zarvo.skelvane.qmlmodels 1.0
import "../config"
import "../controls/toolbar"

// The chart with everything drawn over it, moving together: the base map of
// the chosen provider, the weather layer, the coastline labels, and the
// symbols layer with the buoys, the weather picker and the region frame.
Item {
    id: view

    // The corners of the view, refreshed once the map has rested.
    property var pointNE: QtPositioning.coordinate()
    property var pointSW: QtPositioning.coordinate()
    property string provider: ""
    property int mapType: 0
    property bool outline: false
    property var baseMap: null
    property var outlineMap: null
    property var baseMapParametres: []
    property var outlineParameters: []
    property int topMargin: 0
    property int bottomMargin: 0
    // The main window's map settings: provider, type, view, labels folder and plug-in parameters.
    property var mapSettings: null
    // The buoy model of the symbols layer.
    property var buoysModel: buoysDataModel
    property alias weatherMap: weatherLayer
    property alias meteogramActive: picker.meteogramActive
    property alias weatherPickerLocation: picker.coordinate
    property alias buoyInfoDialog: buoyDialog

    signal fileOpened(var timelabels)
    signal fileClosed()
    signal frameRendered(int frameIndex)
    signal slideShowStarted()
    signal slideShowStopped()
    signal weatherPickerChevronClicked()
    signal baseMapClicked(var coordinate)
    // The buoys could not be downloaded or read: the layer is off again.
    signal buoysFailed(string message)

    function fitToBounds(pointNE, pointSW) {
        if (!baseMap)
            return
        baseMap.fitToBounds(pointNE, pointSW, width, height - (topMargin + bottomMargin))
        // A grid around the whole globe has no middle: it is shown from the
        // prime meridian rather than from wherever its first column lies.
        var span = pointNE.longitude - pointSW.longitude
        if ((span < 0 ? span + 360 : span) > 300)
            baseMap.center = QtPositioning.coordinate(baseMap.center.latitude, 0)
    }

    function showBoundsRect(show, pointNE, pointSW) {
        if (show) {
            regionFrame.topLeft = QtPositioning.coordinate(pointNE.latitude, pointSW.longitude)
            regionFrame.bottomRight = QtPositioning.coordinate(pointSW.latitude, pointNE.longitude)
        }
        regionFrame.visible = show
    }

    function toCoordinate(point) {
        return baseMap ? baseMap.toCoordinate(point, false) : QtPositioning.coordinate(0, 0)
    }

    function mapGeometryChanged() {
        geometryTimer.restart()
    }

    function refreshCorners() {
        if (!baseMap)
            return false
        pointNE = toCoordinate(Qt.point(width, 0))
        pointSW = toCoordinate(Qt.point(0, height))
        return true
    }

    // The plug-in parameters of the map settings, made once and reused.
    function pluginParameters() {
        if (baseMapParametres.length === 0 && mapSettings) {
            var values = mapSettings.mapParametres
            var list = []
            for (var name in values)
                list.push(parameterComponent.createObject(view, { name: name, value: values[name] }))
            baseMapParametres = list
        }
        return baseMapParametres
    }

    function makePlugin(name, parameters) {
        return parameters.length > 0 ? pluginComponent.createObject(view, { name: name, parameters: parameters })
                                     : pluginComponent.createObject(view, { name: name })
    }

    function applyMapType(map, index) {
        if (map && index >= 0 && index < map.supportedMapTypes.length)
            map.activeMapType = map.supportedMapTypes[index]
    }

    function createBaseMap() {
        if (!mapSettings || provider.length === 0 || (baseMap && baseMap.plugin.name === provider))
            return
        var plugin = makePlugin(provider, pluginParameters())
        if (baseMap) {
            var old = baseMap
            baseMap = null
            old.destroy()
        }
        var map = baseMapComponent.createObject(basePlaceholder, { plugin: plugin })
        if (!map) {
            console.warn("The base map of", provider, "cannot be made")
            return
        }
        map.gesture.enabled = true
        map.gesture.acceptedGestures = MapGestureArea.PinchGesture | MapGestureArea.PanGesture
        map.zoomLevel = mapSettings.zoom
        if (mapSettings.center.isValid)
            map.center = mapSettings.center
        map.zoomLevelChanged.connect(function () { if (mapSettings) mapSettings.zoom = map.zoomLevel })
        map.centerChanged.connect(function () { if (mapSettings) mapSettings.center = map.center })
        map.doubleClick.connect(function (coordinate) {
            if (pickerSettings.active)
                picker.coordinate = coordinate
        })
        map.click.connect(function (coordinate) { view.baseMapClicked(coordinate) })
        applyMapType(map, mapType)
        map.supportedMapTypesChanged.connect(function () { view.applyMapType(map, view.mapType) })
        map.forceActiveFocus()
        baseMap = map
    }

    function createOutlineMap() {
        if (!outline || outlineMap || !mapSettings)
            return
        if (outlineParameters.length === 0)
            outlineParameters = [parameterComponent.createObject(view, { name: "zarvomaps.tiles.folder",
                                                                         value: mapSettings.labelsFolder })]
        var plugin = makePlugin(mapSettings.provider, outlineParameters)
        var map = outlineMapComponent.createObject(outlinePlaceholder, { plugin: plugin })
        if (map) {
            // The second type of the offline charts is their coastline layer.
            applyMapType(map, 1)
            map.supportedMapTypesChanged.connect(function () { view.applyMapType(map, 1) })
            outlineMap = map
        }
    }

    // The buoys of the visible area; the layer off cancels any buoy work.
    function updateBuoys() {
        if (!buoysModel)
            return
        if (buoysSettings.active) {
            if (buoysModel.databaseSize === 0)
                buoysModel.connectToDataSource()
            else
                buoysModel.update(pointNE, pointSW)
        } else {
            buoysModel.cancelDownloading()
            buoyPanel.visible = false
        }
    }

    function failBuoys(message) {
        console.warn(message)
        buoyPanel.visible = false
        buoysSettings.active = false
        view.buoysFailed(message)
    }

    // The model rebuilds its elements: the symbols on the map are kept and
    // moved, and only those of buoys that came or went are made or removed.
    property var buoyItems: ({})
    function syncBuoySymbols() {
        var elements = buoysModel ? buoysModel.data : []
        var seen = {}
        for (var i = 0; i < elements.length; ++i) {
            var element = elements[i]
            var key = String(element.id)
            seen[key] = true
            var item = buoyItems[key]
            if (!item) {
                item = buoySymbolComponent.createObject(symbolsMap, { buoyId: element.id })
                symbolsMap.addMapItem(item)
                buoyItems[key] = item
            }
            item.coordinate = element.coordinate
            item.image = element.image
        }
        for (var existing in buoyItems) {
            if (!seen[existing]) {
                symbolsMap.removeMapItem(buoyItems[existing])
                buoyItems[existing].destroy()
                delete buoyItems[existing]
            }
        }
    }

    function resetBuoyCaptions() {
        buoyPanel.reset()
        buoyPanel.currentSizeCaption = "-"
        buoyPanel.totalSizeCaption = "-"
        buoyPanel.percentageCaption = "-.-%"
    }

    function showBuoyPanel(title) {
        resetBuoyCaptions()
        buoyPanel.title = title
        buoyPanel.visible = true
    }

    onProviderChanged: createBaseMap()
    onMapSettingsChanged: if (!baseMap) createBaseMap()
    onMapTypeChanged: applyMapType(baseMap, mapType)
    onOutlineChanged: createOutlineMap()
    onBuoysModelChanged: syncBuoySymbols()
    Component.onCompleted: createOutlineMap()

    WeatherPickerSettings { id: pickerSettings }
    BuoysSettings {
        id: buoysSettings
        onActiveChanged: {
            userBuoysRequest = false
            view.updateBuoys()
        }
    }
    MainSettings { id: mainSettings }
    BuoysDataModel { id: buoysDataModel }

    Component { id: pluginComponent; Plugin {} }
    Component { id: parameterComponent; PluginParameter {} }
    Component { id: baseMapComponent; MapComponent { anchors.fill: parent } }
    Component {
        id: outlineMapComponent
        Map {
            anchors.fill: parent
            color: "transparent"
            copyrightsVisible: false
            gesture.enabled: false
            enabled: false
            center: view.baseMap ? view.baseMap.center : QtPositioning.coordinate(0, 0)
            zoomLevel: view.baseMap ? view.baseMap.zoomLevel : 3
            visible: view.outline
        }
    }
    Component {
        id: buoySymbolComponent
        MapQuickItem {
            id: symbolItem
            property int buoyId: -1
            property string image: ""
            z: symbolsMap.z + 1
            visible: buoysSettings.active
            anchorPoint.x: symbol.width / 2
            anchorPoint.y: symbol.height / 2
            sourceItem: Image {
                id: symbol
                source: symbolItem.image
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (view.buoysModel) view.buoysModel.processBuoyClick(symbolItem.buoyId)
                }
            }
        }
    }

    Timer {
        id: geometryTimer
        interval: 300
        onTriggered: {
            if (view.refreshCorners())
                view.updateBuoys()
        }
    }

    Item {
        id: basePlaceholder
        anchors.fill: parent
    }

    WeatherMap {
        id: weatherLayer
        objectName: "weatherMap"
        anchors.fill: parent
        center: view.baseMap ? view.baseMap.center : QtPositioning.coordinate(0, 0)
        zoom: view.baseMap ? view.baseMap.zoomLevel : 3
        opacity: Math.min(0.99, mainSettings.weatherOpacity / 100)
        onFileOpened: view.fileOpened(timeLabels)
        onFileClosed: view.fileClosed()
        onFrameRendered: view.frameRendered(frameIndex)
        onSlideShowStarted: view.slideShowStarted()
        onSlideShowStopped: view.slideShowStopped()
        onWeatherChanged: picker.weatherValue = weatherLayer.weatherValue(picker.coordinate)
    }

    // The weather picture of another entity, file or colour scheme takes its
    // time: the old one stays meanwhile, with this sign of work.
    Controls.BusyIndicator {
        objectName: "weatherBusyIndicator"
        anchors.centerIn: parent
        running: weatherLayer.busy
    }

    Item {
        id: outlinePlaceholder
        anchors.fill: parent
    }

    Map {
        id: symbolsMap
        objectName: "symbolsMap"
        anchors.fill: parent
        color: "transparent"
        copyrightsVisible: false
        gesture.enabled: false
        plugin: Plugin { name: "layermaps" }
        center: view.baseMap ? view.baseMap.center : QtPositioning.coordinate(0, 0)
        zoomLevel: view.baseMap ? view.baseMap.zoomLevel : 3
        onSupportedMapTypesChanged: if (supportedMapTypes.length > 0) activeMapType = supportedMapTypes[0]
        onCenterChanged: view.mapGeometryChanged()
        onZoomLevelChanged: view.mapGeometryChanged()
        onWidthChanged: view.mapGeometryChanged()
        onHeightChanged: view.mapGeometryChanged()

        WeatherPicker {
            id: picker
            objectName: "weatherPicker"
            z: symbolsMap.z + 2
            visible: pickerSettings.active
            coordinate: pickerSettings.coordinate
            onCoordinateChanged: {
                pickerSettings.coordinate = coordinate
                weatherValue = weatherLayer.weatherValue(coordinate)
            }
            onChevronClicked: view.weatherPickerChevronClicked()
        }

        MapRectangle {
            id: regionFrame
            objectName: "regionFrame"
            color: "transparent"
            border.color: "red"
            border.width: 2
            opacity: 0.4
            visible: false
        }
    }

    BuoyDataDialog {
        id: buoyDialog
        objectName: "buoyDataDialog"
        anchors.centerIn: parent
        visible: false
        enabled: visible
    }

    // Progress of the buoy feed's download and of reading it.
    DownloadingPanel {
        id: buoyPanel
        objectName: "buoyPanel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Constants.settingsContentPrefferedMargin
        width: view.width / 3
        visible: false
        // Cancelled, the layer goes off: nothing of it is loaded.
        onCancelClicked: {
            if (view.buoysModel)
                view.buoysModel.cancelDownloading()
            visible = false
            buoysSettings.active = false
        }
    }

    Connections {
        target: view.buoysModel
        ignoreUnknownSignals: true
        function onDataChanged() { view.syncBuoySymbols() }
        function onDownloadingStarted() { view.showBuoyPanel(qsTr("Downloading buoy data...")) }
        function onDowloadingProgress(current, total) { buoyPanel.showProgress(current, total) }
        function onDownloadTerminated() { buoysSettings.active = false }
        function onDatabaseInitTerminated() { buoysSettings.active = false }
        function onDownloadFailed(error) {
            view.failBuoys(qsTr("The buoy observations cannot be downloaded. %1").arg(error))
        }
        function onDatabaseInitFailed(reason) {
            view.failBuoys(qsTr("The buoy observations cannot be read: %1. They are downloaded again when the "
                                + "buoys are switched on.").arg(reason))
        }
        function onDownloadFinished() {
            view.resetBuoyCaptions()
            buoyPanel.visible = false
        }
        function onDatabaseInitStarted() { view.showBuoyPanel(qsTr("Initializing buoy data...")) }
        function onDatabaseInitProgress(current, total) {
            // Buoys read, not bytes.
            buoyPanel.showProgress(current, total)
            buoyPanel.currentSizeCaption = String(current)
            buoyPanel.totalSizeCaption = String(total)
        }
        function onDatabaseInitCompleted() {
            if (view.refreshCorners())
                view.buoysModel.update(view.pointNE, view.pointSW)
            buoyPanel.visible = false
        }
        function onShowBuoyInfo(name, details) {
            buoyDialog.width = 250
            buoyDialog.height = 900
            buoyDialog.setDescription(details)
            buoyDialog.setTitle(name)
            buoyDialog.visible = true
        }
    }
}
