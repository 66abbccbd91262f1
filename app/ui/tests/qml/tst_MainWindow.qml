import QtQuick 2.12
import QtQuick.Window 2.12
import QtTest 1.2

// The program's main window itself, with its controllers and panels, for the
// wiring between the panels.
Item {
    id: scene
    width: 100
    height: 100

    property var window: null

    TestCase {
        id: testCase
        name: "MainWindow"
        when: windowShown

        property var toolbar: null
        property var model: null

        function initTestCase() {
            // Buoys another test left switched on would be downloaded at the
            // start, fail offline and be told in a box over the window.
            createTemporaryQmlObject("import com.zarvo.skelvane.qmlmodels 1.0; MainSettings {}", scene).buoy = false
            var component = Qt.createComponent("../../qml/main.qml")
            compare(component.status, Component.Ready, component.errorString())
            scene.window = component.createObject(null, { width: 1400, height: 800 })
            verify(scene.window !== null)
            waitForRendering(scene.window.contentItem)
            // The splash goes once the account is known, also when the service cannot be reached.
            tryVerify(function () { return !findChild(scene.window, "splash").visible }, 30000)
            // The failed log-in is told on the toolbar, over nothing of the map.
            tryCompare(findChild(scene.window, "mainToolbar"), "serviceNote", "Offline: not logged in", 30000)
            toolbar = findChild(scene.window, "mainToolbar")
            model = toolbar.meteoButtonModel
        }

        function cleanupTestCase() {
            scene.window.visibility = Window.Windowed
            scene.window.destroy()
        }

        function types(buttons) {
            var ids = []
            for (var i = 0; i < buttons.length; ++i)
                ids.push(buttons[i].type)
            return ids
        }

        function clickCentre(item) { mouseClick(item, item.width / 2, item.height / 2) }

        // The cell of `type` on the settings panel's Toolbar tab, with the panel open.
        function toolbarTabCell(type) {
            // The panel is made when the menu first opens it.
            var panel = findChild(scene.window, "appSettingsPanel")
            if (!panel || !panel.visible)
                clickCentre(findChild(toolbar, "menuButton"))
            tryVerify(function () {
                panel = findChild(scene.window, "appSettingsPanel")
                return panel !== null && panel.visible
            })
            panel.selectedItemId = panel.appearancePage
            var layout = null
            tryVerify(function () { layout = findChild(panel, "toolbarLayoutSettings"); return layout !== null })
            var cell = null
            tryVerify(function () { cell = findChild(layout, "entity" + type); return cell !== null && cell.visible })
            waitForRendering(cell)
            return cell
        }

        // A choice on the settings panel's Toolbar tab changes the toolbar at once.
        function test_theToolbarTabChangesTheToolbar() {
            var before = types(model.data)
            var shownBefore = model.toolbar.length
            var hiddenBefore = model.hidden.length
            verify(before.indexOf(1) >= 0)
            var cell = toolbarTabCell(1)
            try {
                clickCentre(cell)
                tryVerify(function () { return types(model.data).indexOf(1) < 0 })
                compare(model.data.length, before.length - 1)
                compare(model.toolbar.length + model.hidden.length, before.length - 1)
                verify(findChild(toolbar, "meteoButton1") === null)
            } finally {
                clickCentre(toolbarTabCell(1))
            }
            tryCompare(model.data, "length", before.length)
            compare(types(model.data), before)
            compare(model.toolbar.length, shownBefore)
            compare(model.hidden.length, hiddenBefore)
            clickCentre(findChild(toolbar, "menuButton"))
            tryVerify(function () { return !findChild(scene.window, "appSettingsPanel").visible })
        }

        // Exit is offered in full-screen state only, and the meteo buttons make room for it.
        function test_exitInFullScreenOnly() {
            var exit = findChild(toolbar, "exitButton")
            var clear = findChild(toolbar, "clearButton")
            verify(scene.window.visibility !== Window.FullScreen)
            verify(!toolbar.exitButtonAvailable)
            verify(!exit.visible)
            // Just room for the buttons shown, without Exit.
            var fixed = toolbar.buttonAppSettings.width + toolbar.selectionResolution.width
                    + findChild(toolbar, "moreButton").width + clear.width + 4 * toolbar.spacing
            var width = Math.ceil(fixed + 10.5 * toolbar.meteoButtonWidth)
            try {
                scene.window.visibility = Window.FullScreen
                tryVerify(function () { return toolbar.exitButtonAvailable })
                verify(exit.visible)
                scene.window.width = width
                tryCompare(toolbar, "width", width)
                verify(model.toolbar.length < 10)
                verify(clear.mapToItem(toolbar, clear.width, 0).x <= exit.mapToItem(toolbar, 0, 0).x,
                       "Clear ends before Exit")
            } finally {
                scene.window.visibility = Window.Windowed
            }
            tryVerify(function () { return !toolbar.exitButtonAvailable })
            verify(!exit.visible)
            scene.window.width = width
            tryCompare(toolbar, "width", width)
            compare(model.toolbar.length, 10)
            scene.window.width = 1400
        }
    }
}
