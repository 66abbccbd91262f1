import QtQuick 2.12
import QtTest 1.2
import "../../qml/config"
import "../../qml/controls/common"

Item {
    id: scene
    width: 600
    height: 400

    ZarvoButton { id: longButton; text: "A rather long caption for a button" }
    ZarvoButton { id: wideButton; text: "Ok"; minWidth: 300; minHeight: 40 }
    ZarvoSwitch { id: disabledSwitch; enabled: false }
    ZarvoSlider { id: slider; width: 300; height: 40; from: 0; to: 6; value: 0 }
    ListModel {
        id: choices
        ListElement { idData: 1; captionData: "One"; selectedData: false }
        ListElement { idData: 2; captionData: "Two"; selectedData: false }
        ListElement { idData: 3; captionData: "Three"; selectedData: false }
    }
    Selector { id: selector; y: 100; width: 300; model: choices }

    TestCase {
        name: "StyleKit"
        when: windowShown

        function test_linuxScale() {
            compare(Constants.scaleCoeff, 1.1)
            verify(Constants.isHighResolution)
            compare(Constants.settingsContentPrefferedMargin, 11)
            compare(Constants.selectorDefaultHeight, 66)
            compare(Constants.defaultButtonWidth, 88)
            compare(Constants.defaultButtonHeight, 33)
            compare(Constants.baseCurveRadius, 4)
            compare(Constants.baseFontName, "Roboto")
            compare(Constants.picture("qrc:/assets/common/cross"), "qrc:/assets/common/cross@2x.png")
        }

        function test_buttonSize() {
            verify(longButton.width > 150, "a long text widens the button: " + longButton.width)
            compare(wideButton.width, 300)
            compare(wideButton.height, 40)
        }

        function test_disabledSwitch() {
            var track = disabledSwitch.indicator.children[0]
            var outline = disabledSwitch.indicator.children[1]
            var knob = disabledSwitch.indicator.children[2]
            verify(Qt.colorEqual(track.color, Constants.baseDisableColor))
            compare(outline.border.width, 0)
            verify(Qt.colorEqual(knob.color, Constants.baseAppSettingsTextColor))
        }

        function test_sliderLiveValueFollowsDrag() {
            var seen = []
            var watch = function() { seen.push(slider.liveValue) }
            slider.liveValueChanged.connect(watch)
            var track = slider.availableWidth - slider.handleSize
            var y = slider.height * 3 / 4
            mousePress(slider, slider.handleSize / 2, y)
            for (var step = 1; step <= 6; ++step)
                mouseMove(slider, slider.handleSize / 2 + track * step / 6, y)
            compare(seen, [1, 2, 3, 4, 5, 6])
            mouseRelease(slider, slider.handleSize / 2 + track, y)
            compare(slider.value, 6)
            slider.liveValueChanged.disconnect(watch)
        }

        function test_selector() {
            compare(selector.selectedValue, -1)
            var stateSpy = createTemporaryQmlObject("import QtTest 1.2; SignalSpy { signalName: \"stateChanged\" }", scene)
            stateSpy.target = selector
            mouseClick(selector, selector.width / 2, selector.height * 3 / 4)
            compare(selector.selectedValue, 2)
            compare(choices.get(1).selectedData, true)
            compare(stateSpy.count, 1)
        }
    }
}
