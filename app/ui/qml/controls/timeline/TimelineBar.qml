import QtQuick 2.12

// The timeline slider with the frame bookkeeping and wrap-around stepping.
Item {
    id: root
    property var timeLabelSequence: null
    property var controlPanel: null
    property int currentFrameIndex: 0
    // The step whose picture is on screen: the handle, the time and the date
    // show it. A picture drawn at once follows the step asked for; the map's
    // owner sets it when the map reports a picture presented.
    property int shownFrameIndex: currentFrameIndex
    property alias timeline: slider
    property alias timeToolTip: slider.timeToolTip
    property alias liveFrameIndex: slider.liveValue
    property alias sliderIsDragging: slider.pressed
    // A slide show needs more than one step.
    readonly property bool playable: slider.labelCount > 1

    signal startButtonClicked()
    signal pauseButtonClicked()
    signal currentFrameChanged()

    clip: true
    opacity: 0.7

    function start() { if (controlPanel) controlPanel.start() }
    function stop() { if (controlPanel) controlPanel.stop() }
    function next() { slider.value = slider.value >= slider.to ? 0 : slider.value + 1 }
    function previous() { slider.value = slider.value <= 0 ? slider.to : slider.value - 1 }
    function jumpToFrame(frame) {
        currentFrameIndex = frame
        slider.value = frame
        showTexts(shownFrameIndex)
    }
    // The map reports the picture of `frame` presented.
    function showFrame(frame) {
        jumpToFrame(frame)
        shownFrameIndex = frame
        showTexts(frame)
    }
    onShownFrameIndexChanged: showTexts(shownFrameIndex)
    function showTexts(frame) {
        if (!controlPanel || !timeLabelSequence)
            return
        var labels = timeLabelSequence.timeLabels
        if (frame < 0 || frame >= labels.length)
            return
        controlPanel.timeText = labels[frame].timeCaption
        controlPanel.dateText = labels[frame].dateCaption
    }

    Connections {
        target: root.controlPanel
        ignoreUnknownSignals: true
        function onStartButtonClicked() {
            if (root.playable)
                root.startButtonClicked()
            else
                root.stop()
        }
        function onPauseButtonClicked() { root.pauseButtonClicked() }
        function onForwardButtonClicked() { root.next() }
        function onBackwardButtonClicked() { root.previous() }
    }

    Binding {
        target: root.controlPanel
        when: root.controlPanel !== null
        property: "playable"
        value: root.playable
    }

    Timeline {
        id: slider
        anchors.fill: parent
        frameSource: root.timeLabelSequence
        shownValue: root.shownFrameIndex
        onValueChanged: {
            liveValue = value
            if (value !== root.currentFrameIndex) {
                root.currentFrameIndex = value
                root.currentFrameChanged()
            }
        }
    }
}
