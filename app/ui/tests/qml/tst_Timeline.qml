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

    // A second set whose labels the tests replace.
    TimeLabelSequence { id: reloaded }
    TimelineControlPanel { id: reloadedPanel; y: 100; width: 400; height: 44 }
    TimelineBar {
        id: reloadedBar
        y: 150
        width: 800
        height: 44
        timeLabelSequence: reloaded
        controlPanel: reloadedPanel
    }
    SignalSpy { id: startSpy; target: reloadedBar; signalName: "startButtonClicked" }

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

        function dayGroups(sequence) {
            var groups = []
            for (var i = 0; i < sequence.dateLabels.length; ++i)
                groups.push([sequence.dateLabels[i].startFrame, sequence.dateLabels[i].endFrame])
            return groups
        }

        // New labels while the old ones are shown, at the last step and while
        // the handle is held: the strip follows without a fault in the log.
        function test_labelsReplacedWhileShownLogNothing() {
            warningLog.start()
            var logged = []
            try {
                reloaded.load(timeSteps.even("2026-03-02T00:00:00", 41, 6))
                waitForRendering(reloadedBar)
                reloadedBar.jumpToFrame(40)
                reloaded.load(timeSteps.even("2026-03-02T02:00:00", 8, 3))
                waitForRendering(reloadedBar)
                mousePress(reloadedBar, 10, reloadedBar.height / 2)
                reloaded.load(timeSteps.even("2026-03-05T00:00:00", 5, 24))
                mouseRelease(reloadedBar, 10, reloadedBar.height / 2)
                reloaded.clear()
                waitForRendering(reloadedBar)
                reloaded.load(timeSteps.even("2026-03-02T00:00:00", 3, 12))
                waitForRendering(reloadedBar)
                wait(50)
            } finally {
                logged = warningLog.stop()
            }
            compare(logged, [])
            compare(reloadedBar.timeline.to, 2)
            compare(dayGroups(reloaded), [[0, 1], [2, 2]])
            reloadedBar.jumpToFrame(2)
            compare(reloadedPanel.timeText, "00:00")
            compare(reloadedPanel.dateText, "Tue 3 Mar")
        }

        // One step has nothing to play: the play button is off and asks for nothing.
        function test_aSingleStepCannotBePlayed() {
            reloaded.load(timeSteps.even("2026-03-02T06:00:00", 1, 3))
            startSpy.clear()
            verify(!reloadedBar.playable)
            var play = findChild(reloadedPanel, "playButton")
            verify(!play.enabled)
            mouseClick(play, play.width / 2, play.height / 2)
            compare(startSpy.count, 0)
            verify(play.visible)
            verify(!findChild(reloadedPanel, "pauseButton").visible)

            reloaded.load(timeSteps.even("2026-03-02T06:00:00", 2, 3))
            verify(reloadedBar.playable)
            verify(play.enabled)
            mouseClick(play, play.width / 2, play.height / 2)
            compare(startSpy.count, 1)
            reloadedBar.stop()
        }
    }
}
