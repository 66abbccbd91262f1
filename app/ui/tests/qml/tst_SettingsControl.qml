import QtQuick 2.12
import QtTest 1.2
import "../../qml/config"
import "../../qml/controls/settings"
import "../../qml/controls/settings/TextFitting.js" as TextFitting

Item {
    id: scene
    width: 800
    height: 600

    ListModel {
        id: rowsModel
        ListElement { idData: 1; typeData: "caption"; captionData: "ONLINE" }
        ListElement { idData: 2; typeData: "base"; captionData: "First" }
        ListElement { idData: 3; typeData: "base"; captionData: "Second" }
        ListElement { idData: 7; typeData: "button"; captionData: "Import" }
        ListElement { idData: 8; typeData: "switch"; captionData: "Flag"; checkedData: false }
        ListElement { idData: 9; typeData: "slider"; captionData: "Level" }
    }

    Component {
        id: page
        Rectangle {
            property real loaderHeight: 0
            objectName: "page"
            height: 900
            color: "red"
        }
    }

    Component {
        id: smallFooter
        Item { height: 40 }
    }

    SettingsControl {
        id: panel
        width: 600
        height: 400
        itemsModel: rowsModel
        headerPrefix: "Data: "
        selectedItemId: 2
        contentComponent: page
    }

    SignalSpy { id: buttonSpy; target: panel; signalName: "buttonClicked" }
    SignalSpy { id: switchSpy; target: panel; signalName: "switchStateChanged" }
    SignalSpy { id: closedSpy; target: panel; signalName: "closed" }

    TestCase {
        name: "SettingsControl"
        when: windowShown

        function row(id) {
            var found = findChild(panel, "row" + id)
            verify(found, "row " + id)
            return found
        }

        function test_baseRowSelectsAndNamesTheHeader() {
            panel.selectedItemId = 2
            mouseClick(row(3), 60, row(3).height / 2)
            compare(panel.selectedItemId, 3)
            compare(panel.headerText, "Data: Second")
            verify(row(3).children[0].item.selected)
            verify(!row(2).children[0].item.selected)
        }

        function test_buttonRowNeverSelects() {
            panel.selectedItemId = 2
            buttonSpy.clear()
            mouseClick(row(7), 60, row(7).height / 2)
            compare(buttonSpy.count, 1)
            compare(buttonSpy.signalArguments[0][0], 7)
            compare(panel.selectedItemId, 2)
            verify(!row(7).children[0].item.selected)
        }

        function test_switchRowReportsItsState() {
            switchSpy.clear()
            var toggle = findChild(row(8), "switch")
            mouseClick(toggle, toggle.width / 2, toggle.height / 2)
            compare(switchSpy.count, 1)
            compare(switchSpy.signalArguments[0][0], 8)
            compare(switchSpy.signalArguments[0][1], true)
        }

        function test_panesAndHeader() {
            var items = findChild(panel, "itemsPane")
            var content = findChild(panel, "contentPane")
            compare(items.x, 0)
            compare(content.x, panel.itemsPanelWidth)
            compare(content.width, panel.width - panel.itemsPanelWidth)
            compare(panel.headerHeight, Math.floor(50 * Constants.scaleCoeff * 1000) / 1000)
            panel.mirrored = false
            compare(items.x, panel.width - panel.itemsPanelWidth)
            compare(content.x, 0)
            panel.mirrored = true
            var back = findChild(panel, "backButton")
            closedSpy.clear()
            mouseClick(back, back.width / 2, back.height / 2)
            compare(closedSpy.count, 1)
        }

        function test_pageGetsThePaneHeightAndScrolls() {
            var shown = panel.contentItem
            compare(shown.objectName, "page")
            compare(shown.loaderHeight, panel.contentPaneHeight)
            var flick = findChild(panel, "contentFlick")
            compare(flick.contentHeight, 900)
            verify(flick.interactive)
        }

        function test_footerHeightBeforeAndAfterLoading() {
            var footer = findChild(panel, "footer")
            compare(footer.height, 80 * Constants.scaleCoeff)
            panel.itemsFooterComponent = smallFooter
            compare(footer.height, 40)
            panel.itemsFooterComponent = null
            compare(footer.height, 80 * Constants.scaleCoeff)
        }

        function test_textFitting() {
            var label = { height: 0, font: { pointSize: 4 } }
            TextFitting.fit(label, 10)
            compare(label.font.pointSize, 4, "a label without height is left alone")
            label.height = 30
            TextFitting.fit(label, 10)
            compare(label.font.pointSize, 10)
            label.height = 8
            TextFitting.fit(label, 10)
            compare(label.font.pointSize, 6)
            label.height = 3
            TextFitting.fit(label, 10)
            compare(label.font.pointSize, 1)
        }

        function test_panelSwallowsClicksAndWheel() {
            var beneath = 0
            var probe = createTemporaryQmlObject(
                "import QtQuick 2.12; MouseArea { anchors.fill: parent; z: -1 }", scene)
            probe.clicked.connect(function() { beneath++ })
            mouseClick(panel, panel.width - 10, panel.height - 10)
            mouseWheel(panel, panel.width - 10, panel.height - 10, 0, -120)
            compare(beneath, 0)
        }
    }
}
