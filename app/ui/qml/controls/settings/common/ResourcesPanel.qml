import QtQuick 2.12
import com.zarvo.skelvane.qmlmodels 1.0
import "../../../config"

// The catalogue's forecast resources grouped by precision: low, medium, high and races.
Item {
    id: root
    property color textColor: "white"
    property bool highlightActiveResource: false
    // The groups shown: the source models that held resources at the last update.
    property var resourceModels: []
    // The models update() reads, in the order of their groups.
    property var sourceModels: [lowModel, mediumModel, highModel, racesModel]

    signal resourceClicked(var resource)

    ResourceListModel { id: lowModel; filter: ResourceFilter.Low }
    ResourceListModel { id: mediumModel; filter: ResourceFilter.Medium }
    ResourceListModel { id: highModel; filter: ResourceFilter.High }
    ResourceListModel { id: racesModel; filter: ResourceFilter.Races }

    function update() {
        for (var i = 0; i < sourceModels.length; ++i)
            sourceModels[i].update()
        collect()
    }

    // The groups that hold resources, in the order of the source models.
    function collect() {
        var kept = []
        for (var i = 0; i < sourceModels.length; ++i)
            if (sourceModels[i].getSize() > 0)
                kept.push(sourceModels[i])
        resourceModels = kept
    }

    // A catalogue renewed while the picker is shown (a login) shows up at once.
    function follow() {
        for (var i = 0; i < sourceModels.length; ++i)
            if (sourceModels[i].dataChanged)
                sourceModels[i].dataChanged.connect(collect)
    }
    onSourceModelsChanged: follow()
    Component.onCompleted: follow()

    ListView {
        id: groups
        objectName: "resourceGroups"
        anchors.fill: parent
        spacing: 16 * Constants.scaleCoeff
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.resourceModels
        delegate: ResourcesGroup {
            width: Math.min(fitResourcesPerRow * resourceWidth, groups.width)
            height: fitHeight
            resourcesModel: modelData
            textColor: root.textColor
            highlightActiveResource: root.highlightActiveResource
            onResourceClicked: root.resourceClicked(resource)
        }
    }
}
