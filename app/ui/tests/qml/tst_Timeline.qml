import QtQuick 2.12
import QtTest 1.2
import com.zarvo.skelvane.qmlmodels.timeline 1.0
import "../../qml/controls/timeline"

Item {
    id: scene
    width: 800
    height: 100

    TimeLabelSequence { id: sequence }  // a fresh sequence: 20 steps
    TimelineControlPanel { id: panel; width: 400; height: 44 }
    TimelineBar {
        id: bar
        y: 50
        width: 800
        height: 44
        timeLabelSequence: sequence
        controlPanel: panel
    }
    SignalSpy { id: frameSpy; target: bar; signalName: "currentFrameChanged" }

    TestCase {
        name: "Timeline"
        when: windowShown

        function init() { bar.jumpToFrame(0); frameSpy.clear() }

        function test_range() {
            compare(sequence.timeLabels.length, 20)
            compare(bar.timeline.to, 19)
        }

        function test_stepsWrapAround() {
            bar.previous()
            compare(bar.currentFrameIndex, 19)
            bar.next()
            compare(bar.currentFrameIndex, 0)
            bar.next()
            compare(bar.currentFrameIndex, 1)
            compare(frameSpy.count, 3)
        }

        function test_jumpDoesNotReportBack() {
            bar.jumpToFrame(3)
            compare(bar.timeline.value, 3)
            compare(frameSpy.count, 0)
            compare(panel.timeText, sequence.timeLabels[3].timeCaption)
            compare(panel.dateText, sequence.timeLabels[3].dateCaption)
        }

        function test_clickMovesOnce() {
            var step = bar.width / 20
            mouseClick(bar, step * 3.5, bar.height / 2)
            compare(bar.currentFrameIndex, 3)
            compare(frameSpy.count, 1)
        }

        function test_controlPanelButtons() {
            var forward = findChild(panel, "forwardButton")
            mouseClick(forward, forward.width / 2, forward.height / 2)
            compare(bar.currentFrameIndex, 1)
            var backward = findChild(panel, "backwardButton")
            mouseClick(backward, backward.width / 2, backward.height / 2)
            mouseClick(backward, backward.width / 2, backward.height / 2)
            compare(bar.currentFrameIndex, 19)
            var startSpy = createTemporaryQmlObject("import QtTest 1.2; SignalSpy { signalName: \"startButtonClicked\" }", scene)
            startSpy.target = bar
            var play = findChild(panel, "playButton")
            mouseClick(play, play.width / 2, play.height / 2)
            compare(startSpy.count, 1)
        }
    }
}
