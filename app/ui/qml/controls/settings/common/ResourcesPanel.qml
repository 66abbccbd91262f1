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
        var kept = []
        for (var i = 0; i < sourceModels.length; ++i) {
            var model = sourceModels[i]
            model.update()
            if (model.getSize() > 0)
                kept.push(model)
        }
        resourceModels = kept
    }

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
