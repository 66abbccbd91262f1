import QtQuick 2.12
import QtTest 1.2
import "../../qml/config"
import "../../qml/controls/settings/common"

Item {
    id: scene
    width: 800
    height: 600

    Component {
        id: elementMaker
        QtObject {
            property bool active: false
            property string resoureName: ""
            property string description: ""
            property string imagePath: ""
            property int tag: -1
        }
    }
    Component {
        id: modelMaker
        QtObject {
            property var data: []
            property string filterName: ""
            property int updates: 0
            function update() { ++updates }
            function getSize() { return data.length }
        }
    }
    Component { id: groupMaker; ResourcesGroup {} }
    Component { id: panelMaker; ResourcesPanel { width: 800; height: 600 } }
    Component { id: controlMaker; ResourceControl { width: 160; height: 52 } }

    function elements(count, activeIndex) {
        var made = []
        for (var i = 0; i < count; ++i)
            made.push(elementMaker.createObject(scene, { resoureName: "Resource " + i, tag: 100 + i,
                                                         active: i === activeIndex }))
        return made
    }
    function model(name, count, activeIndex) {
        return modelMaker.createObject(scene, { filterName: name, data: elements(count, activeIndex) })
    }

    SignalSpy { id: clickSpy; signalName: "resourceClicked" }

    TestCase {
        name: "ResourcePicker"
        when: windowShown

        function test_groupGeometry_data() {
            var tile = 160 * Constants.scaleCoeff
            return [
                { tag: "six tiles, three per row", count: 6, width: 3 * tile, perRow: 3, rows: 2, fit: 4 },
                { tag: "six tiles, a wide picker", count: 6, width: 10 * tile, perRow: 10, rows: 1, fit: 4 },
                { tag: "two tiles", count: 2, width: 10 * tile, perRow: 10, rows: 1, fit: 2 },
                { tag: "narrower than a tile", count: 3, width: tile / 2, perRow: 1, rows: 3, fit: 3 },
                { tag: "no width at all", count: 5, width: 0, perRow: 1, rows: 5, fit: 4 },
                { tag: "no resources", count: 0, width: 0, perRow: 1, rows: 0, fit: 0 },
            ]
        }

        function test_groupGeometry(row) {
            var group = createTemporaryObject(groupMaker, scene, { resourcesModel: model("Low", row.count),
                                                                   width: row.width })
            compare(group.resourcesPerRow, row.perRow)
            compare(group.fitResourcesPerRow, row.fit)
            var caption = 16 * Constants.scaleCoeff
            fuzzyCompare(group.fitHeight, row.rows * group.resourceHeight + caption + 8 * Constants.scaleCoeff, 0.01)
            verify(isFinite(group.fitHeight))
        }

        function test_emptyGroupsAreDroppedAndOrderKept() {
            var panel = createTemporaryObject(panelMaker, scene)
            var low = model("Low", 2), medium = model("Medium", 0), high = model("High", 6), races = model("Races", 0)
            panel.sourceModels = [low, medium, high, races]
            panel.update()
            compare(panel.resourceModels.length, 2)
            compare(panel.resourceModels[0].filterName, "Low")
            compare(panel.resourceModels[1].filterName, "High")
            for (var i = 0; i < 4; ++i)
                compare(panel.sourceModels[i].updates, 1, "every model reads the catalogue again")
            // A refreshed catalogue that now has races shows them last.
            races.data = elements(1)
            panel.update()
            compare(panel.resourceModels.length, 3)
            compare(panel.resourceModels[2].filterName, "Races")
        }

        function test_groupWidthInThePanel() {
            var panel = createTemporaryObject(panelMaker, scene)
            panel.sourceModels = [model("Low", 6), model("Medium", 2)]
            panel.update()
            var list = findChild(panel, "resourceGroups")
            waitForRendering(list)
            var tile = 160 * Constants.scaleCoeff
            var first = list.itemAtIndex(0), second = list.itemAtIndex(1)
            fuzzyCompare(first.width, 4 * tile, 0.01)
            fuzzyCompare(second.width, 2 * tile, 0.01)
            panel.width = 3 * tile
            fuzzyCompare(first.width, 3 * tile, 0.01)
            fuzzyCompare(first.height, first.fitHeight, 0.01)
            compare(first.resourcesPerRow, 3)
        }

        function test_clickReachesThePanel() {
            var panel = createTemporaryObject(panelMaker, scene)
            var high = model("High", 3)
            panel.sourceModels = [high]
            panel.update()
            clickSpy.clear()
            clickSpy.target = panel
            var list = findChild(panel, "resourceGroups")
            waitForRendering(list)
            var group = list.itemAtIndex(0)
            // The second tile of the first row.
            mouseClick(group, group.resourceWidth * 1.5, 16 * Constants.scaleCoeff + 8 * Constants.scaleCoeff
                       + group.resourceHeight / 2)
            compare(clickSpy.count, 1)
            compare(clickSpy.signalArguments[0][0].tag, 101)
        }

        function test_activeMark_data() {
            return [
                { tag: "asked, active", highlight: true, active: true, shown: true },
                { tag: "asked, not active", highlight: true, active: false, shown: false },
                { tag: "not asked, active", highlight: false, active: true, shown: false },
            ]
        }

        function test_activeMark(row) {
            var element = elementMaker.createObject(scene, { active: row.active })
            var control = createTemporaryObject(controlMaker, scene, { resourceElement: element,
                                                                       highlightActiveResource: row.highlight })
            compare(findChild(control, "activeMark").visible, row.shown)
        }
    }
}
