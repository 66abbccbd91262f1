import QtQuick 2.12
import QtTest 1.2
import com.zarvo.skelvane.qmlmodels 1.0
import "../../qml/config"
import "../../qml/controls/settings/app" as Settings

Item {
    id: scene
    width: 1400
    height: 700

    Settings.AppSettingsControl {
        id: panel
        height: 640
        contentBaseWidth: 270
        visible: true
    }

    MainSettings { id: otherMirror }
    MapSettings { id: mapMirror }

    Component {
        id: freshPanel
        Settings.AppSettingsControl {}
    }

    TestCase {
        name: "AppSettings"
        when: windowShown

        // The values in the settings service now, read by a new mirror.
        function stored() {
            return createTemporaryQmlObject("import com.zarvo.skelvane.qmlmodels 1.0; MainSettings {}", scene)
        }

        // Tabs are chosen as a user does: the Toolbar tab is there only with
        // the toolbar's button model.
        function showTab(page, name) {
            var tab = findChild(page, name)
            verify(tab, name)
            mouseClick(tab, tab.width / 2, tab.height / 2)
            verify(tab.checked, name)
        }

        function select(pageId) {
            panel.selectedItemId = pageId
            verify(panel.contentItem !== null, "page " + pageId)
            return panel.contentItem
        }

        function test_accountPageFirstAndTheWidthOfEachPage() {
            var first = createTemporaryObject(freshPanel, scene)
            compare(first.selectedItemId, 2)
            compare(first.contentItem.objectName, "accountSettings")
            verify(!first.visible)
            var widths = [[2, 540], [13, 540], [4, 540], [12, 540], [3, 918], [11, 810]]
            for (var i = 0; i < widths.length; ++i) {
                panel.selectedItemId = widths[i][0]
                compare(panel.width, widths[i][1], "page " + widths[i][0])
            }
            scene.width = 700
            panel.selectedItemId = 3
            compare(panel.width, 700, "never wider than the window")
            scene.width = 1400
            panel.selectedItemId = 2
        }

        // Placed as the window places it, a margin from the left edge: a
        // narrow window, or one narrowed while the panel shows, keeps the
        // same margin at its right.
        function test_theMarginAtTheRightOfANarrowWindow() {
            var placed = createTemporaryObject(freshPanel, scene, { x: 4, height: 600, contentBaseWidth: 270 })
            scene.width = 500
            placed.selectedItemId = 3
            compare(placed.x + placed.width, scene.width - 4)
            scene.width = 450
            compare(placed.x + placed.width, scene.width - 4)
            scene.width = 1400
            placed.selectedItemId = 2
            compare(placed.width, 540)
        }

        // A resource switch brings its own span and duration: the caption
        // shows the new duration even where the handle keeps its place.
        function test_theDurationCaptionFollowsAResourceSwitch() {
            var page = select(3)
            var slider = page.durationSlider
            slider.to = 240
            slider.value = 240
            compare(slider.captionText, "240 hours")
            // As the page hears of a resource switch: the span first, then
            // the duration; the handle stays at the end of the track.
            slider.to = 60
            slider.value = 60
            compare(slider.captionText, "60 hours")
            panel.selectedItemId = 2
        }

        function test_footerTexts() {
            var footer = panel.footerItem
            compare(footer.keepText(7, 7), "Never")
            compare(footer.keepText(6, 7), "6 Days")
            compare(footer.keepText(1, 7), "1 Day")
            var names = ["Slowest", "Slower", "Slow", "Normal", "Fast", "Faster", "Fastest", "Fastest"]
            for (var speed = 0; speed < names.length; ++speed)
                compare(footer.speedText(speed), names[speed])
        }

        function test_footerSlidersWriteTheSettings() {
            var slider = findChild(panel.footerItem, "animationSpeedSlider")
            var inner = slider.children[2]
            var y = inner.height * 3 / 4
            mousePress(inner, inner.handleSize / 2, y)
            mouseMove(inner, inner.width / 2, y)
            mouseRelease(inner, inner.width / 2, y)
            compare(panel.mainSettings.animationSpeed, 3)
            compare(stored().animationSpeed, 3, "written to the shared settings")
            compare(slider.valueText, "Normal")
            var days = findChild(panel.footerItem, "cleanCacheSlider")
            var track = days.children[2]
            mousePress(track, track.width - track.handleSize / 2, y)
            mouseMove(track, track.handleSize / 2, y)
            mouseRelease(track, track.handleSize / 2, y)
            compare(panel.mainSettings.saveDays, 1)
            compare(stored().saveDays, 1)
            compare(days.valueText, "1 Day")
        }

        function test_emptyLoginFieldsAreRefused() {
            var page = select(2)
            verify(!page.isLogged)
            compare(page.passwordInput.text, "", "no stored password in the page")
            var form = findChild(page, "loginForm")
            compare(form.children[0].height, 90)
            page.loginInput.text = ""
            page.passwordInput.text = ""
            var login = findChild(page, "loginButton")
            mouseClick(login, login.width / 2, login.height / 2)
            compare(page.errorDialog.text, "Login is empty!")
            page.errorDialog.close()
            page.loginInput.text = "skipper@example.org"
            mouseClick(login, login.width / 2, login.height / 2)
            compare(page.errorDialog.text, "Password is empty!")
            page.errorDialog.close()
        }

        function test_weatherTabWritesTheMirrors() {
            var page = select(13)
            showTab(page, "weatherTab")
            var weather = findChild(page, "weatherSettings")
            var scales = findChild(weather, "scalesSwitch")
            var before = panel.mainSettings.legend
            var toggle = findChild(scales, "switch")
            mouseClick(toggle, toggle.width / 2, toggle.height / 2)
            compare(panel.mainSettings.legend, !before)
            compare(stored().legend, !before)

            // A change made elsewhere reaches the switch, also after the user moved it.
            var buoys = findChild(findChild(weather, "buoysSwitch"), "switch")
            otherMirror.buoy = !otherMirror.buoy
            compare(buoys.checked, otherMirror.buoy)
            mouseClick(buoys, buoys.width / 2, buoys.height / 2)
            compare(otherMirror.buoy, buoys.checked)
            otherMirror.buoy = !otherMirror.buoy
            compare(buoys.checked, otherMirror.buoy)
        }

        function test_opacityFollowsTheHandle() {
            var page = select(13)
            showTab(page, "weatherTab")
            var slider = findChild(page, "opacitySlider")
            var inner = slider.children[2]
            var y = inner.height * 3 / 4
            var seen = []
            var watch = function() { seen.push(otherMirror.weatherOpacity) }
            otherMirror.weatherOpacityChanged.connect(watch)
            mousePress(inner, inner.handleSize / 2, y)
            for (var step = 1; step <= 4; ++step)
                mouseMove(inner, inner.handleSize / 2 + (inner.width - inner.handleSize) * step / 8, y)
            mouseRelease(inner, inner.handleSize / 2 + (inner.width - inner.handleSize) / 2, y)
            otherMirror.weatherOpacityChanged.disconnect(watch)
            verify(seen.length >= 4, "the opacity follows the drag: " + seen)
            compare(otherMirror.weatherOpacity, 55)
            compare(slider.valueText, "55 %")
        }

        function test_mapTabLabelsRow() {
            var page = select(13)
            showTab(page, "mapTab")
            var map = findChild(page, "mapSettings")
            var labels = findChild(map, "labelsSwitch")
            var list = findChild(map, "mapTypeList")
            tryVerify(function() { return map.width > 0 && list.mapToItem(scene, 0, 0).x > panel.itemsPanelWidth })
            waitForRendering(list)
            var transas = findChild(list, "mapTypeListCell5")
            verify(transas, "Transas is offered")
            mouseClick(transas, 20, transas.height / 2)
            verify(!labels.visible)
            // No chart-tile proxy is configured here: the offline charts
            // draw, and the page says why and what to set.
            compare(mapMirror.provider, "zarvomaps")
            var note = findChild(map, "mapNote")
            verify(note.visible)
            verify(note.text.indexOf("transasmapsProxyHost") >= 0, note.text)
            var zarvo = findChild(list, "mapTypeListCell0")
            mouseClick(zarvo, 20, zarvo.height / 2)
            compare(mapMirror.provider, "zarvomaps")
            verify(labels.visible)
            verify(!note.visible)
            var schemes = findChild(page, "weatherSettings").schemes
            verify(schemes.selectedSchemeId >= 0, "a scheme is in use")
            var schemeCell = findChild(findChild(page, "schemeList"), "schemeListCell" + schemes.selectedSchemeId)
            verify(schemeCell.selected)
            verify(zarvo.selected && findChild(zarvo, "checkMark").visible)
            compare(findChild(schemeCell, "checkMark").source, findChild(zarvo, "checkMark").source)
        }

        function test_unitChoiceIsStored() {
            var page = select(4)
            var list = findChild(page, "unitsList")
            compare(page.unitsModel.data.length, 7)
            var speed = list.itemAtIndex(0)
            var selector = speed.selector
            var chosen = selector.model.get(selector.model.count - 1).idData
            mouseClick(selector, selector.width - 10, selector.height * 3 / 4)
            compare(selector.selectedValue, chosen)
            var fresh = createTemporaryQmlObject("import com.zarvo.skelvane.qmlmodels 1.0; UnitListModel {}", scene)
            var values = fresh.data[0].values
            for (var i = 0; i < values.length; ++i)
                compare(values[i].selectedData, values[i].idData === chosen, values[i].captionData)
        }

        function test_aboutTexts() {
            var page = select(12)
            compare(findChild(page, "aboutTitle").text, "Skelvane 5.6.1")
        }

        function test_termsDocument() {
            var page = select(11)
            // A new document URL is read at once.
            page.documentUrl = Qt.resolvedUrl("../../assets/terms.html")
            tryVerify(function() { return page.documentText.indexOf("Terms and Conditions") >= 0 })
        }
    }
}
